// What a run reports of its shots through its observer: the same counts, clock offsets and
// notes as its preflight, so that the survey's check and its job records agree, whatever way
// the run ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/string_printf.h"
#include "run/preflight.h"
#include "run/preflight_notes.h"
#include "run/run_conversion.h"
#include "support/conversion_fixture.h"

namespace obscut {
namespace {

using testing::TestRecording;
using testing::TestShot;
using testing::TestSurvey;

TestRecording Recording(const char* start, std::size_t frames, float rate = 10.0f) {
  TestRecording recording;
  recording.startTime = start;
  recording.sampleRate = rate;
  recording.frames = frames;
  return recording;
}

// The seconds come as a whole string: GCC 12 at -O3 sees a false overlap (-Wrestrict) in a
// std::string assigned from a literal here.
TestShot Shot(int number, int minute, std::string second) {
  TestShot shot;
  shot.number = number;
  shot.hour = minute < 0 ? 11 : 12;
  shot.minute = minute < 0 ? 59 : minute;
  shot.second = std::move(second);
  return shot;
}

// Shot 1 ends before the data, 2 starts before it, 3 lies in the first file, 4 crosses the
// 2 s gap after it, 5 the overlap of the second and third files, 6 is padded after the last,
// 7 and 9 begin after the data, 8 lies in the second file (with the files of GapAndOverlap).
std::string ShotLines() {
  std::string text;
  for (const TestShot& shot :
       {Shot(1, -1, "50"), Shot(2, -1, "58"), Shot(3, 0, "2"), Shot(4, 0, "8"), Shot(5, 0, "20"),
        Shot(6, 0, "25"), Shot(7, 0, "40"), Shot(8, 0, "15"), Shot(9, 1, "0")}) {
    text += testing::ShotLineText(shot);
  }
  return text;
}

std::vector<TestRecording> GapAndOverlap() {
  return {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 100),
          Recording("05 Jan 96 12:00:21", 50)};
}

std::string Described(const ShotFindings& shot) {
  return StringPrintf("shot %d trace %d leading %d continued %d padded %d gap %lld overlap %lld",
                      shot.shot.shotNumber, shot.trace, shot.leadingZeros, shot.continued,
                      shot.padded, static_cast<long long>(shot.gapZeros),
                      static_cast<long long>(shot.overlapSamples));
}

class FindingsObserver : public RunObserver {
 public:
  void ShotCut(const ShotFindings& shot) override { shots.push_back(Described(shot)); }
  void Found(const RunFindings& f) override {
    EXPECT_FALSE(findings) << "the findings are reported once";
    EXPECT_FALSE(ended) << "the findings come before the run's end";
    findings = f;
  }
  void Stopped(const Status& stop) override { ended = "stopped: " + stop.message(); }
  void FileFailed(const FileError& error) override {
    ended = std::string("failed: ") + error.what();
  }
  void Finished(const RunSummary& summary) override { ended = "finished: " + summary.text; }

  std::vector<std::string> shots;
  std::optional<RunFindings> findings;
  std::optional<std::string> ended;
};

void ExpectSameFindings(const RunFindings& run, const RunFindings& preflight) {
  EXPECT_EQ(run.shots, preflight.shots);
  EXPECT_EQ(run.traces, preflight.traces);
  EXPECT_EQ(run.shotsOverGap, preflight.shotsOverGap);
  EXPECT_EQ(run.clockCorrected, preflight.clockCorrected);
  EXPECT_EQ(run.clockOffsetFirst, preflight.clockOffsetFirst);
  EXPECT_EQ(run.clockOffsetLast, preflight.clockOffsetLast);
  EXPECT_EQ(run.clockDriftPpm, preflight.clockDriftPpm);
  EXPECT_EQ(run.notes, preflight.notes);
}

struct Case {
  const char* name;
  std::vector<TestRecording> recordings;
  std::string shotLines;
  float maxTime;
  Placement placement;
  bool outputFileIsAFolder;
  const char* ends;  // how the run ends: "finished", "stopped" or "failed"
};

TEST(RunFindings, TheRunReportsWhatItsPreflightFinds) {
  const std::string wide = testing::ShotLineText(Shot(40000, 0, "3"));
  const std::vector<Case> cases = {
      {"gap, overlap and misses", GapAndOverlap(), ShotLines(), 3.0f, Placement::kNative, false,
       "finished"},
      {"gap, overlap and misses, placed exactly", GapAndOverlap(), ShotLines(), 3.0f,
       Placement::kExact, false, "finished"},
      {"a next file too short for the window",
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 100),
        Recording("05 Jan 96 12:00:22", 5)},
       ShotLines(),
       3.0f,
       Placement::kNative,
       false,
       "stopped"},
      {"a date not recognised and a rate change",
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Xxx 96 12:00:12", 100),
        Recording("05 Jan 96 12:00:21", 100, 20.0f)},
       ShotLines(),
       3.0f,
       Placement::kNative,
       false,
       "finished"},
      {"more samples than a signed count holds", GapAndOverlap(), ShotLines(), 3300.0f,
       Placement::kNative, false, "stopped"},
      {"a window longer than a trace may be", GapAndOverlap(), ShotLines(), 7000.0f,
       Placement::kNative, false, "stopped"},
      {"short shot lines and a wide shot number", GapAndOverlap(),
       ShotLines() + "  79\n80 5 12\n" + wide, 3.0f, Placement::kNative, false, "finished"},
      {"output files that cannot be created", GapAndOverlap(), ShotLines(), 3.0f,
       Placement::kNative, true, "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    survey.placement = c.placement;
    for (std::size_t i = 0; i < c.recordings.size(); ++i) {
      survey.AddRecording("OBS0000" + std::to_string(i + 1) + ".001", c.recordings[i]);
    }
    survey.SetShotTableText(std::string(testing::kTestShotTableHeader) + c.shotLines);
    const RunSettings settings = survey.Settings(0.0f, c.maxTime);
    if (c.outputFileIsAFolder) {
      // The log is made, the second channel's file is not.
      std::filesystem::create_directory(survey.OutputPath(2));
    }
    const PreflightFindings preflight = RunPreflight(survey.Request(settings));
    FindingsObserver observer;
    static_cast<void>(RunConversion(survey.Request(settings), observer));

    ASSERT_TRUE(observer.ended);
    EXPECT_EQ(observer.ended->substr(0, observer.ended->find(':')), c.ends) << *observer.ended;
    ASSERT_TRUE(observer.findings);
    ExpectSameFindings(*observer.findings, preflight.reported);
    EXPECT_EQ(preflight.reported.notes, PreflightNotes(preflight));
    EXPECT_EQ(preflight.reported.shots, static_cast<std::int64_t>(preflight.shots.size()));
    // Every shot whose cut ended is reported as it ends; the one a run stops at is counted in
    // the findings only.
    std::vector<std::string> foreseen;
    for (const ShotForecast& shot : preflight.shots) {
      foreseen.push_back(Described(shot));
    }
    if (preflight.stoppedAtShot) {
      foreseen.pop_back();
    }
    if (std::string(c.ends) != "failed") {
      EXPECT_EQ(observer.shots, foreseen);
    }
  }
}

TEST(RunFindings, CountsTheWindowsContinuedOverAGap) {
  TestSurvey survey;
  for (std::size_t i = 0; i < GapAndOverlap().size(); ++i) {
    survey.AddRecording("OBS0000" + std::to_string(i + 1) + ".001", GapAndOverlap()[i]);
  }
  survey.SetShotTableText(std::string(testing::kTestShotTableHeader) + ShotLines());
  FindingsObserver observer;
  ASSERT_EQ(RunConversion(survey.Request(survey.Settings(0.0f, 3.0f)), observer),
            RunOutcome::kFinished);
  ASSERT_TRUE(observer.findings);
  EXPECT_EQ(observer.findings->shots, 9);
  EXPECT_EQ(observer.findings->traces, 6);
  EXPECT_EQ(observer.findings->shotsOverGap, 1);
  EXPECT_FALSE(observer.findings->clockCorrected);
  EXPECT_EQ(observer.findings->notes,
            (std::vector<std::string>{
                "the sample interval does not fit its 16-bit header field; 34464 us would be "
                "written",
                "3 shots taken by no file (1, 7, 9)",
                "1 shot with windows starting before their file's first sample (2)",
                "1 shot with windows padded with zeros after the last file (6)"}));
  ASSERT_EQ(observer.shots.size(), 9u);
  // Shot 4 runs 1 s (10 samples) past the first file into the gap, and on into the second.
  EXPECT_EQ(observer.shots[3], "shot 4 trace 1 leading 0 continued 1 padded 0 gap 10 overlap 0");
}

}  // namespace
}  // namespace obscut
