/*
 * Narrows a prepared section to the samples one view needs plus a margin, by giving it a reader
 * that reads each trace whole and hands on only its window.
 */
#include "section/view_crop.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "section/trace_gain.h"

namespace obscut {

double CropMarginSeconds(const PreparedSection& view) {
  double margin = 0.5;
  if (view.bandLimits && view.bandLimits->lowHz > 0.0) {
    // A 2 Hz low corner keeps 2 s; AGC of 500 samples at 4 ms adds another 2 s.
    margin = std::max(margin, 4.0 / view.bandLimits->lowHz);
  }
  if (view.gain == TraceGain::kAutomatic) {
    margin += static_cast<double>(view.agcWindowSamples) * view.sampleInterval;
  }
  return margin;
}

PreparedSection CropToView(const PreparedSection& view, double marginSeconds) {
  const std::size_t whole = view.samplesPerTrace;
  const TimeInterval wanted{view.t.from - marginSeconds, view.t.to + marginSeconds};
  std::vector<std::size_t> starts(view.traces.size());
  std::size_t length = 0;
  for (std::size_t i = 0; i < view.traces.size(); ++i) {
    const auto [first, last] =
        ShownSamples(view.traces[i].firstSampleTime, view.sampleInterval, whole, wanted);
    starts[i] = first;
    length = std::max(length, last - first);
  }
  // A view of less than a sample still draws from one.
  length = std::max<std::size_t>(length, 1);
  // Cutting is done only when the longest window is at most half the trace.
  if (!view.band || view.envelopes || length * 2 > whole) {
    return view;
  }
  PreparedSection cropped = view;
  for (std::size_t i = 0; i < view.traces.size(); ++i) {
    // With 30000 samples and a length of 4000, a start of 28000 becomes 26000, keeping the window
    // inside the trace.
    starts[i] = std::min(starts[i], whole - length);
    cropped.traces[i].firstSampleTime += static_cast<double>(starts[i]) * view.sampleInterval;
  }
  cropped.samplesPerTrace = length;
  // The mean taken off is the whole trace's, as the whole picture takes it off: reading a
  // trace costs a fraction of filtering it.
  cropped.debias = false;
  // The reader captured is the uncut one; it takes off the whole trace's mean itself, which is why
  // cropped.debias is cleared, and starts is shared by every copy.
  cropped.readCounts = [read = view.readCounts, debias = view.debias, whole,
                        starts = std::make_shared<const std::vector<std::size_t>>(
                            std::move(starts))](std::size_t trace, std::span<float> counts) {
    // One buffer per thread, reused across traces, so threads filling at once do not share it.
    thread_local std::vector<float> all;
    all.resize(whole);
    read(trace, all);
    const auto from = static_cast<std::ptrdiff_t>((*starts)[trace]);
    const auto to = from + static_cast<std::ptrdiff_t>(counts.size());
    if (debias) {
      // Only the mean needs the whole trace.
      const double mean = RecordedMean(all);
      std::transform(all.begin() + from, all.begin() + to, counts.begin(),
                     [mean](float count) { return static_cast<float>(Debiased(count, mean)); });
    } else {
      std::copy(all.begin() + from, all.begin() + to, counts.begin());
    }
  };
  return cropped;
}

}  // namespace obscut
