// A section's traces processed once for a display setting (debias, band-pass, automatic gain)
// and kept as the smallest and largest value of each run of a few samples. Wherever a pixel
// row spans a run or more, this is all a picture needs, so zooming, panning and going back to
// the whole section redraw without reading or filtering a trace again. The runs are as short
// as a fixed budget allows (kEnvelopeBudgetBytes), so memory stays bounded whatever the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "section/section_settings.h"

namespace obscut {

struct PreparedSection;

// At most this many bytes of runs per section: 1439 traces of 60000 samples keep runs of 7.
inline constexpr std::size_t kEnvelopeBudgetBytes = std::size_t{48} << 20;

// What the kept values depend on: a change of anything else (the view, the clip, the
// reduction, the placement) draws from the same envelopes.
struct EnvelopeKey {
  bool debias = true;
  std::optional<BandLimits> band;
  TraceGain gain = TraceGain::kNormalise;
  std::size_t agcWindowSamples = 1;

  bool operator==(const EnvelopeKey& other) const;
};

EnvelopeKey EnvelopeKeyOf(const PreparedSection& section);

class SectionEnvelopes {
 public:
  // Room for every trace of `section`, all zero until filled.
  explicit SectionEnvelopes(const PreparedSection& section);

  // Reads trace `trace`, makes its values (debiased, filtered, and gained when the gain is
  // automatic; a normalised trace is scaled when it is drawn, by the time shown) and keeps
  // its runs. Distinct traces may be filled from different threads at once.
  void Fill(const PreparedSection& section, std::size_t trace);

  std::size_t runSamples() const { return runSamples_; }
  const EnvelopeKey& key() const { return key_; }

  // The smallest and largest value of trace `trace` over the samples first..last (both
  // included, first <= last < samples per trace), taken over the whole runs that hold them.
  std::pair<double, double> Range(std::size_t trace, std::size_t first, std::size_t last) const;

 private:
  EnvelopeKey key_;
  std::size_t samplesPerTrace_ = 0;
  std::size_t runSamples_ = 1;
  std::size_t runsPerTrace_ = 0;
  // Per run, the extremes in steps of the trace's own unit (its largest magnitude / 32767):
  // half the memory of floats, and finer than a grey level of any picture.
  std::vector<std::int16_t> lows_;
  std::vector<std::int16_t> highs_;
  std::vector<double> units_;
};

// The samples per run for a section of that shape: the fewest that keep its runs within
// kEnvelopeBudgetBytes.
std::size_t EnvelopeRunSamples(std::size_t traces, std::size_t samplesPerTrace);

// Every trace of `section` filled, on `threads` threads (reading the traces one at a time is
// the reader's business; the filtering runs side by side).
std::shared_ptr<const SectionEnvelopes> BuildEnvelopes(const PreparedSection& section, int threads);

}  // namespace obscut
