// Whole runs with a clock correction: where the windows move, what the log and --check say,
// and every way the synchronisations can stop a run before it writes anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.h"
#include "batch/batch_command.h"
#include "run/processing_log.h"
#include "run/run_conversion.h"
#include "segy/format/segy_layout.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::WriteText;

constexpr char kTableHeader[] =
    "clock test line\n45.1234 -20.25\n1 2 3 4\n0.004\n5\n6\nshot day hour min sec y x range "
    "depth\n";

// Channel c of frame k holds 1000 + 4k + c: every sample tells which frame it came from.
std::vector<SampleFrame> CountingFrames(std::size_t count) {
  std::vector<SampleFrame> frames(count);
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t c = 0; c < 4; ++c) {
      frames[k][c] = static_cast<std::uint16_t>(1000 + 4 * k + c);
    }
  }
  return frames;
}

// A survey in a scratch folder: recorder files, a shot table, a synchronisation file, and the
// outputs and log in the folder "out".
class ClockSurvey {
 public:
  ClockSurvey() { std::filesystem::create_directory(dir_.path() / "out"); }

  void AddRecording(const std::string& name, const std::string& start, std::size_t frames) {
    RecorderHeaderFields fields;
    fields.sampleRate = 100.0f;
    fields.asciiHeader = start + " clock test recording";
    const std::vector<SampleFrame> samples = CountingFrames(frames);
    recordings_.push_back(dir_.File(name));
    WriteBytes(recordings_.back(), EncodeRecorderFile(fields, samples));
  }
  void SetShots(const std::string& lines) {
    WriteText(dir_.File("shots.txt"), kTableHeader + lines);
  }
  void SetSyncs(const std::string& text) { WriteText(SyncsPath(), text); }

  std::string SyncsPath() const { return dir_.File("syncs.txt"); }
  std::string OutputPath(int channel) const {
    return dir_.File("out/linech" + std::to_string(channel) + ".sgy");
  }
  std::string LogPath() const { return dir_.File(std::string("out/") + kLogFileName); }
  std::string Folder() const { return dir_.path().string(); }

  RunRequest Request(bool withSyncs) const {
    RunRequest request;
    request.recorderFiles = recordings_;
    request.settings.shotTablePath = dir_.File("shots.txt");
    request.settings.outputPath = dir_.File("out/line");
    request.settings.minTime = -1.0f;
    request.settings.maxTime = 4.0f;
    request.settings.outputChannel = 0;
    if (withSyncs) {
      request.clockSyncsPath = SyncsPath();
    }
    return request;
  }

  // obscut-batch's command with `options` before the recorder files; the streams' text with
  // the folder's path shown as DIR.
  struct Command {
    int exitCode;
    std::string out;
    std::string err;
  };
  Command Batch(std::vector<std::string> options) const {
    options.insert(options.end(), {"--shot-table", dir_.File("shots.txt"), "--output",
                                   dir_.File("out/line"), "--min-time", "-1", "--max-time", "4"});
    options.insert(options.end(), recordings_.begin(), recordings_.end());
    const std::vector<std::string_view> arguments(options.begin(), options.end());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = RunBatchCommand(arguments, out, err, false);
    return {code, Shown(out), Shown(err)};
  }

 private:
  std::string Shown(std::FILE* file) const {
    std::string text;
    std::rewind(file);
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
      text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    const std::string folder = Folder();
    for (auto at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
      text.replace(at, folder.size(), "DIR");
    }
#ifdef _WIN32
    // The scratch folder's files are named with Windows's separator.
    for (auto at = text.find("DIR\\"); at != std::string::npos; at = text.find("DIR\\", at)) {
      text[at + 3] = '/';
    }
#endif
    return text;
  }

  ScratchDir dir_;
  std::vector<std::string> recordings_;
};

class QuietObserver : public RunObserver {
 public:
  void Stopped(const Status& stop) override { ended = "stopped: " + stop.message(); }
  void FileFailed(const FileError& error) override { ended = std::string("file: ") + error.what(); }
  void Finished(const RunSummary& summary) override { ended = summary.text; }
  std::string ended;
};

std::vector<std::uint8_t> Convert(const ClockSurvey& survey, bool withSyncs, int channel) {
  QuietObserver observer;
  EXPECT_EQ(RunConversion(survey.Request(withSyncs), observer), RunOutcome::kFinished)
      << observer.ended;
  return ReadBytes(survey.OutputPath(channel));
}

std::size_t TraceSize(const std::vector<std::uint8_t>& segy) {
  const std::size_t samples = LoadLE16(
      segy, segy_layout::kBinaryHeaderOffset + segy_layout::binary::kSamplesPerTrace.offset);
  return segy_layout::kTraceHeaderSize + segy_layout::kBytesPerSample * samples;
}

// The shot times are whole quarters of a second a few minutes into the file, which single
// precision holds exactly, so the uncorrected run places them exactly too.
constexpr char kQuarterSecondShots[] =
    "1 5 12 0 10.25 1 2 3 4\n"
    "2 5 12 0 47.5 1 2 3 4\n"
    "3 5 12 1 30.75 1 2 3 4\n"
    "4 5 12 2 5 1 2 3 4\n";

struct WholeSampleOffset {
  const char* instrumentTime;  // of the one synchronisation at 1996-01-05T00:00:00Z
  int samples;                 // at 100 samples/s
};

class ConstantClockOffset : public ::testing::TestWithParam<WholeSampleOffset> {};

TEST_P(ConstantClockOffset, MovesEveryTraceByExactlyThatManySamples) {
  ClockSurvey survey;
  survey.AddRecording("OBS00001.001", "05 Jan 96 12:00:00", 20000);
  survey.SetShots(kQuarterSecondShots);
  survey.SetSyncs(std::string("reference instrument\n1996-01-05T00:00:00Z ") +
                  GetParam().instrumentTime + "\n");
  for (const int channel : {1, 4}) {
    const std::vector<std::uint8_t> plain = Convert(survey, false, channel);
    const std::vector<std::uint8_t> corrected = Convert(survey, true, channel);
    ASSERT_EQ(corrected.size(), plain.size());
    // The file headers, and every trace header, keep the shot table's own times.
    const std::size_t traceSize = TraceSize(plain);
    ASSERT_EQ((plain.size() - segy_layout::kFirstTraceOffset) / traceSize, 4u);
    for (std::size_t at = 0; at < plain.size(); ++at) {
      const std::size_t inTrace = (at - segy_layout::kFirstTraceOffset) % traceSize;
      if (at < segy_layout::kFirstTraceOffset || inTrace < segy_layout::kTraceHeaderSize) {
        ASSERT_EQ(corrected[at], plain[at]) << "header byte " << at;
      }
    }
    // Every sample comes from `samples` frames later: 4 counts per frame.
    for (std::size_t at = segy_layout::kFirstTraceOffset; at < plain.size(); at += traceSize) {
      for (std::size_t s = at + segy_layout::kTraceHeaderSize; s < at + traceSize; s += 2) {
        ASSERT_EQ(static_cast<std::uint16_t>(LoadLE16(corrected, s) - LoadLE16(plain, s)),
                  static_cast<std::uint16_t>(4 * GetParam().samples))
            << "channel " << channel << ", byte " << s;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConstantClockOffset,
                         ::testing::Values(WholeSampleOffset{"1996-01-05T00:00:00.03Z", 3},
                                           WholeSampleOffset{"1996-01-04T23:59:59.98Z", -2},
                                           WholeSampleOffset{"1996-01-05T00:00:00Z", 0},
                                           WholeSampleOffset{"1996-01-05T00:00:07.77Z", 777}),
                         [](const ::testing::TestParamInfo<WholeSampleOffset>& offset) {
                           const int samples = offset.param.samples;
                           return (samples < 0 ? "minus" : "plus") +
                                  std::to_string(samples < 0 ? -samples : samples) + "Samples";
                         });

TEST(ClockCorrectedRun, LogStartsWithTheSynchronisationFileAndTheOffsetsAtTheEnds) {
  ClockSurvey survey;
  survey.AddRecording("OBS00001.001", "05 Jan 96 12:00:00", 20000);
  survey.SetShots(kQuarterSecondShots);
  // 1 ppm drift: 0.1 s at 06:00, 0.1216 s six hours later.
  survey.SetSyncs(
      "# deployment and recovery\nreference instrument\n"
      "1996-01-05T06:00:00Z 1996-01-05T06:00:00.1Z\n"
      "1996-01-05T12:00:00Z 1996-01-05T12:00:00.1216Z\n"
      "1996-01-05T18:00:00Z 1996-01-05T18:00:00.1432Z\n");
  QuietObserver observer;
  ASSERT_EQ(RunConversion(survey.Request(true), observer), RunOutcome::kFinished);
  const std::string log = ReadText(survey.LogPath());
  // Shot 1 is at 12:00:10.25, shot 4 at 12:02:05: 1 ppm of 10.25 s and of 125 s more.
  EXPECT_EQ(log.substr(0, log.find('\r')),
            "Clock corrected with the synchronisations in " + survey.SyncsPath() +
                ": offset +0.121610 s at the first shot (1), +0.121725 s at the last shot (4)");
  EXPECT_EQ(log.substr(log.find('\r'), 31), "\r\n\r\nDump of the ascii header fo");

  // Without synchronisations the log starts with the dump, as it always has.
  ASSERT_EQ(RunConversion(survey.Request(false), observer), RunOutcome::kFinished);
  EXPECT_EQ(ReadText(survey.LogPath()).substr(0, 8), "\r\n\r\nDump");
}

TEST(ClockCorrectedRun, CheckReportsTheOffsetsTheDriftAndEveryShotOutsideTheSynchronisations) {
  ClockSurvey survey;
  survey.AddRecording("OBS00001.001", "05 Jan 96 12:00:00", 20000);
  survey.SetShots(kQuarterSecondShots);
  survey.SetSyncs(
      "instrument reference\n"
      "1996-01-05T12:00:30.002Z 1996-01-05T12:00:30Z\n"
      "1996-01-05T12:01:40.009Z 1996-01-05T12:01:40Z\n");
  const ClockSurvey::Command check = survey.Batch({"--check", "--clock-syncs", survey.SyncsPath()});
  EXPECT_EQ(check.exitCode, kBatchExitStopped);
  EXPECT_EQ(check.err, "");
  const std::string syncs = check.out.substr(check.out.find("Clock synchronisations"));
  EXPECT_EQ(syncs.substr(0, syncs.find("Traces:")),
            "Clock synchronisations DIR/syncs.txt\n"
            "  2 synchronisations covering 1996-01-05T12:00:30.000000Z to "
            "1996-01-05T12:01:40.000000Z; mean drift +100.000 ppm\n"
            "  offset +0.003750 s at the first shot (2), +0.008075 s at the last (3)\n"
            "  offsets from +0.003750 to +0.008075 s\n"
            "  shots outside the synchronisations (2): 1, 4\n");
  EXPECT_NE(check.out.find("The run would stop: Shot 1 at 1996-01-05T12:00:10.250Z is outside "
                           "the clock synchronisations of DIR/syncs.txt, which cover "
                           "1996-01-05T12:00:30.000000Z to 1996-01-05T12:01:40.000000Z\n"),
            std::string::npos)
      << check.out;
}

TEST(ClockCorrectedRun, FindsAShotThatTheCorrectionCarriesOverMidnightInTheNextDaysFile) {
  // The shot at 23:59:59.75 on day 5 is at 00:00:00.25 on day 6 by the recorder's clock,
  // which the file starting on day 6 holds from its 25th frame on.
  ClockSurvey survey;
  survey.AddRecording("OBS00001.001", "06 Jan 96 00:00:00", 2000);
  survey.SetShots("1 5 23 59 59.75 1 2 3 4\n");
  survey.SetSyncs("reference instrument\n1996-01-05T00:00:00Z 1996-01-05T00:00:00.5Z\n");
  EXPECT_EQ(survey.Batch({"--clock-syncs", survey.SyncsPath()}).exitCode, kBatchExitFinished);
  const std::vector<std::uint8_t> corrected = ReadBytes(survey.OutputPath(1));
  ASSERT_EQ(corrected.size(), segy_layout::kFirstTraceOffset + TraceSize(corrected));
  // The window starts 1 s before the shot: 75 leading zeros, then frame 0 onwards.
  const std::size_t samples = segy_layout::kFirstTraceOffset + segy_layout::kTraceHeaderSize;
  EXPECT_EQ(LoadLE16(corrected, samples + 2 * 74), 0);
  EXPECT_EQ(LoadLE16(corrected, samples + 2 * 75), 1000);

  // Without the correction the shot's day is before the file's: no trace, so the run fails.
  EXPECT_EQ(survey.Batch({}).exitCode, kBatchExitStopped);
  EXPECT_LT(ReadBytes(survey.OutputPath(1)).size(), segy_layout::kFirstTraceOffset);
}

TEST(ClockCorrectedRun, CheckSaysWhyASynchronisationFileIsNotApplied) {
  // Every way the file can be wrong stops the real program before its log: see
  // bad_input_test.cpp. --check reports it as the run's stop.
  ClockSurvey survey;
  survey.AddRecording("OBS00001.001", "05 Jan 96 12:00:00", 20000);
  survey.SetShots(kQuarterSecondShots);
  survey.SetSyncs("# not yet\n");
  const ClockSurvey::Command check = survey.Batch({"--check", "--clock-syncs", survey.SyncsPath()});
  EXPECT_EQ(check.exitCode, kBatchExitStopped);
  EXPECT_NE(check.out.find("Clock synchronisations DIR/syncs.txt\n  not applied\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("The run would stop: Clock synchronisation file DIR/syncs.txt holds "
                           "only blank lines and comments"),
            std::string::npos)
      << check.out;

  const ClockSurvey::Command unnamed = survey.Batch({"--clock-syncs="});
  EXPECT_EQ(unnamed.exitCode, kBatchExitUsage);
  EXPECT_EQ(unnamed.err,
            "obscut-batch: --clock-syncs needs a file name\nTry 'obscut-batch --help' for more "
            "information.\n");
}

}  // namespace
}  // namespace obscut
