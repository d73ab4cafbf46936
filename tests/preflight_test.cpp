// The preflight report: what it says of a small survey with a gap, an overlap and shots
// outside the data, that the run then does exactly what it predicted, and that checking
// writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_command.h"
#include "run/preflight.h"
#include "run/preflight_notes.h"
#include "run/preflight_report.h"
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

// The second is passed as text rather than a number, so a shot can be placed at a fractional
// second such as "8.96".
TestShot Shot(int number, int hour, int minute, const char* second) {
  TestShot shot;
  shot.number = number;
  shot.hour = hour;
  shot.minute = minute;
  shot.second = second;
  return shot;
}

// Three files at 10 samples/s on 5 January: 12:00:00-12:00:10, a 2 s gap, 12:00:12-12:00:22,
// a 1 s overlap, 12:00:21-12:00:26; windows of 3 s. Shot 1 ends before the data, 2 starts
// before it, 3 lies in the first file, 4 crosses the gap, 5 the overlap, 6 is padded after the
// last file, 7 and 9 begin after the data, 8 lies in the second file.
void SetSurveyShots(TestSurvey& survey) {
  // The table lists shot 8 after shot 7 even though it falls earlier in time. The report's "shot 1
  // ... to shot 9" line, and the lists that follow, are therefore checked against this
  // non-chronological order.
  survey.SetShots({Shot(1, 11, 59, "50"), Shot(2, 11, 59, "58"), Shot(3, 12, 0, "2"),
                   Shot(4, 12, 0, "8"), Shot(5, 12, 0, "20"), Shot(6, 12, 0, "25"),
                   Shot(7, 12, 0, "40"), Shot(8, 12, 0, "15"), Shot(9, 12, 1, "0")});
}

// At 10 samples/s, 100 frames last 10 s and 50 frames last 5 s. That gives the spans 12:00:00-10,
// 12:00:12-22 and 12:00:21-26: a 2 s gap after the first file and a 1 s overlap between the second
// and third.
void MakeSurvey(TestSurvey& survey) {
  survey.AddRecording("OBS00001.001", Recording("05 Jan 96 12:00:00", 100));
  survey.AddRecording("OBS00002.001", Recording("05 Jan 96 12:00:12", 100));
  survey.AddRecording("OBS00003.001", Recording("05 Jan 96 12:00:21", 50));
  SetSurveyShots(survey);
}

// Splits at each '\n' and drops the terminator. A final line end adds no empty last element, while
// a last line with no line end is kept through the npos branch. Empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A 3 s window at 10 samples/s gives 30 samples. The 100000 us interval exceeds 65535, and 100000
// - 65536 = 34464 is the value that wraps into the 16-bit field. Shots 1, 7 and 9 fall wholly
// before 12:00:00 or after 12:00:26, which leaves 6 of 9 with a trace.
TEST(PreflightReport, DescribesFilesGapsOverlapsAndWhatEveryShotGets) {
  TestSurvey survey;
  MakeSurvey(survey);
  const PreflightFindings findings = RunPreflight(survey.Request(survey.Settings(0.0f, 3.0f)));
  const std::vector<std::string> expected = {
      "Recorder files, in processing order: 3",
      "    1  OBS00001.001  \"05 Jan 96 12:00:00\"  10 samples/s  100 frames",
      "       day 5 12:00:00.000 to day 5 12:00:10.000, the next file starts 2.000 s after its "
      "end",
      "    2  OBS00002.001  \"05 Jan 96 12:00:12\"  10 samples/s  100 frames",
      "       day 5 12:00:12.000 to day 5 12:00:22.000, the next file starts 1.000 s before its "
      "end",
      "    3  OBS00003.001  \"05 Jan 96 12:00:21\"  10 samples/s  50 frames",
      "       day 5 12:00:21.000 to day 5 12:00:26.000",
      "Files whose date is not recognised: none",
      "Sample rate changes: none",
      "Shot table " + survey.File("shots.txt"),
      "  station Y 45.1234, X -20.25; header values 1 2 3 4, 0.004, 5, 6",
      "  9 shot lines read: shot 1 at day 5 11:59:50.000 to shot 9 at day 5 12:01:00.000",
      "Traces: window from 0 to 3 s after each shot",
      "  native placement: offsets from a file's start in single precision, a gap's fill "
      "counted from the shot's time",
      "  30 samples per trace at 10 samples/s, sample interval 100000 us",
      "  warning: the sample interval does not fit its 16-bit header field; 34464 us would be "
      "written",
      "Shots: 6 of 9 would get a trace",
      "  from one file (2): 3, 8",
      "  with leading zeros (1): 2",
      "  continued into the next file with no fill (1): 5",
      "  continued into the next file with 10 fill samples (1): 4",
      "  padded after the last file (1): 6",
      "  taken by no file (3): 1, 7, 9",
      "The run would finish with 6 traces.",
  };
  // Comparing vectors of lines, not whole strings, makes a failure point at the first line that
  // differs.
  EXPECT_EQ(Lines(FormatPreflightReport(findings)), expected);
  // The same findings in the words of the survey's one-line lists.
  EXPECT_EQ(PreflightNotes(findings),
            (std::vector<std::string>{
                "the sample interval does not fit its 16-bit header field; 34464 us would be "
                "written",
                "3 shots taken by no file (1, 7, 9)",
                "1 shot with windows starting before their file's first sample (2)",
                "1 shot with windows padded with zeros after the last file (6)"}));
}

// At 10 samples/s the interval warning is raised too. This test requires the sample-count warning
// to be the first in the list and to be printed directly under the samples line.
TEST(PreflightReport, WarnsOfMoreSamplesThanASignedCountHolds) {
  TestSurvey survey;
  MakeSurvey(survey);
  // 3300 s at 10 samples/s: 33000 samples a trace.
  const PreflightFindings findings = RunPreflight(survey.Request(survey.Settings(0.0f, 3300.0f)));
  const std::string warning =
      "more than 32767 samples per trace; readers that take the count as a signed 16-bit number "
      "cannot read the files";
  ASSERT_FALSE(findings.warnings.empty());
  EXPECT_EQ(findings.warnings.front(), warning);
  const std::vector<std::string> lines = Lines(FormatPreflightReport(findings));
  const auto samples =
      std::find(lines.begin(), lines.end(),
                "  33000 samples per trace at 10 samples/s, sample interval 100000 us");
  ASSERT_NE(samples, lines.end());
  EXPECT_EQ(*(samples + 1), "  warning: " + warning);
}

// Regression: on touching files the report listed "then no gap" for the file and then the
// same shots "over a recording gap", as native placement counts a gap's fill from the shot's
// time. Each placement now says what it does at a boundary, in one wording.
TEST(PreflightReport, SaysWhatThePlacementDoesAtEveryBoundary) {
  // Each case gives a placement, two recordings, the wording expected after the first file's
  // times, and every line expected to describe the one shot's continuation.
  struct Case {
    Placement placement;
    std::vector<TestRecording> recordings;
    std::string boundary;  // the first file's line after its times
    std::vector<std::string> continued;
  };
  // Pairs of native and exact placement over touching files, a 2 s gap and a 1 s overlap. The
  // window runs from 8.96 to 13.96 s, so it always crosses the first file's end at 10 s. Under
  // exact placement a 2 s gap at 10 samples/s is 20 fill samples and a 1 s overlap is 10 samples.
  const std::vector<Case> cases = {
      {Placement::kNative,
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:10", 100)},
       ", the next file starts at its end",
       {"  continued into the next file with 1 fill sample (1): 1"}},
      {Placement::kExact,
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:10", 100)},
       ", then continued into the next file with no fill",
       {"  continued into the next file with no fill (1): 1"}},
      {Placement::kNative,
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 100)},
       ", the next file starts 2.000 s after its end",
       {"  continued into the next file with 21 fill samples (1): 1"}},
      {Placement::kExact,
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 100)},
       ", then continued into the next file with 20 fill samples",
       {"  continued into the next file with 20 fill samples (1): 1"}},
      {Placement::kNative,
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:09", 100)},
       ", the next file starts 1.000 s before its end",
       {"  continued into the next file with no fill (1): 1"}},
      {Placement::kExact,
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:09", 100)},
       ", then continued into the next file overlapping by 10 samples",
       {"  continued into the next file overlapping by 10 samples (1): 1"}},
  };
  // Each case builds its own survey, so recordings and placement do not carry over between cases.
  for (const Case& c : cases) {
    TestSurvey survey;
    survey.placement = c.placement;
    for (std::size_t i = 0; i < c.recordings.size(); ++i) {
      survey.AddRecording("OBS0000" + std::to_string(i + 1) + ".001", c.recordings[i]);
    }
    // 8.96 s into the first file: its nearest sample is the 90th, 0.04 s after the shot.
    survey.SetShots({Shot(1, 12, 0, "8.96")});
    const std::vector<std::string> lines =
        Lines(FormatPreflightReport(RunPreflight(survey.Request(survey.Settings(0.0f, 5.0f)))));
    SCOPED_TRACE(std::string(PlacementName(c.placement)) + c.boundary);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "       day 5 12:00:00.000 to day 5 12:00:10.000" + c.boundary);
    std::vector<std::string> continued;
    for (const std::string& line : lines) {
      // Keeps the lines that start with "  continued" (rfind at 0 is a prefix test) and any line
      // with the older wordings. If the report describes one boundary twice, the extra line makes
      // the comparison fail.
      if (line.rfind("  continued", 0) == 0 || line.find("no gap") != std::string::npos ||
          line.find("over a") != std::string::npos) {
        continued.push_back(line);
      }
    }
    EXPECT_EQ(continued, c.continued);
  }
}

// File 2's month is unreadable. File 3 runs 70 frames at 20 samples/s, 3.5 s, from 12:00:12 to
// 12:00:15.5. File 4's 5 frames give only 0.25 s from 12:00:16.
TEST(PreflightReport, NamesUnrecognisedDatesRateChangesAndWhereTheRunWouldStop) {
  TestSurvey survey;
  survey.AddRecording("OBS00001.001", Recording("05 Jan 96 12:00:00", 100));
  survey.AddRecording("OBS00002.001", Recording("05 Xxx 96 12:00:12", 100));
  survey.AddRecording("OBS00003.001", Recording("05 Jan 96 12:00:12", 70, 20.0f));
  survey.AddRecording("OBS00004.001", Recording("05 Jan 96 12:00:16", 5, 20.0f));
  SetSurveyShots(survey);
  const std::vector<std::string> lines =
      Lines(FormatPreflightReport(RunPreflight(survey.Request(survey.Settings(0.0f, 3.0f)))));
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("    2  OBS00002.001  \"05 Xxx 96 12:00:12\"  date not recognised"));
  EXPECT_TRUE(has("Files whose date is not recognised: 2 (OBS00002.001)"));
  EXPECT_TRUE(has("Sample rate changes: 10 to 20 samples/s at file 3"));
  // The notes are taken from a second preflight of the same request, not from the findings
  // formatted above.
  const std::vector<std::string> notes =
      PreflightNotes(RunPreflight(survey.Request(survey.Settings(0.0f, 3.0f))));
  EXPECT_NE(
      std::find(notes.begin(), notes.end(), "files whose date is not recognised: 2 (OBS00002.001)"),
      notes.end());
  EXPECT_NE(
      std::find(notes.begin(), notes.end(), "sample rate changes: 10 to 20 samples/s at file 3"),
      notes.end());
  // Shot 8 runs from the third file over half a second of gap into the fourth, whose 5
  // frames do not complete it.
  EXPECT_EQ(lines.back(),
            "The run would stop at shot 8 (shot 8 of the table): Unhanled points "
            "in program!");
}

// The shot numbers of the log lines that match `pattern` (its first group is the number).
std::set<int> LoggedShots(const std::string& log, const char* pattern) {
  // Collects the first capture group of every match as a shot number. The set removes duplicates,
  // so a shot logged several times counts once, and order is lost.
  std::set<int> shots;
  const std::regex line(pattern);
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
       ++it) {
    shots.insert(std::stoi((*it)[1].str()));
  }
  return shots;
}

// The pointer to member picks which of ShotForecast's flags to test, so one helper serves
// leadingZeros, padded, continued and trace.
std::set<int> ForecastShots(const PreflightFindings& findings, bool ShotForecast::*flag) {
  std::set<int> shots;
  for (const ShotForecast& forecast : findings.shots) {
    if (forecast.*flag) {
      shots.insert(forecast.shot.shotNumber);
    }
  }
  return shots;
}

// The survey above, and variants that stop the run or pass a file over for its date.
struct AgreementCase {
  // runStops and runStopsExact hold the expected outcome of the same recordings under each
  // placement.
  const char* name;
  std::vector<TestRecording> recordings;
  float maxTime;
  bool runStops;       // with native placement
  bool runStopsExact;  // with exact placement, which runs on through every file
};

TEST(PreflightReport, AgreesWithWhatTheRunDoes) {
  // 7000 s at 10 samples/s is 70000 samples a trace, and both placements are expected to stop on
  // it. The short third file stops only the native run.
  const std::vector<AgreementCase> cases = {
      {"gap, overlap and misses",
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 100),
        Recording("05 Jan 96 12:00:21", 50)},
       3.0f,
       false,
       false},
      {"a next file too short for the window",
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 100),
        Recording("05 Jan 96 12:00:22", 5)},
       3.0f,
       true,
       false},
      {"a file whose date is not recognised",
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Xxx 96 12:00:12", 100),
        Recording("05 Jan 96 12:00:21", 50)},
       3.0f,
       false,
       false},
      {"a sample rate change",
       {Recording("05 Jan 96 12:00:00", 100), Recording("05 Jan 96 12:00:12", 200, 20.0f),
        Recording("05 Jan 96 12:00:21", 50)},
       3.0f,
       false,
       false},
      {"a window longer than a trace may be",
       {Recording("05 Jan 96 12:00:00", 100)},
       7000.0f,
       true,
       true},
  };
  // Each case runs once per placement. The pairs hold copies of the cases, so changing the table
  // above changes both runs.
  for (const auto& [c, placement] :
       {std::pair{cases[0], Placement::kNative}, std::pair{cases[1], Placement::kNative},
        std::pair{cases[2], Placement::kNative}, std::pair{cases[3], Placement::kNative},
        std::pair{cases[4], Placement::kNative}, std::pair{cases[0], Placement::kExact},
        std::pair{cases[1], Placement::kExact}, std::pair{cases[2], Placement::kExact},
        std::pair{cases[3], Placement::kExact}, std::pair{cases[4], Placement::kExact}}) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::string(PlacementName(placement)));
    // Picks the expected stop for this placement from the case's two flags.
    const bool runStops = placement == Placement::kExact ? c.runStopsExact : c.runStops;
    TestSurvey survey;
    survey.placement = placement;
    for (std::size_t i = 0; i < c.recordings.size(); ++i) {
      survey.AddRecording("OBS0000" + std::to_string(i + 1) + ".001", c.recordings[i]);
    }
    SetSurveyShots(survey);
    const RunSettings settings = survey.Settings(0.0f, c.maxTime);
    // The same settings feed both the preflight and the real conversion, so any difference between
    // them comes from the code, not the inputs.
    const PreflightFindings findings = RunPreflight(survey.Request(settings));
    const testing::ConversionResult run = survey.Convert(settings);

    // The forecast and the run must agree on whether the run stops. When it stops, the predicted
    // message must equal the last message the run gave.
    EXPECT_EQ(run.outcome == RunOutcome::kStopped, runStops);
    EXPECT_EQ(findings.stopMessage.has_value(), runStops);
    if (findings.stopMessage) {
      ASSERT_FALSE(run.messages.empty());
      EXPECT_EQ(*findings.stopMessage, run.messages.back());
    }
    const std::string& log = run.log;
    // Each forecast flag is compared with the shots named in the matching kind of log line. Shot
    // numbers may be negative, hence -?.
    EXPECT_EQ(ForecastShots(findings, &ShotForecast::leadingZeros),
              LoggedShots(log, R"(\nShot (-?\d+) starts before)"));
    EXPECT_EQ(ForecastShots(findings, &ShotForecast::padded),
              LoggedShots(log, R"(\n  Shot (-?\d+) meets the last)"));
    // A window that ran on through later files and was padded after the last is continued
    // too, without the also-matched line.
    std::set<int> continuedOrPadded = LoggedShots(log, R"(\n  Shot (-?\d+) is also matched)");
    // A padded shot that the forecast also marks continued is added to the continued set. This
    // makes up for the missing "is also matched" line described above.
    for (const int shot : ForecastShots(findings, &ShotForecast::padded)) {
      if (ForecastShots(findings, &ShotForecast::continued).count(shot) != 0) {
        continuedOrPadded.insert(shot);
      }
    }
    EXPECT_EQ(ForecastShots(findings, &ShotForecast::continued), continuedOrPadded);
    // A shot counts as traced if any of the three matched lines names it. That union must equal
    // the shots forecast to get a trace.
    std::set<int> traced = LoggedShots(log, R"(\nShot (-?\d+) is matched)");
    const std::set<int> continued = LoggedShots(log, R"(\n  Shot (-?\d+) is also matched)");
    const std::set<int> padded = LoggedShots(log, R"(\n  Shot (-?\d+) meets the last)");
    traced.insert(continued.begin(), continued.end());
    traced.insert(padded.begin(), padded.end());
    EXPECT_EQ(ForecastShots(findings, &ShotForecast::trace), traced);
  }
}

// Runs obscut-batch's command in this process; gives the exit status and standard output.
struct CommandResult {
  int status;
  std::string out;
};
// Temporary files stand in for standard output and error. Output is rewound and read back byte by
// byte, and error is closed unread.
CommandResult RunCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string_view> views(arguments.begin(), arguments.end());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunBatchCommand(views, out, err, false);
  std::string text;
  std::rewind(out);
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
    text += static_cast<char>(c);
  }
  std::fclose(out);
  std::fclose(err);
  return {status, text};
}

// The folder's entries are counted before either check, so any file written by --check would show
// up as an extra entry.
TEST(PreflightCommand, WritesNothingAndExitsWithWhetherTheRunWouldFinish) {
  TestSurvey survey;
  MakeSurvey(survey);
  const auto folder = std::filesystem::path(survey.File("shots.txt")).parent_path();
  const auto entriesBefore = std::distance(std::filesystem::directory_iterator(folder),
                                           std::filesystem::directory_iterator());
  std::vector<std::string> arguments = {"--check",  "--shot-table",      survey.File("shots.txt"),
                                        "--output", survey.File("line"), "--max-time",
                                        "3"};
  arguments.insert(arguments.end(), survey.recordings.begin(), survey.recordings.end());

  const CommandResult finishing = RunCommand(arguments);
  EXPECT_EQ(finishing.status, kBatchExitFinished);
  EXPECT_NE(finishing.out.find("The run would finish with 6 traces.\n"), std::string::npos);

  // Index 4 is the value after --output. Pointing it into a folder that does not exist makes the
  // predicted run stop at opening its header file.
  arguments[4] = survey.File("no such folder/line");
  const CommandResult stopping = RunCommand(arguments);
  EXPECT_EQ(stopping.status, kBatchExitStopped);
  EXPECT_NE(stopping.out.find("The run would stop: Can not open a temporaty file to hold the "
                              "ascii header\n"),
            std::string::npos);

  // No log, no SEG-Y file: the folder holds what the survey put there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            entriesBefore);
}

// Only ascending runs of consecutive numbers are joined, with '-', and the input order is kept.
// -2, -1, 0 becomes "-2-0", while 3, 2, 1 stays apart and an empty list gives "".
TEST(PreflightReport, JoinsConsecutiveShotNumbersIntoRuns) {
  EXPECT_EQ(ShotRuns({}), "");
  EXPECT_EQ(ShotRuns({7}), "7");
  EXPECT_EQ(ShotRuns({1, 2, 3, 5, 7, 8, -2, -1, 0, 4}), "1-3, 5, 7-8, -2-0, 4");
  EXPECT_EQ(ShotRuns({3, 2, 1}), "3, 2, 1");
}

}  // namespace
}  // namespace obscut
