// One conversion run driven by a request and watched by a recording observer: the order of
// its steps, every way it ends, and the processing log it leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_handle.h"
#include "run/preflight.h"
#include "run/run_conversion.h"
#include "run/run_inputs.h"
#include "support/input_snapshot.h"
#include "support/recording_observer.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::RecordingObserver;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::WriteText;

// This is the summary text of a run that wrote no trace. The observer records it as "summary: "
// followed by this text.
constexpr char kSummary0[] =
    "A total of 0 traces processed. \nYou may need to filter or debias before properly display "
    "some data.";

// Makes `folder` the current folder for the life of the object.
class CurrentFolder {
 public:
  // The previous folder is saved before the change and restored by the destructor, so a test's
  // change never reaches the tests after it. Copying is deleted so that only one object restores.
  explicit CurrentFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// The table has seven header lines, the last one naming the columns. The "six header lines" case
// shows that a table without that line is refused while its header is read.
const std::string kShotTableHeader =
    "Line 7 refraction shots\n"
    "45.5 -20.25\n"
    "1 2 3 4\n"
    "0.004\n"
    "1\n"
    "2\n"
    "shot day hour min sec y x range depth\n";

std::string ShotLine(int number) {
  // Only the shot number varies, so lines for numbers 1 to 9 all have the same length, which the
  // progress test's byte counts rely on.
  return std::to_string(number) + " 5 12 30 15.5 45.6 -20.3 1200.0 3400.0\n";
}

// A 512-byte recorder file whose text header is `ascii` followed by zero bytes.
std::vector<std::uint8_t> RecorderFileBytes(const std::string& ascii) {
  // No frames are given, so the file holds only its header.
  RecorderHeaderFields fields;
  fields.asciiHeader = ascii;
  return EncodeRecorderFile(fields, {});
}

const std::string kPlainAscii = "05 Jan 96 12:00:00 station 3";

// The log's dump block of a file whose header is kPlainAscii: no line feed among its bytes.
std::string PlainDumpBlock(const std::string& path) {
  // The path is followed directly by the header text with no separator. The text is padded with
  // NUL bytes to the header's 320 bytes.
  return "\r\n\r\nDump of the ascii header for file " + path + kPlainAscii +
         std::string(320 - kPlainAscii.size(), '\0');
}

class RunConversionTest : public ::testing::Test {
 protected:
  // Writes an input file into the scratch folder; it is checked to be unchanged at the end.
  std::string AddInput(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The bytes are remembered so that TearDown can check the run left this input unchanged.
    const std::string path = scratch_.File(name);
    WriteBytes(path, bytes);
    inputs_[path] = bytes;
    return path;
  }
  std::string AddInput(const std::string& name, const std::string& text) {
    return AddInput(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  RunSettings SettingsWithTable(const std::string& shotTablePath) const {
    // The settings start from the presets. The output goes into the scratch folder, so the log,
    // which sits in the output's folder, is at LogPath().
    RunSettings settings = RunPresets();
    settings.shotTablePath = shotTablePath;
    settings.outputPath = scratch_.File("line1");
    return settings;
  }

  // The log has this fixed name in the output folder.
  std::string LogPath() const { return scratch_.File(".tempOutAsciiInfo.txt"); }

  // The test compares this listing with InputNames to show that a stopped run created no file.
  std::set<std::string> FilesInScratch() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::set<std::string> InputNames() const {
    std::set<std::string> names;
    for (const auto& [path, bytes] : inputs_) {
      names.insert(std::filesystem::path(path).filename().string());
    }
    return names;
  }

  void TearDown() override {
    for (const auto& [path, bytes] : inputs_) {
      // Each input registered with AddInput must read back byte for byte as it was written.
      EXPECT_EQ(ReadBytes(path), bytes) << path << " was changed by the run";
    }
  }

  // Runs `request_`, watched by `observer_`.
  RunOutcome Run() { return RunConversion(request_, observer_); }

  ScratchDir scratch_;
  RunRequest request_;
  RecordingObserver observer_;

 private:
  std::map<std::string, std::vector<std::uint8_t>> inputs_;
};

TEST_F(RunConversionTest, RunsStartFromThePresets) {
  const RunSettings presets = RunPresets();

  // The presets give a 0 to 60 window, channel 0 (all channels) and empty paths, so each test has
  // to set its own table and output.
  EXPECT_EQ(presets.maxTime, 60.0f);
  EXPECT_EQ(presets.minTime, 0.0f);
  EXPECT_EQ(presets.outputChannel, 0);
  EXPECT_EQ(presets.shotTablePath, "");
  EXPECT_EQ(presets.outputPath, "");
}

TEST_F(RunConversionTest, RefusesTheThousandthFileBeforeAnyFileIsOpened) {
  struct Case {
    const char* name;
    int files;
    int emptyNames;
    std::vector<std::string> expectedEvents;
  };
  // The paths do not exist: a run that opened any of them would end with a file error.
  const std::string first = "/nonexistent-obscut-folder/OBS00001.001";
  const std::string tooMany = "Maximum number of files selected is exceeded.";
  // The 999 and 1004-name cases are accepted, because the five empty names are not counted. The
  // 1000-file case stops with a message before any file error can occur.
  const Case cases[] = {
      {"999 files are accepted", 999, 0, {"file error: " + first + " was not found."}},
      {"empty names do not count", 999, 5, {"file error: " + first + " was not found."}},
      {"1000 files are refused", 1000, 0, {"message: " + tooMany}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunRequest request;
    // The names are pushed in descending order, yet the expected error names OBS00001. The run
    // therefore opens files by their number, not in the order given.
    for (int i = c.files; i >= 1; --i) {
      char name[64];
      std::snprintf(name, sizeof(name), "/nonexistent-obscut-folder/OBS%05d.001", i);
      request.recorderFiles.push_back(name);
      if (i <= c.emptyNames) {
        request.recorderFiles.push_back("");
      }
    }
    request.settings = SettingsWithTable(scratch_.File("shots.txt"));
    const CurrentFolder inside(scratch_.path());

    // A front end asks before it asks for the settings; the run asks again.
    const Status selection = CheckRecorderSelection(request.recorderFiles);
    // CheckRecorderSelection on its own gives the same verdict as the run.
    EXPECT_EQ(selection.ok(), c.files < 1000);
    EXPECT_EQ(selection.message(), c.files < 1000 ? "" : tooMany);

    RecordingObserver observer;
    EXPECT_EQ(RunConversion(request, observer), RunOutcome::kStopped);

    EXPECT_EQ(observer.events, c.expectedEvents);
    if (c.files == 1000) {
      // At 1000 files the run stops before it creates the log.
      EXPECT_FALSE(std::filesystem::exists(LogPath())) << "the log was created";
    }
    // The log is removed so that the next case starts without it.
    std::filesystem::remove(LogPath());
  }
}

TEST_F(RunConversionTest, SkipsEmptyNamesAmongTheRecorderFiles) {
  const std::string recorder = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  // Empty names around the file are skipped rather than failing as missing files.
  request_.recorderFiles = {"", recorder, ""};
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  // The log holds the dump of the one real file and nothing for the empty names.
  EXPECT_EQ(ReadText(LogPath()), PlainDumpBlock(recorder));
}

TEST_F(RunConversionTest, StopsWhenTheLogCannotBeCreatedBeforeAnyRecorderFileIsOpened) {
  const CurrentFolder inside(scratch_.path());
  request_.recorderFiles = {scratch_.File("OBS00001.001")};  // does not exist
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));
  // The output's folder does not exist, so the log cannot be created. Because the recorder file is
  // missing too, the stop message rather than a file error shows that no recorder file was opened.
  request_.settings.outputPath = scratch_.File("missing-folder/line1");

  EXPECT_EQ(Run(), RunOutcome::kStopped);

  EXPECT_EQ(observer_.events,
            (std::vector<std::string>{"message: Can not open a temporaty file to hold the "
                                      "ascii header"}));
  ASSERT_EQ(observer_.stops.size(), 1u);
  // The stop carries the system's reason after the path of the log it tried to create.
  EXPECT_EQ(observer_.stops[0].detail(),
            scratch_.File("missing-folder/.tempOutAsciiInfo.txt") + ": No such file or directory");
  // Nothing beyond the inputs is left in the scratch folder.
  EXPECT_EQ(FilesInScratch(), InputNames());
}

TEST_F(RunConversionTest, AShortHeaderStopsTheDumpPassWithTheDumpsOfTheFilesBeforeIt) {
  const std::string first = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  const std::string second = AddInput("OBS00002.001", RecorderFileBytes(kPlainAscii));
  // At 300 bytes, this file is shorter than the 512-byte files written by RecorderFileBytes.
  const std::string shortFile =
      AddInput("OBS00003.001", std::vector<std::uint8_t>(300, std::uint8_t{'x'}));
  // The files are given out of order. Taken by file number, OBS00001 and OBS00002 are dumped
  // before OBS00003 stops the pass.
  request_.recorderFiles = {shortFile, second, first};
  // The shot table is never reached: a missing one would give a message of its own.
  request_.settings = SettingsWithTable(scratch_.File("no-such-shot-table.txt"));

  EXPECT_EQ(Run(), RunOutcome::kStopped);

  EXPECT_EQ(observer_.events,
            (std::vector<std::string>{"message: File " + shortFile + " header read wrong"}));
  // The two dumps written before the stop stay in the log.
  EXPECT_EQ(ReadText(LogPath()), PlainDumpBlock(first) + PlainDumpBlock(second));
}

TEST_F(RunConversionTest, StopsOnAShotTableThatCannotBeReadLeavingTheLogWithItsDump) {
  struct Case {
    const char* name;
    std::optional<std::string> table;  // nothing: no such file
    bool tableIsFolder;
    int shotLinesBeforeStop;
    const char* message;
    const char* reason;  // the system's reason after the path; nothing when none is given
  };
  std::string fourShotsThenBad = kShotTableHeader;
  for (int shot = 1; shot <= 4; ++shot) {
    fourShotsThenBad += ShotLine(shot);
  }
  fourShotsThenBad += "x5 5 12 30 15.5 45.6 -20.3 1200.0 3400.0\n" + ShotLine(6);
  // The header is cut off before the column-title line, which leaves six lines.
  const std::string sixLines = kShotTableHeader.substr(0, kShotTableHeader.rfind("shot day"));
  const Case cases[] = {
      {"no shot table", std::nullopt, false, 0, "Error opening shot table",
       "No such file or directory"},
      {"a folder for a shot table", std::nullopt, true, 0, "Error opening shot table",
       "Is a directory"},
      {"six header lines", sixLines, false, 0, "Error reading header lines of shot table", nullptr},
      {"an empty shot table", "", false, 0, "Error reading header lines of shot table", nullptr},
      {"the fifth shot line bad", fourShotsThenBad, false, 4, "Error in shot table", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own scratch folder, so no log or table carries over from one case to the
    // next.
    ScratchDir scratch;
    const std::string recorder = scratch.File("OBS00001.001");
    WriteBytes(recorder, RecorderFileBytes(kPlainAscii));
    std::string table = scratch.File("shots.txt");
    if (c.table) {
      WriteText(table, *c.table);
    }
    if (c.tableIsFolder) {
      // The table path names a folder; opening it fails with the system's "Is a directory".
      table = scratch.path().string();
    }
    RunRequest request;
    request.recorderFiles = {recorder};
    request.settings = RunPresets();
    request.settings.shotTablePath = table;
    request.settings.outputPath = scratch.File("line1");
    // The recorder file and the table must both be unchanged after the run.
    const testing::InputSnapshot inputs({recorder, table});
    RecordingObserver observer;

    EXPECT_EQ(RunConversion(request, observer), RunOutcome::kStopped);

    inputs.ExpectUnchanged();

    std::vector<std::string> expected;
    for (int shot = 1; shot <= c.shotLinesBeforeStop; ++shot) {
      expected.push_back("progress " + std::to_string(shot));
    }
    expected.push_back(std::string("message: ") + c.message);
    EXPECT_EQ(observer.events, expected);
    ASSERT_EQ(observer.stops.size(), 1u);
    // Open failures carry the path and the system's reason. Read failures carry an empty detail.
    EXPECT_EQ(observer.stops[0].detail(), c.reason ? table + ": " + c.reason : "");
    // Every shot-table stop leaves the dump in the log, because the header pass runs before the
    // table is read.
    EXPECT_EQ(ReadText(scratch.File(".tempOutAsciiInfo.txt")), PlainDumpBlock(recorder));
  }
}

TEST_F(RunConversionTest, ASevenLineShotTableFinishesWithTheSummaryAndTheClosedLog) {
  const std::string recorder = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  request_.recorderFiles = {recorder};
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));
  // The observer reads the log at the moment the run reports its end, which shows the log has been
  // written and closed by then.
  observer_.fileToInspect = LogPath();

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  // With no shot lines the only event is the summary, with zero traces.
  EXPECT_EQ(observer_.events, (std::vector<std::string>{std::string("summary: ") + kSummary0}));
  ASSERT_TRUE(observer_.summary.has_value());
  EXPECT_EQ(observer_.summary->logPath, LogPath());
  EXPECT_EQ(observer_.summary->traceCount, 0u);
  EXPECT_EQ(observer_.summary->shotLines, 0);
  // The log is complete on disk by the time the run reports its end.
  EXPECT_EQ(observer_.inspectedOnFinish, PlainDumpBlock(recorder));
}

TEST_F(RunConversionTest, AMissingRecorderFileIsAFileErrorThatLeavesTheLogClosedOnDisk) {
  const std::string present = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  const std::string missing = scratch_.File("OBS00002.001");
  // The missing file is numbered 2, so the present file's dump is written first. The error
  // follows, and the observer already finds that dump on disk.
  request_.recorderFiles = {missing, present};
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));
  observer_.fileToInspect = LogPath();

  EXPECT_EQ(Run(), RunOutcome::kStopped);

  EXPECT_EQ(observer_.events,
            (std::vector<std::string>{"file error: " + missing + " was not found."}));
  EXPECT_EQ(observer_.inspectedOnFileError, PlainDumpBlock(present));
  EXPECT_EQ(ReadText(LogPath()), PlainDumpBlock(present));
}

TEST_F(RunConversionTest, AFileErrorReachesTheObserverWithItsPathAndCause) {
  const std::string missing = scratch_.File("OBS00002.001");
  request_.recorderFiles = {missing};
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));

  EXPECT_EQ(Run(), RunOutcome::kStopped);

  // The error reaches the observer as a FileError with its path and a not-found cause, as one
  // event only.
  ASSERT_TRUE(observer_.fileError.has_value());
  EXPECT_EQ(observer_.fileError->path(), missing);
  EXPECT_EQ(observer_.fileError->cause(), FileError::Cause::kNotFound);
  EXPECT_EQ(observer_.events.size(), 1u);
}

TEST_F(RunConversionTest,
       WritesTheDumpsInFileNumberOrderWithEveryLineFeedAsCarriageReturnLineFeed) {
  // Header 1: NUL bytes, a line feed, a carriage return with line feed, a byte above 127, and
  // a last byte that is not zero, so that all 320 bytes must be copied.
  std::string ascii1 = "05 Jan 96 12:00:00";
  // Up to " end" the header has 18 + 2 + 16 + 4 = 40 bytes. 279 NULs and "Z" bring it to 320, so a
  // copy that stopped at the first NUL or early would lose the "Z".
  ascii1 += std::string(2, '\0');
  ascii1 += "line A\nline B\r\n\xff";
  ascii1 += " end";
  ASSERT_EQ(ascii1.size(), 40u);
  ascii1 += std::string(279, '\0') + "Z";
  const std::string ascii2 = "06 Jan 96 00:00:00\nsecond\n";

  // Given in reverse order; the file numbers put OBS00001 first.
  const std::string file2 = AddInput("OBS00002.001", RecorderFileBytes(ascii2));
  const std::string file1 = AddInput("OBS00001.001", RecorderFileBytes(ascii1));
  request_.recorderFiles = {file2, file1};
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  std::string expected = "\r\n\r\nDump of the ascii header for file " + file1;
  expected += "05 Jan 96 12:00:00";
  expected += std::string(2, '\0');
  // Every line feed becomes a carriage return plus line feed, even one already after a carriage
  // return, which gives "\r\r\n". NUL bytes and the byte 0xff are copied unchanged.
  expected += "line A\r\nline B\r\r\n\xff";
  expected += " end";
  expected += std::string(279, '\0') + "Z";
  expected += "\r\n\r\nDump of the ascii header for file " + file2;
  // The 26-byte text has two line feeds and so grows to 28 bytes in the log. The padding is still
  // 320 - 26 = 294 NULs, counted from the header's own bytes.
  expected += "06 Jan 96 00:00:00\r\nsecond\r\n";
  expected += std::string(294, '\0');
  EXPECT_EQ(ReadText(LogPath()), expected);
}

TEST_F(RunConversionTest, ARunWithoutRecorderFilesLeavesAnEmptyLogAndStillFinishes) {
  // No recorder files are given, but the table holds one shot line.
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader + ShotLine(17)));

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  // The one shot line is reported and counted as a shot without a trace. The log exists but is
  // empty.
  EXPECT_EQ(observer_.events,
            (std::vector<std::string>{"progress 1", std::string("summary: ") + kSummary0}));
  ASSERT_TRUE(observer_.summary.has_value());
  EXPECT_EQ(observer_.summary->logPath, LogPath());
  EXPECT_EQ(observer_.summary->shotLines, 1);
  EXPECT_EQ(observer_.summary->shotsWithoutTrace, 1);
  EXPECT_EQ(ReadBytes(LogPath()).size(), 0u);
}

TEST_F(RunConversionTest, EmptiesTheLogOfAnEarlierRun) {
  // A log left by an earlier run is emptied at the start, not appended to.
  WriteText(LogPath(), "the log of an earlier run\r\n");
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  EXPECT_EQ(ReadBytes(LogPath()).size(), 0u);
}

TEST_F(RunConversionTest, ARelativeOutputPathWithoutFolderPutsTheLogInTheCurrentFolder) {
  const std::string recorder = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  ScratchDir elsewhere;
  // The current folder is a different one from the scratch folder. A bare "line1" output therefore
  // puts the log, under its relative name, in that folder and not in the scratch folder.
  const CurrentFolder inside(elsewhere.path());
  request_.recorderFiles = {recorder};
  request_.settings = SettingsWithTable(AddInput("shots.txt", kShotTableHeader));
  request_.settings.outputPath = "line1";

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  EXPECT_EQ(observer_.events, (std::vector<std::string>{std::string("summary: ") + kSummary0}));
  ASSERT_TRUE(observer_.summary.has_value());
  EXPECT_EQ(observer_.summary->logPath, ".tempOutAsciiInfo.txt");
  EXPECT_EQ(ReadText(elsewhere.File(".tempOutAsciiInfo.txt")), PlainDumpBlock(recorder));
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(RunConversionTest, ReportsProgressOnceForEveryShotLineRead) {
  // A line of nothing but white space holds no shot; the last line has no line end.
  const std::string table =
      kShotTableHeader + ShotLine(1) + " \t \n" + ShotLine(2) + "3 5 12 30 15.5 1 2 3 4";
  const std::string tablePath = AddInput("shots.txt", table);
  request_.settings = SettingsWithTable(tablePath);

  EXPECT_EQ(Run(), RunOutcome::kFinished);

  ASSERT_EQ(observer_.progress.size(), 3u);
  const auto header = static_cast<std::int64_t>(kShotTableHeader.size());
  const auto line = static_cast<std::int64_t>(ShotLine(1).size());
  const std::int64_t expectedBytesRead[] = {header + line, header + line + 4 + line,
                                            static_cast<std::int64_t>(table.size())};
  for (std::size_t i = 0; i < observer_.progress.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(observer_.progress[i].shotLinesRead, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(observer_.progress[i].shotTableBytesRead, expectedBytesRead[i]);
    EXPECT_EQ(observer_.progress[i].shotTableLength, static_cast<std::int64_t>(table.size()));
  }
  // The events run progress 1 to 3, then the summary.
  EXPECT_EQ(observer_.events[0], "progress 1");
  EXPECT_EQ(observer_.events[2], "progress 3");
  EXPECT_EQ(observer_.events[3], std::string("summary: ") + kSummary0);
}

TEST_F(RunConversionTest, AStopRequestEndsTheRunBeforeTheNextShotLine) {
  const std::string table = kShotTableHeader + ShotLine(1) + ShotLine(2) + ShotLine(3);
  request_.settings = SettingsWithTable(AddInput("shots.txt", table));
  // The third progress is never reported, and the run ends with the interruption message.
  observer_.stopAtRequest = 3;

  EXPECT_EQ(Run(), RunOutcome::kStopped);

  EXPECT_EQ(observer_.events,
            (std::vector<std::string>{"progress 1", "progress 2",
                                      "message: The conversion was interrupted"}));
}

// Regression: two runs into one folder wrote into one log at once. While a run holds the log,
// a second run into the folder, however it names the folder, stops before it writes anything;
// the preflight says the same.
TEST_F(RunConversionTest, ASecondRunIntoAFolderWhoseLogIsHeldStopsBeforeWritingAnything) {
  const std::string recorder = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  const std::string table = AddInput("shots.txt", kShotTableHeader + ShotLine(1));
  std::filesystem::create_directory(scratch_.File("sub"));
#ifndef _WIN32  // a link to a folder needs a privilege on Windows
  // The alias names the scratch folder by another path, which the last case uses.
  std::filesystem::create_directory_symlink(scratch_.path(), scratch_.File("alias"));
#endif
  const std::string heldLog = "the log of the run that holds the folder\r\n";
  int error = 0;
  // Holding the log open and locked stands for a run in progress; on failure, error receives the
  // cause.
  FileHandle holder = OpenLockedForRewrite(LogPath(), error);
  ASSERT_TRUE(holder) << error;
  // fputs returns EOF on failure and a non-negative value otherwise.
  ASSERT_GE(std::fputs(heldLog.c_str(), holder.get()), 0);  // any value but EOF
  ASSERT_EQ(std::fflush(holder.get()), 0);

  const struct {
    const char* name;
    std::string outputPath;
    std::string folderNamed;
  } cases[] = {
      {"the same output path", scratch_.File("line1"), scratch_.path().string()},
      {"another output name", scratch_.File("line2.sgy"), scratch_.path().string()},
      {"the folder spelled with ..", scratch_.File("sub/../line1"), scratch_.path().string()},
#ifndef _WIN32
      {"the folder through a link", scratch_.File("alias/line1"), scratch_.File("alias")},
#endif
  };
  const std::set<std::string> before = FilesInScratch();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunRequest request;
    request.recorderFiles = {recorder};
    request.settings = SettingsWithTable(table);
    request.settings.outputPath = c.outputPath;
    // The message names the folder as the path gives it: the ".." spelling comes out as the
    // scratch folder, while the link keeps its own name.
    const std::string inUse = "Output folder " + c.folderNamed + " is in use by another conversion";

    // The preflight reports the same stop without running.
    EXPECT_EQ(RunPreflight(request).stopMessage, inUse);
    RecordingObserver observer;
    EXPECT_EQ(RunConversion(request, observer), RunOutcome::kStopped);

    EXPECT_EQ(observer.events, std::vector<std::string>{"message: " + inUse});
    ASSERT_EQ(observer.stops.size(), 1u);
    EXPECT_EQ(observer.stops[0].detail(), "");  // the message gives the reason
    // No file was created and the held log was not touched, so the second run wrote nothing.
    EXPECT_EQ(FilesInScratch(), before);
    EXPECT_EQ(ReadText(LogPath()), heldLog);
  }

  // Once the first run lets go, the folder takes a run again.
  holder.reset();
  request_.recorderFiles = {recorder};
  request_.settings = SettingsWithTable(table);
  EXPECT_EQ(Run(), RunOutcome::kFinished);
  EXPECT_EQ(ReadText(LogPath()), PlainDumpBlock(recorder));
}

// Regression: a channel above 4 raised std::out_of_range out of the run. It is a stop like
// any other, before any output file is created, and the preflight names it alike.
TEST_F(RunConversionTest, AnOutputChannelAbove4StopsTheRunWithAMessage) {
  const std::string recorder = AddInput("OBS00001.001", RecorderFileBytes(kPlainAscii));
  const std::string table = AddInput("shots.txt", kShotTableHeader + ShotLine(1));
  const struct {
    int channel;
    const char* message;
  } cases[] = {
      {5, "Output channel 5 is not one of 1 to 4 (or 0 for all four)"},
      {6, "Output channel 6 is not one of 1 to 4 (or 0 for all four)"},
      {2147483647, "Output channel 2147483647 is not one of 1 to 4 (or 0 for all four)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    RunRequest request;
    request.recorderFiles = {recorder};
    request.settings = SettingsWithTable(table);
    request.settings.outputChannel = c.channel;

    EXPECT_EQ(RunPreflight(request).stopMessage, c.message);
    RecordingObserver observer;
    RunOutcome outcome = RunOutcome::kFinished;
    // The run must return a stop, not throw.
    EXPECT_NO_THROW(outcome = RunConversion(request, observer));

    EXPECT_EQ(outcome, RunOutcome::kStopped);
    EXPECT_EQ(observer.events, std::vector<std::string>{std::string("message: ") + c.message});
    // The log holds the header dump, as for any stop after the header pass; no output file.
    EXPECT_EQ(ReadText(LogPath()), PlainDumpBlock(recorder));
    std::set<std::string> expected = InputNames();
    expected.insert(".tempOutAsciiInfo.txt");
    // The only file added to the folder is the log; no output file is created.
    EXPECT_EQ(FilesInScratch(), expected);
  }
}

}  // namespace
}  // namespace obscut
