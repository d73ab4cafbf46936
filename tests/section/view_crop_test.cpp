// A section cut to a view (the viewer's quick first look): within the view, its values are
// those of the whole traces, band-passed and gained.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <variant>
#include <vector>

#include "section/prepared_section.h"
#include "section/view_crop.h"

namespace obscut {
namespace {

constexpr double kInterval = 0.01;       // 100 samples a second
constexpr std::size_t kSamples = 12000;  // 120 s

// Four traces at ranges from -30 to 30 km: a 6 Hz wavelet at the 6 km/s arrival and a slow
// drift plus a 1 Hz ripple over the whole trace, which the band-pass takes out.
SegySection LongTraces() {
  SegySection section;
  section.path = "long.sgy";
  section.sampleIntervalSeconds = kInterval;
  section.samplesPerTrace = kSamples;
  for (double range : {-30.0, -10.0, 5.0, 30.0}) {
    section.traces.push_back({static_cast<std::int32_t>(100 + range), range, 0.0});
  }
  section.readCounts = [ranges = section.traces](std::size_t trace, std::span<float> counts) {
    const double arrival = std::fabs(ranges[trace].rangeKm) / 6.0 + 2.0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const double t = static_cast<double>(k) * kInterval;
      const double wavelet = std::exp(-std::pow((t - arrival) / 0.15, 2.0)) *
                             std::sin(2.0 * std::numbers::pi * 6.0 * (t - arrival));
      counts[k] = static_cast<float>(
          32768.0 + 0.5 * t * t + 300.0 * std::sin(2.0 * std::numbers::pi * t) + 2000.0 * wavelet);
    }
  };
  return section;
}

TEST(CropToView, GivesTheWholeTracesValuesInView) {
  struct Case {
    const char* name;
    bool band;
    TraceGain gain;
  };
  for (const Case& c : {Case{"band-pass", true, TraceGain::kNormalise},
                        Case{"band-pass and AGC", true, TraceGain::kAutomatic}}) {
    SCOPED_TRACE(c.name);
    const SegySection section = LongTraces();
    SectionSettings settings;  // reduced at 6 km/s, -1 to 15 s shown
    if (c.band) {
      settings.band = BandLimits{3.0, 15.0};
    }
    settings.gain = c.gain;
    auto prepared = PrepareSection(section, settings);
    ASSERT_TRUE(std::holds_alternative<PreparedSection>(prepared));
    const PreparedSection& whole = std::get<PreparedSection>(prepared);
    const PreparedSection cropped = CropToView(whole, CropMarginSeconds(whole));
    ASSERT_LT(cropped.samplesPerTrace, kSamples / 4);

    for (std::size_t i = 0; i < whole.traces.size(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<double> all = whole.Values(i);
      const std::vector<double> part = cropped.Values(i);
      const std::size_t offset = static_cast<std::size_t>(std::lround(
          (cropped.traces[i].firstSampleTime - whole.traces[i].firstSampleTime) / kInterval));
      const auto [first, last] =
          ShownSamples(cropped.traces[i].firstSampleTime, kInterval, part.size(), whole.t);
      ASSERT_GT(last, first + 1000);
      double worst = 0.0;
      for (std::size_t k = first; k < last; ++k) {
        worst = std::max(worst, std::fabs(part[k] - all[k + offset]));
      }

      // Of a full swing of 1: nothing a picture shows.
      EXPECT_LT(worst, 0.01);
    }
  }
}

// Without a band-pass the mean taken off is the whole trace's, which a cut cannot know; and a
// view of most of the trace gains nothing from a cut.
TEST(CropToView, LeavesTracesWholeWithoutABandPassOrForAViewOfMostOfThem) {
  const SegySection section = LongTraces();
  for (const bool band : {false, true}) {
    SCOPED_TRACE(band);
    SectionSettings settings;
    if (band) {
      settings.band = BandLimits{3.0, 15.0};
      settings.timeRange = TimeInterval{-10.0, 100.0};
    }
    auto prepared = PrepareSection(section, settings);
    ASSERT_TRUE(std::holds_alternative<PreparedSection>(prepared));
    const PreparedSection& whole = std::get<PreparedSection>(prepared);
    EXPECT_EQ(CropToView(whole, CropMarginSeconds(whole)).samplesPerTrace, kSamples);
  }
}

}  // namespace
}  // namespace obscut
