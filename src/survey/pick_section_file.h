// A SEG-Y channel file as the automatic picker works on it: each trace debiased and
// band-passed as obscut-view draws it before gain and clip, with its shot, signed range and
// the time of its first sample after the shot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "autopick/pick_section.h"
#include "base/result.h"
#include "section/prepared_section.h"
#include "section/section_settings.h"
#include "section/segy_section.h"

namespace obscut {

struct PickSectionFile {
  PickSection section;
  std::vector<std::int32_t> shots;  // each trace's shot number, as its header keeps it
  double deepestWaterKm = 0.0;      // the deepest water under a trace's shot
};

struct PickSectionRequest {
  std::string path;
  std::optional<BandLimits> band;
  // Seconds after the shot of each trace's first sample, for a file that does not say (a
  // native one): the survey's minimum time.
  std::optional<double> minTime;
  // When set, each trace keeps only the samples this window needs, with `marginSeconds`
  // before and after it (the detector's and wavelet's reach), so a long section stays small.
  std::optional<SearchWindow> keepWindow;
  double marginSeconds = 2.0;
};

// The file's traces, or a message naming the file and what is wrong.
Result<PickSectionFile> ReadPickSectionFile(const PickSectionRequest& request);

// The file as the picker reads it: its traces, and how each one is debiased and band-passed
// (PreparedSection::Filtered), starting `firstSampleTime` after its shot.
struct FilteredSectionFile {
  SegySection segy;
  PreparedSection filtered;
  double firstSampleTime = 0.0;
};
Result<FilteredSectionFile> OpenFilteredSection(const std::string& path,
                                                const std::optional<BandLimits>& band,
                                                const std::optional<double>& minTime);

}  // namespace obscut
