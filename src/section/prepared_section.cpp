/*
 * Turns a SEG-Y section that has been read, together with the command's settings, into a section
 * ready to draw. PrepareSection first checks the band corners against the file's sample rate. It
 * then fixes the reduced time range, each trace's x position and reduced first-sample time, the
 * spacing, the title and the captions. No samples are read here: Values reads one trace through
 * readCounts and runs Filtered (debias, zero-phase band-pass), then the gain, then the clip. The
 * helpers FirstSampleTime and ReductionDelay give every trace the same first-sample time minus its
 * own reduction.
 */
#include "section/prepared_section.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "base/string_printf.h"
#include "section/band_pass.h"
#include "section/section_geometry.h"
#include "section/trace_gain.h"

namespace obscut {
namespace {

constexpr TimeInterval kPreferredTimeRange{-1.0, 15.0};

// The reduced times of the first and the last sample over all traces.
TimeInterval DataTimeSpan(const SegySection& section, const SectionSettings& settings) {
  // The time from a trace's first sample to its last; every trace has the same length.
  const double duration =
      static_cast<double>(section.samplesPerTrace - 1) * section.sampleIntervalSeconds;
  // The span starts inverted so that the first trace sets both ends. Without traces it stays
  // inverted.
  TimeInterval span{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
  for (const SectionTrace& trace : section.traces) {
    const double first =
        FirstSampleTime(section, settings) - ReductionDelay(trace.rangeKm, settings.reduceVelocity);
    span.from = std::min(span.from, first);
    span.to = std::max(span.to, first + duration);
  }
  return span;
}

std::string Title(const SegySection& section) {
  const std::string name = std::filesystem::path(section.path).filename().string();
  // The first trace seeds the lowest and the highest number, so the section needs at least one
  // trace.
  std::int32_t lowest = section.traces.front().shotNumber;
  std::int32_t highest = lowest;
  for (const SectionTrace& trace : section.traces) {
    lowest = std::min(lowest, trace.shotNumber);
    highest = std::max(highest, trace.shotNumber);
  }
  // A file with no shot numbers (0 on every trace, as many writers leave them) is named alone;
  // a shot gather by its one shot.
  if (lowest == 0 && highest == 0) {
    return name;
  }
  if (lowest == highest) {
    return StringPrintf("%s - shot %d", name.c_str(), lowest);
  }
  return StringPrintf("%s - shots %d to %d", name.c_str(), lowest, highest);
}

std::string TimeCaption(double velocity) {
  if (velocity <= 0.0) {
    return "Time after the shot (s)";
  }
  return StringPrintf("Reduced time t - |range| / %g km/s (s)", velocity);
}

}  // namespace

std::pair<std::size_t, std::size_t> ShownSamples(double firstSampleTime, double interval,
                                                 std::size_t count, TimeInterval shown) {
  // Example: a first sample at -0.5 s, an interval of 0.01 s, 1000 samples and shown [-1, 15] give
  // from = ceil(-50) and to = floor(1550) + 1. Clamped, these become [0, 1000).
  const double from = std::ceil((shown.from - firstSampleTime) / interval);
  const double to = std::floor((shown.to - firstSampleTime) / interval) + 1.0;
  const double size = static_cast<double>(count);
  return {static_cast<std::size_t>(std::clamp(from, 0.0, size)),
          static_cast<std::size_t>(std::clamp(to, 0.0, size))};
}

double FirstSampleTime(const SegySection& section, const SectionSettings& settings) {
  return settings.minTime.value_or(section.firstSampleSeconds);
}

TimeInterval DefaultTimeRange(const SegySection& section, const SectionSettings& settings) {
  const TimeInterval data = DataTimeSpan(section, settings);
  // The part of -1 s to 15 s that the data cover.
  const TimeInterval shown{std::max(kPreferredTimeRange.from, data.from),
                           std::min(kPreferredTimeRange.to, data.to)};
  if (shown.to > shown.from) {
    return shown;
  }
  if (data.to > data.from) {
    // The data lie wholly outside the preferred range, so all of it is shown.
    return data;
  }
  // A single sample: a second around it.
  return {data.from - 0.5, data.from + 0.5};
}

double DefaultClip(TraceGain gain) {
  return gain == TraceGain::kAutomatic ? 2.0 : 0.5;
}

std::variant<PreparedSection, std::string> PrepareSection(const SegySection& section,
                                                          const SectionSettings& settings) {
  const double interval = section.sampleIntervalSeconds;
  // Half the sample rate. Example: an interval of 0.004 s gives 125 Hz.
  const double nyquist = 0.5 / interval;
  if (settings.band && settings.band->highHz >= nyquist) {
    return StringPrintf(
        "the band's high corner, %g Hz, is not below half the sample rate of %s (%g Hz)",
        settings.band->highHz, section.path.c_str(), nyquist);
  }

  // The negated test also refuses NaN corners.
  if (settings.band && !(settings.band->lowHz < settings.band->highHz)) {
    return StringPrintf("the band's low corner, %g Hz, is not below its high corner, %g Hz",
                        settings.band->lowHz, settings.band->highHz);
  }

  PreparedSection prepared;
  prepared.sampleInterval = interval;
  prepared.samplesPerTrace = section.samplesPerTrace;
  // An asked time range wins over the default.
  prepared.t = settings.timeRange ? *settings.timeRange : DefaultTimeRange(section, settings);
  const std::vector<double> positions = TracePositions(section, settings.placement);
  prepared.spacing = TypicalSpacing(positions);
  const auto [lowest, highest] = std::minmax_element(positions.begin(), positions.end());
  // Room for the outermost wiggles.
  prepared.x = {*lowest - prepared.spacing, *highest + prepared.spacing};
  prepared.title = Title(section);
  // The caption follows the placement actually used, so a section asked by range but drawn by
  // order reads "Trace number".
  prepared.xCaption = EffectivePlacement(section, settings.placement) == TracePlacement::kByRange
                          ? "Range (km)"
                          : "Trace number";
  prepared.tCaption = TimeCaption(settings.reduceVelocity);

  if (settings.band) {
    // The filter is designed at the file's sample rate, 1 / interval.
    prepared.band.emplace(settings.band->lowHz, settings.band->highHz, 1.0 / interval);
    prepared.bandLimits = settings.band;
  }
  prepared.readCounts = section.readCounts;
  prepared.debias = settings.debias;
  prepared.gain = settings.gain;
  prepared.agcWindowSamples =
      static_cast<std::size_t>(std::max(1.0, std::round(settings.agcWindowSeconds / interval)));
  prepared.clip = settings.clip.value_or(DefaultClip(settings.gain));
  prepared.traces.reserve(section.traces.size());
  for (std::size_t i = 0; i < section.traces.size(); ++i) {
    PreparedTrace out;
    out.x = positions[i];
    // Reduced time is the first-sample time minus |range| / V. Example: 0 s at 30 km with V = 6
    // gives -5 s.
    out.firstSampleTime = FirstSampleTime(section, settings) -
                          ReductionDelay(section.traces[i].rangeKm, settings.reduceVelocity);
    prepared.traces.push_back(std::move(out));
  }
  return prepared;
}

std::vector<double> PreparedSection::Filtered(std::size_t trace) const {
  // The buffer is sized from samplesPerTrace and readCounts fills it.
  std::vector<float> counts(samplesPerTrace);
  readCounts(trace, counts);
  // Without debias the counts are only widened to double.
  std::vector<double> values =
      debias ? Debias(counts) : std::vector<double>(counts.begin(), counts.end());
  if (band) {
    // Filtering runs after the debias, in both directions, so phase is kept.
    band->ApplyZeroPhase(values);
  }
  return values;
}

std::vector<double> PreparedSection::Values(std::size_t trace) const {
  const PreparedTrace& place = traces[trace];
  std::vector<double> values = Filtered(trace);
  // Automatic gain works over the whole trace. Normalising uses only the samples inside `t`, so
  // the peak that is in view becomes 1.
  if (gain == TraceGain::kAutomatic) {
    values = AutomaticGain(values, agcWindowSamples);
  } else {
    const auto [first, last] =
        ShownSamples(place.firstSampleTime, sampleInterval, values.size(), t);
    NormaliseTrace(values, first, last);
  }
  for (double& value : values) {
    // Example: a normalised peak of 1 with a clip of 0.5 becomes 2 and is cut to 1, so anything
    // above half the peak is drawn at full swing.
    value = std::clamp(value / clip, -1.0, 1.0);
  }
  return values;
}

}  // namespace obscut
