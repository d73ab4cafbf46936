// A synthetic survey whose recorder clock drifts, converted with and without the
// synchronisation file obscut-synth writes for it: the water wave of every shot must be where
// its travel time puts it, and without the correction off by the clock's offset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/byte_order.h"
#include "run/run_conversion.h"
#include "segy/format/segy_layout.h"
#include "support/scratch_dir.h"
#include "synth/recorder_clock.h"
#include "synth/shot_arrivals.h"
#include "synth/survey_plan.h"
#include "synth/synth_options.h"
#include "synth/synthetic_survey.h"

namespace obscut {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;

class Quiet : public RunObserver {
 public:
  void Stopped(const Status& stop) override { ADD_FAILURE() << stop.message(); }
  void FileFailed(const FileError& error) override { ADD_FAILURE() << error.what(); }
  void Finished(const RunSummary&) override {}
};

constexpr float kRate = 100.0f;
constexpr float kMaxTime = 12.0f;

// The hydrophone traces of the survey in `folder`, converted with the synchronisation file or
// without it, one vector of counts per trace.
std::vector<std::vector<int>> HydrophoneTraces(const ScratchDir& folder, bool withSyncs) {
  RunRequest request;
  for (const char* name : {"OBS00001.001", "OBS00002.001"}) {
    request.recorderFiles.push_back(folder.File(name));
  }
  request.settings.shotTablePath = folder.File(kShotTableName);
  request.settings.outputPath = folder.File(withSyncs ? "corrected" : "plain");
  request.settings.minTime = 0.0f;
  request.settings.maxTime = kMaxTime;
  request.settings.outputChannel = 1;
  if (withSyncs) {
    request.clockSyncsPath = folder.File(kClockSyncsName);
  }
  Quiet quiet;
  EXPECT_EQ(RunConversion(request, quiet), RunOutcome::kFinished);
  const std::vector<std::uint8_t> segy =
      ReadBytes(folder.File(withSyncs ? "correctedch1.sgy" : "plainch1.sgy"));
  const std::size_t samples = LoadLE16(
      segy, segy_layout::kBinaryHeaderOffset + segy_layout::binary::kSamplesPerTrace.offset);
  std::vector<std::vector<int>> traces;
  for (std::size_t at = segy_layout::kFirstTraceOffset; at < segy.size();
       at += segy_layout::kTraceHeaderSize + 2 * samples) {
    std::vector<int>& trace = traces.emplace_back();
    for (std::size_t i = 0; i < samples; ++i) {
      trace.push_back(LoadLE16(segy, at + segy_layout::kTraceHeaderSize + 2 * i));
    }
  }
  return traces;
}

// Where the largest count within 0.1 s of `expected` seconds into the trace peaks, in samples,
// refined between samples by the parabola through the largest and its neighbours: the peak
// of the hydrophone's water wave, which is positive.
double PeakSample(const std::vector<int>& trace, double expected) {
  const auto centre = static_cast<std::int64_t>(std::lround(expected * kRate));
  std::int64_t best = centre;
  for (std::int64_t i = centre - 10; i <= centre + 10; ++i) {
    if (i >= 0 && i < static_cast<std::int64_t>(trace.size()) &&
        trace[static_cast<std::size_t>(i)] > trace[static_cast<std::size_t>(best)]) {
      best = i;
    }
  }
  const auto at = static_cast<std::size_t>(best);
  if (at == 0 || at + 1 >= trace.size()) {
    return static_cast<double>(best);
  }
  const double before = trace[at - 1];
  const double peak = trace[at];
  const double after = trace[at + 1];
  return static_cast<double>(best) + 0.5 * (before - after) / (before - 2.0 * peak + after);
}

TEST(DriftedSyntheticSurvey, PutsEveryWaterWaveAtItsTravelTimeOnceCorrected) {
  ScratchDir folder;
  SynthOptions options;
  options.outDir = folder.path().string();
  options.files = 2;
  options.fileSeconds = 900;
  options.sampleRate = kRate;
  options.shotIntervalSeconds = 45.0;
  options.maxRangeKm = 12.0;
  options.clockOffsetSeconds = 0.35;
  options.clockDriftPpm = 200.0;  // 0.36 s more by the end of the recording
  options.clockSyncs = true;
  const auto made = SurveyPlan::Make(options);
  ASSERT_TRUE(std::holds_alternative<SurveyPlan>(made));
  const SurveyPlan& plan = std::get<SurveyPlan>(made);
  WriteSyntheticSurvey(plan, options);

  const std::vector<std::vector<int>> corrected = HydrophoneTraces(folder, true);
  const std::vector<std::vector<int>> plain = HydrophoneTraces(folder, false);
  ASSERT_EQ(corrected.size(), static_cast<std::size_t>(plan.shotCount()));
  ASSERT_EQ(plain.size(), corrected.size());
  RecorderClock clock;
  clock.startSeconds = static_cast<double>(plan.files().front().startSeconds);
  clock.offsetSeconds = options.clockOffsetSeconds;
  clock.driftPpm = options.clockDriftPpm;
  for (int i = 0; i < plan.shotCount(); ++i) {
    const ShotLine shot = plan.Shot(i);
    const double travel = ShotArrivals(shot.range, shot.waterDepth)[1].travelSeconds;
    ASSERT_LT(travel, kMaxTime);
    const auto trace = static_cast<std::size_t>(i);
    EXPECT_NEAR(PeakSample(corrected[trace], travel), travel * kRate, 1.0) << "shot " << i + 1;
    // Without the correction the recorder's clock runs ahead: the wave comes late by the
    // clock's offset at the arrival.
    const double offset = clock.OffsetAt(static_cast<double>(shot.timeMs) / 1000.0 + travel);
    EXPECT_NEAR(PeakSample(plain[trace], travel + offset), (travel + offset) * kRate, 1.0)
        << "shot " << i + 1;
  }
}

TEST(DriftedSyntheticSurvey, TakesTheClockOptionsWithinTheirRanges) {
  const std::vector<std::string_view> given = {"--out", "s", "--clock-drift-ppm=-12.5",
                                               "--clock-offset", "0.245"};
  const SynthArguments parsed = ParseSynthArguments(given);
  ASSERT_EQ(parsed.action, SynthArguments::Action::kRun) << parsed.problem;
  EXPECT_EQ(parsed.options.clockDriftPpm, -12.5);
  EXPECT_EQ(parsed.options.clockOffsetSeconds, 0.245);
  EXPECT_TRUE(parsed.options.clockSyncs);
  const std::vector<std::string_view> plain = {"--out", "s"};
  EXPECT_FALSE(ParseSynthArguments(plain).options.clockSyncs);

  const std::vector<std::string_view> tooFast = {"--out", "s", "--clock-drift-ppm", "1001"};
  EXPECT_EQ(ParseSynthArguments(tooFast).problem,
            "--clock-drift-ppm needs parts per million from -1000 to 1000");
  const std::vector<std::string_view> tooFar = {"--out", "s", "--clock-offset=3600.5"};
  EXPECT_EQ(ParseSynthArguments(tooFar).problem, "--clock-offset needs seconds from -3600 to 3600");
}

}  // namespace
}  // namespace obscut
