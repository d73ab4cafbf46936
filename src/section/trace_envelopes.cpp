/*
 * Summarises, for one display setting, each trace as the two 16-bit extremes of every run of
 * samples, scaled by a per-trace unit. The constructor sizes the arrays from EnvelopeRunSamples,
 * Fill writes one trace's slice, BuildEnvelopes spreads traces over threads through an atomic
 * counter, and Range turns the kept runs back into values.
 */
#include "section/trace_envelopes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "section/prepared_section.h"
#include "section/trace_gain.h"

namespace obscut {

bool EnvelopeKey::operator==(const EnvelopeKey& other) const {
  const bool sameBand =
      band.has_value() == other.band.has_value() &&
      (!band || (band->lowHz == other.band->lowHz && band->highHz == other.band->highHz));
  // The AGC window changes the values only under automatic gain, so otherwise it is ignored.
  return debias == other.debias && sameBand && gain == other.gain &&
         (gain != TraceGain::kAutomatic || agcWindowSamples == other.agcWindowSamples);
}

EnvelopeKey EnvelopeKeyOf(const PreparedSection& section) {
  EnvelopeKey key;
  key.debias = section.debias;
  key.band = section.bandLimits;
  key.gain = section.gain;
  key.agcWindowSamples = section.agcWindowSamples;
  return key;
}

std::size_t EnvelopeRunSamples(std::size_t traces, std::size_t samplesPerTrace) {
  // Two 16-bit extremes a run.
  const std::size_t runs =
      std::max<std::size_t>(1, kEnvelopeBudgetBytes / 4 / std::max<std::size_t>(1, traces));
  // Rounds up: 1439 traces share the budget as 12582912 / 1439 = 8744 runs each, so 60000 samples
  // need runs of 7.
  return std::max<std::size_t>(1, (samplesPerTrace + runs - 1) / runs);
}

// runsPerTrace_ is computed from runSamples_, which works only because runSamples_ is declared
// before it.
SectionEnvelopes::SectionEnvelopes(const PreparedSection& section)
    : key_(EnvelopeKeyOf(section)),
      samplesPerTrace_(section.samplesPerTrace),
      runSamples_(EnvelopeRunSamples(section.traces.size(), section.samplesPerTrace)),
      runsPerTrace_((section.samplesPerTrace + runSamples_ - 1) / runSamples_),
      lows_(runsPerTrace_ * section.traces.size(), 0),
      highs_(runsPerTrace_ * section.traces.size(), 0),
      units_(section.traces.size(), 0.0) {}

void SectionEnvelopes::Fill(const PreparedSection& section, std::size_t trace) {
  std::vector<double> values = section.Filtered(trace);
  if (section.gain == TraceGain::kAutomatic) {
    values = AutomaticGain(values, section.agcWindowSamples);
  }
  // The extremes of every run first, then in steps of the trace's unit.
  std::vector<std::pair<double, double>> runs(runsPerTrace_, {0.0, 0.0});
  double peak = 0.0;
  for (std::size_t run = 0; run < runsPerTrace_; ++run) {
    const std::size_t from = run * runSamples_;
    const std::size_t to = std::min(values.size(), from + runSamples_);
    // If Filtered gives fewer values than samplesPerTrace, the remaining runs stay at 0.
    if (from >= to) {
      break;
    }
    double low = values[from];
    double high = values[from];
    for (std::size_t i = from + 1; i < to; ++i) {
      low = std::min(low, values[i]);
      high = std::max(high, values[i]);
    }
    runs[run] = {low, high};
    peak = std::max({peak, -low, high});
  }
  // A peak of 65.534 gives a unit of 0.002, so the peak is kept as 32767; an all-zero trace uses 1
  // to avoid dividing by zero.
  const double unit = peak > 0.0 ? peak / 32767.0 : 1.0;
  units_[trace] = unit;
  // Each call writes only its own trace's slice and unit, which is what lets distinct traces be
  // filled at once.
  const std::size_t base = trace * runsPerTrace_;
  for (std::size_t run = 0; run < runsPerTrace_; ++run) {
    lows_[base + run] = static_cast<std::int16_t>(
        std::clamp(std::round(runs[run].first / unit), -32767.0, 32767.0));
    highs_[base + run] = static_cast<std::int16_t>(
        std::clamp(std::round(runs[run].second / unit), -32767.0, 32767.0));
  }
}

std::pair<double, double> SectionEnvelopes::Range(std::size_t trace, std::size_t first,
                                                  std::size_t last) const {
  const std::size_t base = trace * runsPerTrace_;
  std::int16_t low = lows_[base + first / runSamples_];
  std::int16_t high = highs_[base + first / runSamples_];
  // Whole runs are used: with runs of 7, samples 10..20 take runs 1 and 2, so samples 7..20 count.
  for (std::size_t run = first / runSamples_ + 1; run <= last / runSamples_; ++run) {
    low = std::min(low, lows_[base + run]);
    high = std::max(high, highs_[base + run]);
  }
  return {low * units_[trace], high * units_[trace]};
}

std::shared_ptr<const SectionEnvelopes> BuildEnvelopes(const PreparedSection& section,
                                                       int threads) {
  auto envelopes = std::make_shared<SectionEnvelopes>(section);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // next++ hands each trace index to one thread only; a thread stops once it draws an index past
    // the last trace.
    for (std::size_t trace = next++; trace < section.traces.size(); trace = next++) {
      envelopes->Fill(section, trace);
    }
  };
  std::vector<std::jthread> helpers;
  for (int i = 1; i < threads; ++i) {
    helpers.emplace_back(work);
  }
  work();
  // The joins must happen here, since work refers to next and envelopes on this stack.
  helpers.clear();  // joins
  return envelopes;
}

}  // namespace obscut
