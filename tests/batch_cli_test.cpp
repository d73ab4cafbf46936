// The command line of obscut-batch: how its arguments are read, and what the program prints
// and returns when it is run.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "run/miniseed_inputs.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::ScratchDir;
#ifndef _WIN32
using testing::ProcessResult;
using testing::RunProcess;
#endif
using testing::WriteBytes;
using testing::WriteText;

// A command line that asks for a run, and the request it gives. Rows name only what differs
// from the defaults.
struct RunCase {
  const char* name;
  std::vector<std::string_view> arguments;
  // Rows that give no files expect none. The row with a negative minimum time names no file and
  // still expects kRun, so a run with no recorder file is not a usage error of the parser.
  std::vector<std::string> files = {};
  // "t" and "o" are the shot table and output most rows pass, so those rows need not repeat them.
  std::string shotTable = "t";
  std::string output = "o";
  // 0 and 60 are the times the parser gives when neither --min-time nor --max-time is passed, as
  // the "defaults" row shows.
  float minTime = 0.0f;
  float maxTime = 60.0f;
  // Channel 0 is what the parser gives without --channel.
  int channel = 0;
  bool showLog = false;
};

TEST(ParseBatchArguments, ReadsTheRequestOfARun) {
  // Points the rows pin down. "-10" after --min-time is taken as its value, not as an option.
  // "--output=o=p" splits at the first '=' only. After "--", even "--help" and a second "--" are
  // file names. Blanks around " 1e2 " and " 3 " are accepted, giving 100 and 3.
  const RunCase cases[] = {
      {.name = "defaults",
       .arguments = {"--shot-table", "t.txt", "--output", "out/line1", "OBS1", "OBS2"},
       .files = {"OBS1", "OBS2"},
       .shotTable = "t.txt",
       .output = "out/line1"},
      {.name = "options anywhere among the files",
       .arguments = {"a", "--output", "o", "b", "--channel", "2", "--shot-table", "t", "c",
                     "--show-log"},
       .files = {"a", "b", "c"},
       .channel = 2,
       .showLog = true},
      {.name = "values after '='",
       .arguments = {"--shot-table=t", "--output=o=p", "--min-time=-5", "--max-time=30.5",
                     "--channel=4", "f"},
       .files = {"f"},
       .output = "o=p",
       .minTime = -5.0f,
       .maxTime = 30.5f,
       .channel = 4},
      {.name = "an empty value after '='",
       .arguments = {"--shot-table=", "--output=", "f"},
       .files = {"f"},
       .shotTable = "",
       .output = ""},
      {.name = "a negative minimum time as the next argument",
       .arguments = {"--shot-table", "t", "--output", "o", "--min-time", "-10", "--max-time", "50"},
       .minTime = -10.0f,
       .maxTime = 50.0f},
      {.name = "'--' ends the options",
       .arguments = {"--shot-table", "t", "--output", "o", "--", "--channel", "-x", "--help", "--"},
       .files = {"--channel", "-x", "--help", "--"}},
      {.name = "a lone '-' is a file name",
       .arguments = {"-", "--shot-table", "t", "--output", "o"},
       .files = {"-"}},
      {.name = "numbers as the settings dialog takes them",
       .arguments = {"--shot-table", "t", "--output", "o", "--max-time", " 1e2 ", "--channel",
                     " 3 "},
       .maxTime = 100.0f,
       .channel = 3},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the row's name to every failure reported inside this iteration, so a
    // failing check says which command line it came from.
    SCOPED_TRACE(c.name);
    const BatchArguments parsed = ParseBatchArguments(c.arguments);
    // ASSERT ends the whole test at the first row that does not parse as a run, because the
    // request fields would mean nothing then. The parser's problem text is streamed to show why.
    ASSERT_EQ(parsed.action, BatchArguments::Action::kRun) << parsed.problem;
    const BatchRequest& request = parsed.request;
    EXPECT_EQ(request.recorderFiles, c.files);
    EXPECT_EQ(request.settings.shotTablePath, c.shotTable);
    EXPECT_EQ(request.settings.outputPath, c.output);
    // Exact float comparison holds because every expected time (-10, -5, 0, 30.5, 50, 60, 100) is
    // exactly representable in a float.
    EXPECT_EQ(request.settings.minTime, c.minTime);
    EXPECT_EQ(request.settings.maxTime, c.maxTime);
    EXPECT_EQ(request.settings.outputChannel, c.channel);
    EXPECT_EQ(request.showLog, c.showLog);
  }
}

TEST(ParseBatchArguments, TakesTheClockOffsetLimitOrADay) {
  // 172800 seconds is two days, so it differs from the default and shows that the option was read.
  const std::vector<std::string_view> given = {"--shot-table",       "t",      "--output", "o",
                                               "--max-clock-offset", "172800", "f"};
  EXPECT_EQ(ParseBatchArguments(given).request.maxClockOffsetSeconds, 172800.0);
  const std::vector<std::string_view> plain = {"--shot-table", "t", "--output", "o", "f"};
  // Without the option the limit is one day: 24 × 3600 = 86400 seconds.
  EXPECT_EQ(ParseBatchArguments(plain).request.maxClockOffsetSeconds, 86400.0);
}

// A command line that asks for help, the version, or is rejected, with the action and problem text
// it gives.
struct OtherActionCase {
  const char* name;
  std::vector<std::string_view> arguments;
  BatchArguments::Action action;
  std::string problem;  // what a usage error names
};

// The help rows lack required options, and --version comes after a file name. The parser must
// therefore decide on help or version before it checks for --shot-table and --output.
TEST(ParseBatchArguments, AnswersHelpVersionAndWrongCommandLines) {
  using Action = BatchArguments::Action;
  // Further rules in these rows: "--speed=3" is reported without its value, "-0" is refused as a
  // minimum time, and --max-time is checked before --min-time. "3.0" is no integer, channels run 0
  // to 4, and a clock offset limit must be above 0.
  const OtherActionCase cases[] = {
      {"--help", {"--help"}, Action::kHelp, ""},
      {"-h among other arguments", {"--output", "o", "f", "-h"}, Action::kHelp, ""},
      {"--version", {"f", "--version"}, Action::kVersion, ""},
      {"no argument", {}, Action::kUsageError, "--shot-table is required"},
      {"no shot table", {"--output", "o", "f"}, Action::kUsageError, "--shot-table is required"},
      {"no output", {"--shot-table", "t", "f"}, Action::kUsageError, "--output is required"},
      {"unknown option",
       {"--shot-table", "t", "--output", "o", "--fast"},
       Action::kUsageError,
       "unknown option --fast"},
      {"unknown option with a value", {"--speed=3"}, Action::kUsageError, "unknown option --speed"},
      {"unknown short option", {"-x"}, Action::kUsageError, "unknown option -x"},
      {"missing value",
       {"--shot-table", "t", "--output"},
       Action::kUsageError,
       "option --output needs a value"},
      {"bad maximum time",
       {"--shot-table", "t", "--output", "o", "--max-time", "60s"},
       Action::kUsageError,
       "--max-time: Please enter a number."},
      {"bad minimum time",
       {"--shot-table", "t", "--output", "o", "--min-time", "-0"},
       Action::kUsageError,
       "--min-time: Please enter a number."},
      {"the maximum time is checked first",
       {"--shot-table", "t", "--output", "o", "--min-time", "x", "--max-time", "y"},
       Action::kUsageError,
       "--max-time: Please enter a number."},
      {"channel not an integer",
       {"--shot-table", "t", "--output", "o", "--channel", "3.0"},
       Action::kUsageError,
       "--channel: Please enter an integer."},
      {"channel out of range",
       {"--shot-table", "t", "--output", "o", "--channel=5"},
       Action::kUsageError,
       "--channel: Please enter an integer between 0 and 4."},
      {"a clock offset limit of 0",
       {"--shot-table", "t", "--output", "o", "--max-clock-offset", "0"},
       Action::kUsageError,
       "--max-clock-offset: '0' is not a number of seconds above 0"},
      {"a clock offset limit that is no number",
       {"--shot-table", "t", "--output", "o", "--max-clock-offset=a day"},
       Action::kUsageError,
       "--max-clock-offset: 'a day' is not a number of seconds above 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BatchArguments parsed = ParseBatchArguments(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    // Help and version rows expect an empty problem, so the parser leaves it blank for them.
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

TEST(BatchUsage, MentionsEveryOption) {
  // "obscut-batch" is the program name handed to the usage text, as the process tests expect it on
  // --help.
  const std::string usage = BatchUsage("obscut-batch");
  // "  --  " carries blanks on both sides so that it matches only the entry for a lone '--', not
  // the start of every long option.
  for (const char* option : {"--shot-table", "--output", "--min-time", "--max-time", "--channel",
                             "--show-log", "--help", "--version", "--max-clock-offset", "  --  "}) {
    // Streaming the option names the one the usage text lacks.
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

// The build without libmseed (Windows) says in its help that it reads no miniSEED, where the
// others say how they write it.
TEST(BatchUsage, SaysWhetherThisBuildReadsMiniseed) {
  const std::string usage = BatchUsage("obscut-batch");
  const bool reads =
      usage.find("miniSEED files (told apart by their content)") != std::string::npos;
  const bool readsNone = usage.find("This build reads no miniSEED") != std::string::npos;
  // Exactly one of the two phrases must appear, and which one follows MiniseedSupported() for this
  // build.
  EXPECT_EQ(reads, MiniseedSupported()) << usage;
  EXPECT_EQ(readsNone, !MiniseedSupported()) << usage;
}

#ifndef _WIN32

// The exact standard output of a run that writes one trace, including the blank before the first
// newline. It is compared byte for byte.
constexpr char kSummary[] =
    "A total of 1 traces processed. \nYou may need to filter or debias before properly display "
    "some data.\n";

// Header lines of a shot table with no shot lines. The last line names the columns the shot lines
// that follow must have.
const std::string kShotTable =
    "Line 7 refraction shots\n"
    "45.5 -20.25\n"
    "1 2 3 4\n"
    "0.004\n"
    "1\n"
    "2\n"
    "shot day hour min sec y x range depth\n";

// A shot half a second into the recording below; its window of one second (--max-time 1)
// lies inside the data, so a run of it writes one trace.
const std::string kShotLine = "1 5 12 0 0.5 45.5 -20.25 4.35 1234.5\n";

// The recorder's ascii header. The expected messages below read its date as 1996-01-05T12:00:00;
// the same text with a lower-case "jan" is not recognised.
const std::string kAscii = "05 Jan 96 12:00:00 station 3";

// Three seconds at 100 samples per second from 12:00:00 on day 5.
std::vector<std::uint8_t> RecorderFileBytes() {
  // Only the ascii header is set; the other header fields keep their defaults.
  RecorderHeaderFields fields;
  fields.asciiHeader = kAscii;
  // 300 zero frames give the three seconds, ending at 12:00:03 as the "no shot inside the data"
  // message shows.
  return EncodeRecorderFile(fields, std::vector<SampleFrame>(300));
}

// The header dump the run writes to its log: two CRLFs, then the path run straight into the ascii
// text, then NULs filling it to 320 bytes. For kAscii's 28 characters that is 292 NULs.
std::string DumpBlock(const std::string& path) {
  return "\r\n\r\nDump of the ascii header for file " + path + kAscii +
         std::string(320 - kAscii.size(), '\0');
}

// The log of a run of kShotLine over the recorder file at `path`.
std::string LogOfOneShot(const std::string& path) {
  return DumpBlock(path) + "\r\nShot 1 is matched to " + path;
}

// Runs obscut-batch in `folder` with standard input empty and both output streams captured
// into files (so neither is a terminal), or standard error on a pseudo-terminal.
ProcessResult RunBatch(const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, bool errOnTerminal = false) {
  // RunProcess starts the program in `folder`. Relative names in `arguments` are therefore read
  // against that folder, not against the test's current folder.
  testing::ProcessRequest request;
  request.program = OBSCUT_BATCH_PATH;
  request.arguments = arguments;
  request.folder = folder;
  request.errOnTerminal = errOnTerminal;
  return RunProcess(request);
}

// The folder as the system names it when it is the current folder (symbolic links resolved).
std::string RealPath(const std::filesystem::path& folder) {
  // canonical needs the folder to exist and resolves every link. This matches the absolute names
  // the program builds from its current folder.
  return std::filesystem::canonical(folder).string();
}

// Each input a test writes is recorded with its bytes. TearDown then fails the test if any run
// changed one, so every test here also checks that inputs are left untouched.
class BatchProgramTest : public ::testing::Test {
 protected:
  // Returns the path so a test can write and name an input in one expression.
  std::string AddInput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(path, bytes);
    inputs_.push_back({path, bytes});
    return path;
  }
  // The text is copied character by character into bytes.
  std::string AddInput(const std::string& path, const std::string& text) {
    return AddInput(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  // Runs after each test body, so it compares inputs after all of that test's runs, failed ones
  // included.
  void TearDown() override {
    for (const auto& [path, bytes] : inputs_) {
      EXPECT_EQ(ReadBytes(path), bytes) << path << " was changed by the run";
    }
  }

  // Left protected so tests can build paths in it; inputs_ stays private so only AddInput adds to
  // it.
  ScratchDir scratch_;

 private:
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> inputs_;
};

TEST_F(BatchProgramTest, AFinishedRunExitsZeroWithTheSummaryOnStandardOutputOnly) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  const std::string table = AddInput(scratch_.File("shots.txt"), kShotTable + kShotLine);

  // With --max-time 1 the shot's window runs from 12:00:00.5 to 12:00:01.5, inside the three
  // seconds of data, so one trace is written.
  const ProcessResult result = RunBatch(
      {"--shot-table", table, "--output", scratch_.File("line1"), "--max-time", "1", recorder},
      scratch_.path());

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kSummary);
  // Standard error is captured into a file, not a terminal, so no progress line is expected on it.
  EXPECT_EQ(result.err, "");
  // The log lands in the output's folder under a fixed name, whatever the output is called.
  EXPECT_EQ(ReadText(scratch_.File(".tempOutAsciiInfo.txt")), LogOfOneShot(recorder));
}

// Regression: a run that read its whole table but wrote no trace (no shot line, no date, no
// shot inside the data) exited 0, as if it had converted the line. It fails, after the
// summary, naming each file and why.
TEST_F(BatchProgramTest, ARunThatWritesNoTraceExitsOneSayingWhy) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  RecorderHeaderFields noDate;
  // The lower-case month keeps this header's date from being recognised. With no frames, the file
  // has no data either.
  noDate.asciiHeader = "05 jan 96 12:00:00 station 3";
  const std::string undated =
      AddInput(scratch_.File("OBS00002.001"), EncodeRecorderFile(noDate, {}));
  const std::string header = AddInput(scratch_.File("header.txt"), kShotTable);
  // Both shots fall an hour after the data ends at 12:00:03, so neither lies inside any recorder's
  // data.
  const std::string late =
      AddInput(scratch_.File("late.txt"), kShotTable + "7 5 13 0 0.5 45.5 -20.25 4.35 1234.5\n" +
                                              "8 5 13 1 0.5 45.5 -20.25 4.35 1234.5\n");
  const std::string zeroSummary =
      "A total of 0 traces processed. \nYou may need to filter or debias before properly "
      "display some data.\n";
  // Each row gives the table, the recorder files in order, and the full standard error. Its lines
  // follow the order of the files, and the shot span comes last.
  const struct {
    const char* name;
    std::string table;
    std::vector<std::string> recorders;
    std::string err;
  } cases[] = {
      {"a shot table of its header alone",
       header,
       {recorder},
       "No trace was written:\n  the shot table " + header + " holds no shot lines\n"},
      {"no shot inside the data",
       late,
       {recorder, undated},
       "No trace was written:\n  " + recorder +
           ": no shot inside its data (1996-01-05T12:00:00.000Z to 1996-01-05T12:00:03.000Z)\n  " +
           undated + ": no date recognised in its header (\"05 jan 96 12:00:00\")\n" +
           "  the shots run from 1996-01-05T13:00:00.500Z (shot 7) to 1996-01-05T13:01:00.500Z "
           "(shot 8)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = {"--shot-table",         c.table,      "--output",
                                          scratch_.File("line1"), "--max-time", "1"};
    // Recorder files go after the options; the parser takes them in any position.
    arguments.insert(arguments.end(), c.recorders.begin(), c.recorders.end());
    const ProcessResult result = RunBatch(arguments, scratch_.path());
    EXPECT_EQ(result.exitCode, 1);
    // The summary is printed even though the run fails, and it comes before the reasons on
    // standard error.
    EXPECT_EQ(result.out, zeroSummary);
    EXPECT_EQ(result.err, c.err);
    // --check says so beforehand, and fails too.
    arguments.push_back("--check");
    const ProcessResult check = RunBatch(arguments, scratch_.path());
    EXPECT_EQ(check.exitCode, 1);
    // The check output must hold the same per-file lines as the run's error, under its own
    // heading. It is searched rather than compared because --check prints more around them.
    EXPECT_NE(check.out.find("The run would write no trace, and fail:" +
                             c.err.substr(std::string("No trace was written:").size())),
              std::string::npos)
        << check.out;
  }
}

// A stop message that gives no reason is followed by a line with the path and the system's
// reason; the message itself stays as users know it.
TEST_F(BatchProgramTest, AStoppedRunExitsOneWithTheMessageAndAnyReasonOnStandardError) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  // 300 zero bytes are too few to hold a recorder header. Listed before the good file, this file
  // stops the run at the header read.
  const std::string shortFile =
      AddInput(scratch_.File("OBS00002.001"), std::vector<std::uint8_t>(300, 0));
  // The table holds header lines only, since these runs stop before any shot is matched.
  const std::string table = AddInput(scratch_.File("shots.txt"), kShotTable);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {"no shot table",
       {"--shot-table", scratch_.File("none.txt"), "--output", scratch_.File("line1"), recorder},
       "Error opening shot table\n  " + scratch_.File("none.txt") +
           ": No such file or directory\n"},
      {"a short header",
       {"--shot-table", table, "--output", scratch_.File("line1"), shortFile, recorder},
       "File " + shortFile + " header read wrong\n"},
      {"the log cannot be created",
       {"--shot-table", table, "--output", scratch_.File("none/line1"), recorder},
       "Can not open a temporaty file to hold the ascii header\n  " +
           scratch_.File("none/.tempOutAsciiInfo.txt") + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = RunBatch(c.arguments, scratch_.path());
    EXPECT_EQ(result.exitCode, 1);
    // A stopped run prints no summary: standard output stays empty.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(BatchProgramTest, AMissingRecorderFileExitsOneNamingItsAbsolutePath) {
  const std::string table = AddInput(scratch_.File("shots.txt"), kShotTable);

  // The recorder name is relative and never created. The program makes it absolute against the
  // folder it runs in.
  const ProcessResult result =
      RunBatch({"--shot-table", table, "--output", "line1", "OBS00009.001"}, scratch_.path());

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  // The expected name is built from the resolved folder, because that is how the program sees its
  // current folder.
  EXPECT_EQ(result.err, RealPath(scratch_.path()) + "/OBS00009.001 was not found.\n");
}

TEST_F(BatchProgramTest, AWrongCommandLineExitsTwoBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    // Only the first line of standard error is checked; anything after it is left free.
    std::vector<std::string> arguments;
    std::string firstLine;
  } cases[] = {
      {"no argument", {}, "obscut-batch: --shot-table is required\n"},
      {"unknown option",
       {"--shot-table", "t", "--output", "o", "--fast"},
       "obscut-batch: unknown option --fast\n"},
      {"bad channel",
       {"--shot-table", "t", "--output", "o", "--channel", "9"},
       "obscut-batch: --channel: Please enter an integer between 0 and 4.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = RunBatch(c.arguments, scratch_.path());
    // Exit code 2 is kept for wrong command lines, apart from 1 for runs that fail.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, c.firstLine.size()), c.firstLine);
  }
  // No input was added, so the folder started empty. It must still be empty: not even the log was
  // created.
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
}

// Regression: an empty recorder-file argument (an empty shell variable, say) ended the program
// with an uncaught exception while the name was made absolute. It is now passed over like an
// empty name from the file dialog.
TEST_F(BatchProgramTest, PassesOverAnEmptyRecorderFileArgument) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  const std::string table = AddInput(scratch_.File("shots.txt"), kShotTable + kShotLine);

  // Empty arguments before and after the recorder are skipped. The run and its log are then the
  // same as with the recorder alone.
  const ProcessResult result = RunBatch({"--shot-table", table, "--output", scratch_.File("line1"),
                                         "--max-time", "1", "", recorder, ""},
                                        scratch_.path());

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kSummary);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadText(scratch_.File(".tempOutAsciiInfo.txt")), LogOfOneShot(recorder));
}

TEST_F(BatchProgramTest, NamesRecorderFilesByAbsoluteNormalPathsButKeepsTheOutputRelative) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  const std::string table = AddInput(scratch_.File("shots.txt"), kShotTable + kShotLine);
  std::filesystem::create_directory(scratch_.path() / "work");

  // The folder "a" does not exist, so "../a/.." can only be removed from the name by its text, not
  // by asking the system to resolve it.
  const ProcessResult result = RunBatch({"--shot-table", "../shots.txt", "--output", "line1",
                                         "--max-time", "1", "../a/../OBS00001.001"},
                                        scratch_.path() / "work");

  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The log names the recorder by the absolute, normalised path. It is written under "work"
  // because the relative output "line1" is kept and read against the run's folder.
  EXPECT_EQ(ReadText(scratch_.File("work/.tempOutAsciiInfo.txt")),
            LogOfOneShot(RealPath(scratch_.path()) + "/OBS00001.001"));
  EXPECT_FALSE(std::filesystem::exists(scratch_.File(".tempOutAsciiInfo.txt")));
}

TEST_F(BatchProgramTest, WritesPathsWithBlanksLettersAndPercentSignsLiterally) {
  // The folder name holds blanks, printf conversions such as %s and %n, and bytes outside ASCII. A
  // path passed anywhere as a format, or re-encoded, would show up changed in the output.
  const std::filesystem::path folder = scratch_.path() / "run 1 %s %n \xc3\x86r\xc3\xb8";
  std::filesystem::create_directory(folder);
  const std::string recorder = AddInput((folder / "OBS00001.001").string(), RecorderFileBytes());
  const std::string table = AddInput((folder / "shots %d.txt").string(), kShotTable + kShotLine);
  // Never written, so the second run stops at it.
  const std::string missing = (folder / "OBS%n%s.002").string();

  const ProcessResult finished =
      RunBatch({"--shot-table", table, "--output", (folder / "line %s").string(), "--max-time", "1",
                recorder},
               scratch_.path());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  EXPECT_EQ(finished.out, kSummary);
  EXPECT_EQ(ReadText((folder / ".tempOutAsciiInfo.txt").string()), LogOfOneShot(recorder));

  const ProcessResult stopped = RunBatch(
      {"--shot-table", table, "--output", (folder / "line %s").string(), recorder, missing},
      scratch_.path());
  EXPECT_EQ(stopped.exitCode, 1);
  // The missing name was given absolute, so it is reported exactly as given, percent signs and
  // all.
  EXPECT_EQ(stopped.err, missing + " was not found.\n");
}

TEST_F(BatchProgramTest, HelpAndVersionExitZeroOnStandardOutput) {
  const ProcessResult help = RunBatch({"--help"}, scratch_.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  // The help text printed is exactly what BatchUsage gives for the program's name.
  EXPECT_EQ(help.out, BatchUsage("obscut-batch"));
  for (const char* option : {"--shot-table", "--output", "--min-time", "--max-time", "--channel",
                             "--show-log", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }

  const ProcessResult version = RunBatch({"--version"}, scratch_.path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.err, "");
  // rfind with position 0 is a prefix test: the version line must begin with the program name and
  // a blank.
  EXPECT_EQ(version.out.rfind("obscut-batch ", 0), 0u) << version.out;
}

TEST_F(BatchProgramTest, KeepsAProgressLineOnStandardErrorOnlyWhenItIsATerminal) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  // A second shot at 12:31:15.5 lies outside the data. It adds a shot line to read but no trace,
  // so the summary still counts one.
  const std::string table =
      AddInput(scratch_.File("shots.txt"), kShotTable + kShotLine + "2 5 12 31 15.5 1 2 3 4\n");
  const std::vector<std::string> arguments = {
      "--shot-table", table, "--output", scratch_.File("line1"), "--max-time", "1", recorder};

  // The third argument puts standard error on a pseudo-terminal, while standard output stays
  // captured in a file.
  const ProcessResult onTerminal = RunBatch(arguments, scratch_.path(), true);
  EXPECT_EQ(onTerminal.exitCode, 0);
  EXPECT_EQ(onTerminal.out, kSummary);
  // The line is drawn over itself and cleared before the run ends.
  EXPECT_EQ(onTerminal.err.rfind("\rshot lines read: 1 (", 0), 0u) << onTerminal.err;
  // Each update begins with a carriage return so it overwrites the last. The final "\r\033[K"
  // returns to the start and erases the line with the ANSI erase-to-end-of-line sequence.
  EXPECT_TRUE(onTerminal.err.ends_with("% of the shot table)\r\033[K")) << onTerminal.err;

  const ProcessResult onFile = RunBatch(arguments, scratch_.path());
  // The same run with standard error captured in a file writes nothing there.
  EXPECT_EQ(onFile.err, "");
}

// An output name that is a symbolic link to a file of the user's gets a new file of its own;
// the file the link reached keeps every byte, whether the run finishes or stops.
TEST_F(BatchProgramTest, NeverWritesThroughALinkAtAnOutputName) {
  const std::string recorder = AddInput(scratch_.File("OBS00001.001"), RecorderFileBytes());
  const std::string shortFile =
      AddInput(scratch_.File("OBS00002.001"), std::vector<std::uint8_t>(300, 0));
  // Header lines only. The runs' exit codes are not checked here; only what happens to the linked
  // names matters.
  const std::string table = AddInput(scratch_.File("shots.txt"), kShotTable);
  const struct {
    const char* name;
    std::vector<std::string> linked;  // output names made links to files of the user's
    std::vector<std::string> recorders;
    // Only when this is set must the log name end up as a regular file of the run's own.
    bool logReplaced;  // a run that finishes
  } cases[] = {
      {"a SEG-Y file", {"out/line1ch1.sgy", "out/line1ch4.sgy"}, {recorder}, false},
      {"the log", {"out/.tempOutAsciiInfo.txt"}, {recorder}, true},
      {"every output, a run that stops",
       {"out/.tempOutAsciiInfo.txt", "out/line1ch1.sgy", "out/line1ch2.sgy"},
       {recorder, shortFile},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The output folder is rebuilt for each row so links from an earlier row cannot remain.
    // create_directories leaves "mine" as it is once it exists.
    std::filesystem::remove_all(scratch_.File("out"));
    std::filesystem::create_directories(scratch_.File("out"));
    std::filesystem::create_directories(scratch_.File("mine"));
    for (std::size_t i = 0; i < c.linked.size(); ++i) {
      // Each link gets its own target file, registered with AddInput so TearDown checks that its
      // bytes survive. A later row rewrites the same name with the same text.
      const std::string own = AddInput(scratch_.File("mine/thesis" + std::to_string(i) + ".tex"),
                                       "chapter " + std::to_string(i) + "\n");
      std::filesystem::create_symlink(own, scratch_.File(c.linked[i]));
    }
    // The output is relative, so the channel files and the log are made in "out" under the folder
    // the run uses.
    std::vector<std::string> arguments{"--shot-table", table, "--output", "out/line1"};
    arguments.insert(arguments.end(), c.recorders.begin(), c.recorders.end());
    const ProcessResult result = RunBatch(arguments, scratch_.path());
    for (const std::string& name : c.linked) {
      // Replaced by a file of the run's, or left as it was when the run stopped before it.
      const auto kind = std::filesystem::symlink_status(scratch_.File(name)).type();
      EXPECT_TRUE(kind == std::filesystem::file_type::regular ||
                  kind == std::filesystem::file_type::symlink)
          << name << ": " << result.err;
    }
    if (c.logReplaced) {
      // When the run gets as far as its log, the link at the log's name must be gone, replaced by
      // a new file.
      EXPECT_FALSE(std::filesystem::is_symlink(scratch_.File("out/.tempOutAsciiInfo.txt")))
          << result.err;
    }
  }
  // TearDown compares every file of the user's with its bytes before the runs.
}

#endif  // _WIN32

}  // namespace
}  // namespace obscut
