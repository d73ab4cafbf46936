// What the run and --check make of shot tables that are not quite what the user meant: lines
// cut short (taken as the format says, and listed by --check), shot numbers beyond 16 bits
// (warned about; kept whole where the standard has 32 bits), a table written to or cut while
// the run reads it (the run stops instead of finishing as if the table were whole), and a
// table from a Windows editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "run/preflight.h"
#include "run/preflight_report.h"
#include "run/run_conversion.h"
#include "run/run_messages.h"
#include "support/conversion_fixture.h"
#include "support/recording_observer.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::TestRecording;
using testing::TestShot;
using testing::TestSurvey;

// Builds a shot with only its number and its second set; every other field keeps the default of
// TestShot.
TestShot Shot(int number, const char* second) {
  TestShot shot;
  shot.number = number;
  shot.second = second;
  return shot;
}

// One recorder file of 30 s at 100 samples/s from 12:00:00 on 5 January.
void AddRecording(TestSurvey& survey) {
  TestRecording recording;
  recording.startTime = "05 Jan 96 12:00:00";
  recording.sampleRate = 100.0f;
  // At 100 samples/s, 3000 frames make the 30 s that the comment above gives.
  recording.frames = 3000;
  survey.AddRecording("OBS00001.001", recording);
}

TEST(ShotTableCheck, ListsShortLinesAndWideShotNumbersAsWarnings) {
  struct Case {
    std::string name;
    std::string shotLines;
    std::vector<std::string> warnings;
  };
  // A whole first line comes first so that each cut line after it has a previous line whose values
  // it can keep.
  const std::string full = testing::ShotLineText(Shot(1, "1"));
  const std::vector<Case> cases = {
      {"whole lines", full + testing::ShotLineText(Shot(2, "5")), {}},
      {"a line cut after its number, one after its hour",
       full + "  79\n" + "80 5 12\n" + testing::ShotLineText(Shot(81, "9")),
       {"shot lines with fewer than nine values, which keep the previous line's values for "
        "the rest: line 9, 10"}},
      {"shot numbers beyond 16 bits",
       full + testing::ShotLineText(Shot(40000, "3")) + testing::ShotLineText(Shot(-40000, "4")) +
           testing::ShotLineText(Shot(32767, "5")),
       {"shot numbers beyond the 16 bits (-32768 to 32767) of the native header and the log, "
        "which keep their low 16 bits (standard files keep them whole): 40000 on line 9 "
        "(written as -25536), -40000 on line 10 (written as 25536)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    AddRecording(survey);
    survey.SetShotTableText(std::string(testing::kTestShotTableHeader) + c.shotLines);
    // Only the preflight runs here, so this test reads warnings and no output file.
    const PreflightFindings findings = RunPreflight(survey.Request(survey.Settings(0.0f, 2.0f)));
    // gtest evaluates the streamed message only when the check fails, so the dereference happens
    // only when a stop message is present.
    EXPECT_FALSE(findings.stopMessage) << *findings.stopMessage;
    EXPECT_EQ(findings.warnings, c.warnings);
    const std::string report = FormatPreflightReport(findings);
    for (const std::string& warning : c.warnings) {
      // Each warning must stand on its own line of the report, after the two-space "warning: "
      // prefix.
      EXPECT_NE(report.find("\n  warning: " + warning + "\n"), std::string::npos) << report;
    }
  }
}

TEST(ShotTableCheck, ListsTheFirstTwentyShortLinesAndCountsTheRest) {
  TestSurvey survey;
  AddRecording(survey);
  std::string text =
      std::string(testing::kTestShotTableHeader) + testing::ShotLineText(Shot(1, "1"));
  for (int shot = 2; shot <= 26; ++shot) {
    text += std::to_string(shot) + "\n";
  }
  survey.SetShotTableText(text);
  const PreflightFindings findings = RunPreflight(survey.Request(survey.Settings(0.0f, 2.0f)));
  ASSERT_EQ(findings.warnings.size(), 1u);
  EXPECT_EQ(findings.warnings[0],
            "shot lines with fewer than nine values, which keep the previous line's values for "
            "the rest: line 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, "
            "26, 27, 28 and 5 more");
}

// The field record (bytes 9-12) of the first trace.
std::uint32_t FirstFieldRecord(const std::vector<std::uint8_t>& file, ByteOrder order) {
  // 3600 bytes is the 3200-byte text header plus the 400-byte binary header, which is where the
  // first trace header starts. Offset 8 within it is byte 9.
  const ByteSpan field = ByteSpan(file).subspan(3600 + 8, 4);
  // The byte order must match the dialect's, or the four bytes would read as another number.
  return order == ByteOrder::kBigEndian ? LoadBE32(field, 0) : LoadLE32(field, 0);
}

TEST(ShotTableCheck, StandardFilesKeepWideShotNumbersWholeNativeOnesTheirLow16Bits) {
  struct Case {
    SegyDialect dialect;
    int shot;
    std::int32_t written;
  };
  // Native files keep only the low 16 bits, so 40000 reads back sign-extended as -25536. Standard
  // files store all 32 bits, so values beyond 16 bits keep their sign. 1207 is an ordinary number
  // that fits in both.
  const Case cases[] = {
      {SegyDialect::kNative, 40000, -25536},
      {SegyDialect::kStandard, 40000, 40000},
      {SegyDialect::kStandard, -40000, -40000},
      {SegyDialect::kStandard, 1207, 1207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    TestSurvey survey;
    AddRecording(survey);
    survey.SetShots({Shot(c.shot, "1")});
    RunRequest request = survey.Request(survey.Settings(0.0f, 2.0f, 1));
    request.dialect = c.dialect;
    testing::RecordingObserver observer;
    // On failure, the message shows the first stop the run reported, if there was one.
    ASSERT_EQ(RunConversion(request, observer), RunOutcome::kFinished)
        << (observer.stops.empty() ? "" : observer.stops[0].message());
    // Standard files are read big-endian and native files little-endian.
    const ByteOrder order =
        c.dialect == SegyDialect::kStandard ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
    // The cast to a signed type lets the negative expectations compare as written.
    EXPECT_EQ(static_cast<std::int32_t>(FirstFieldRecord(survey.Output(1), order)), c.written);
  }
}

// Changes the shot table once the run has taken its first shot.
class TableChangingObserver : public testing::RecordingObserver {
 public:
  TableChangingObserver(std::string path, std::string newText)
      : path_(std::move(path)), newText_(std::move(newText)) {}
  // The table is rewritten on the first progress call only, because changed_ keeps later calls
  // from writing it again. By that call the run has already begun reading the table.
  void Progress(const RunProgress& p) override {
    if (!changed_) {
      testing::WriteText(path_, newText_);  // in place, as an editor or a copy does
      changed_ = true;
    }
    // The call is passed on so that the base class still records stops and the summary.
    RecordingObserver::Progress(p);
  }

 private:
  std::string path_;
  std::string newText_;
  bool changed_ = false;
};

TEST(ShotTableCheck, ARunWhoseTableChangesSizeWhileReadStopsAndSaysSo) {
  const std::string header = testing::kTestShotTableHeader;
  std::string five;
  for (int shot = 1; shot <= 5; ++shot) {
    five += testing::ShotLineText(Shot(shot, std::to_string(shot).c_str()));
  }
  struct Case {
    std::string name;
    std::string newText;
  };
  // Both cases change the table's size, one cutting it to one shot line and one adding a sixth.
  const Case cases[] = {
      {"cut short", header + testing::ShotLineText(Shot(1, "1"))},
      {"written on", header + five + testing::ShotLineText(Shot(6, "6"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    AddRecording(survey);
    survey.SetShotTableText(header + five);
    const RunSettings settings = survey.Settings(0.0f, 2.0f, 1);
    TableChangingObserver observer(settings.shotTablePath, c.newText);
    EXPECT_EQ(RunConversion(survey.Request(settings), observer), RunOutcome::kStopped);
    ASSERT_EQ(observer.stops.size(), 1u);
    EXPECT_EQ(observer.stops[0].message(),
              "The shot table " + settings.shotTablePath +
                  " changed while it was read (another program wrote to it or cut it short); "
                  "the traces may not be those of the whole table");
    // A stopped run must report no summary, so it cannot look like a run of the whole table.
    EXPECT_FALSE(observer.summary);
  }
}

TEST(ShotTableCheck, ATableFromAWindowsEditorReadsAsAnyOther) {
  TestSurvey plain;
  AddRecording(plain);
  std::string text = std::string(testing::kTestShotTableHeader) +
                     testing::ShotLineText(Shot(1, "1")) + testing::ShotLineText(Shot(2, "4"));
  plain.SetShotTableText(text);
  // The run from the LF-only table gives the expected messages and output bytes.
  const testing::ConversionResult expected = plain.Convert(0.0f, 2.0f, 1);

  TestSurvey windows;
  AddRecording(windows);
  std::string crlf;
  // Every LF becomes CRLF and every other character is copied unchanged.
  for (const char c : text) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  // The UTF-8 byte order mark goes before the CRLF text, as some Windows editors write it.
  windows.SetShotTableText("\xEF\xBB\xBF" + crlf);
  const testing::ConversionResult got = windows.Convert(0.0f, 2.0f, 1);
  EXPECT_EQ(got.outcome, RunOutcome::kFinished);
  EXPECT_EQ(got.messages, expected.messages);
  EXPECT_EQ(windows.Output(1), plain.Output(1));
  // The byte order mark and the CRs must also not show up as short lines or other preflight
  // warnings.
  const PreflightFindings findings = RunPreflight(windows.Request(windows.Settings(0.0f, 2.0f, 1)));
  EXPECT_EQ(findings.warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace obscut
