// A record section ready to draw: every trace placed on the x axis and in reduced time, with
// the texts of the title and the axes, and the steps that make a trace's values (debias,
// band-pass, gain, clip), taken trace by trace as the traces are drawn.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "section/band_pass.h"
#include "section/section_settings.h"
#include "section/segy_section.h"

namespace obscut {

class SectionEnvelopes;

struct PreparedTrace {
  double x = 0.0;                // km or trace number
  double firstSampleTime = 0.0;  // reduced time of values[0], seconds
  // In units of full swing: ±1 is one trace spacing or full black and white; already cut
  // to ±1. Empty in PreparedSection::traces; see PreparedSection::Values.
  std::vector<double> values;
};

struct PreparedSection {
  std::vector<PreparedTrace> traces;
  double sampleInterval = 0.0;  // seconds
  std::size_t samplesPerTrace = 0;
  TimeInterval x;        // shown along the x axis
  TimeInterval t;        // reduced time shown, top to bottom
  double spacing = 1.0;  // usual distance between neighbouring traces, in x units
  std::string title;
  std::string xCaption;
  std::string tCaption;

  // Trace `trace`'s values as drawn: debiased, filtered, gained (normalised within the time
  // `t` shows) and cut to ±1. Reads the trace's samples.
  std::vector<double> Values(std::size_t trace) const;
  // The same before the gain and the clip: debiased and filtered, in the file's units.
  std::vector<double> Filtered(std::size_t trace) const;

  // How the values are made.
  CountReader readCounts;
  bool debias = true;
  std::optional<BandPass> band;
  std::optional<BandLimits> bandLimits;  // the corners `band` was made with
  TraceGain gain = TraceGain::kNormalise;
  std::size_t agcWindowSamples = 1;
  double clip = 0.5;

  // Every trace's values for these settings, kept when a viewer has made them (see
  // trace_envelopes.h): drawing then reads them where pixel rows span several samples.
  std::shared_ptr<const SectionEnvelopes> envelopes;
};

// Sample indices [first, last) of a trace whose first sample lies at reduced time
// `firstSampleTime` that fall within the reduced times of `shown`.
std::pair<std::size_t, std::size_t> ShownSamples(double firstSampleTime, double interval,
                                                 std::size_t count, TimeInterval shown);

// Seconds after the shot of every trace's first sample: the settings' minimum time, or what
// the file says.
double FirstSampleTime(const SegySection& section, const SectionSettings& settings);

// The reduced time shown when none is asked for: -1 s to 15 s, or as much of it as the data
// cover; all the data when they lie wholly outside it.
TimeInterval DefaultTimeRange(const SegySection& section, const SectionSettings& settings);

// The clip used when none is asked for: 0.5 of a normalised trace's peak, or 2 after automatic
// gain control, where noise alone reaches peaks of 2 to 3.
double DefaultClip(TraceGain gain);

// The section as `settings` want it drawn, or why it cannot be (a band reaching past half the
// sample rate).
std::variant<PreparedSection, std::string> PrepareSection(const SegySection& section,
                                                          const SectionSettings& settings);

}  // namespace obscut
