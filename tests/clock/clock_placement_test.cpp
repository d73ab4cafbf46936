// Where a corrected shot's window is placed, worked out by the shot planner from a catalog
// alone: no recorder file is read.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "recording/raw/recorder_header.h"
#include "recording/raw/shot_plan.h"

namespace obscut {
namespace {

// A file that starts at 00:00:00 on day 5 and records a little over a day at 100 samples/s.
RecorderCatalog DayLongFile() {
  CataloguedRecorder file;
  file.path = "OBS00001.001";
  file.start = RecorderStartTime{5, 0, 0, 0, 96};
  file.sampleRate = 100.0f;
  file.bytesPerSample = 2;
  file.length = static_cast<std::int64_t>(recorder_layout::kHeaderSize) +
                static_cast<std::int64_t>(recorder_layout::kFrameSize) * 8700000;
  return {file};
}

std::int64_t FirstFrame(const RecorderCatalog& catalog, const ShotRecord& shot,
                        std::optional<double> clockOffset) {
  const ShotPlanner planner(catalog, 0.0f, 1.0f);
  std::vector<ShotStep> steps;
  planner.PlanShot(shot, clockOffset, std::uint16_t{100}, steps);
  for (const ShotStep& step : steps) {
    if (step.kind == ShotStep::Kind::kFrames) {
      return step.firstFrame;
    }
  }
  ADD_FAILURE() << "the shot got no frames";
  return -1;
}

TEST(CorrectedPlacement, KeepsTheShotsTimeInDoublePrecisionADayIntoAFile) {
  // The shot is 86390.004 s into the file: sample 8639000.4. Without a correction its offset
  // is kept in single precision, 86390.0078125 s, which rounds to the next sample; as always,
  // and so it stays. The corrected time keeps double precision: a zero offset gives the
  // shot's own sample.
  const RecorderCatalog catalog = DayLongFile();
  ShotRecord shot;
  shot.shotDay = 5;
  shot.shotHour = 23;
  shot.shotMinute = 59;
  shot.shotSecond = 50.004f;
  EXPECT_EQ(FirstFrame(catalog, shot, std::nullopt), 8639001);
  EXPECT_EQ(FirstFrame(catalog, shot, 0.0), 8639000);
  EXPECT_EQ(FirstFrame(catalog, shot, 0.01), 8639001);
  EXPECT_EQ(FirstFrame(catalog, shot, -1.5), 8638850);
}

TEST(CorrectedPlacement, PlacesByTheCorrectedTimeAcrossMidnight) {
  const RecorderCatalog catalog = DayLongFile();
  ShotRecord shot;
  shot.shotDay = 4;
  shot.shotHour = 23;
  shot.shotMinute = 59;
  shot.shotSecond = 59.5f;
  const ShotPlanner planner(catalog, 0.0f, 1.0f);
  std::vector<ShotStep> steps;
  // On day 4 by the table the file of day 5 is not examined; 0.75 s later by the recorder's
  // clock it is day 5, and the window starts at the file's 25th frame.
  planner.PlanShot(shot, std::nullopt, std::uint16_t{100}, steps);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(FirstFrame(catalog, shot, 0.75), 25);
  // A shot early on day 5 whose recorder time is still on day 4: a corrected run places
  // exactly, by time alone, so the window starts 25 samples before the file's first.
  shot.shotDay = 5;
  shot.shotHour = 0;
  shot.shotMinute = 0;
  shot.shotSecond = 0.25f;
  planner.PlanShot(shot, -0.5, std::uint16_t{100}, steps);
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, ShotStep::Kind::kZeros);
  EXPECT_EQ(steps[0].count, 25u);
  EXPECT_EQ(steps[1].kind, ShotStep::Kind::kLogStartsBefore);
  EXPECT_EQ(steps[2].kind, ShotStep::Kind::kFrames);
  EXPECT_EQ(steps[2].count, 75u);
}

}  // namespace
}  // namespace obscut
