// What a survey run may touch and what it may not: recorder files behind links, the user's
// files and picks in a job folder, a finished result while it is redone, and job records that
// stay true when the survey folder moves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "survey/conversion_stamp.h"
#include "survey/survey_fixture.h"

namespace obscut {
namespace {

using namespace survey_test;

using Contents = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Moves the file's modification time one second on while leaving its size and bytes alone, so
// status can name a change of modification time alone.
void Touch(const fs::path& file) {
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
}

// Changes only the first occurrence; when `from` is missing, the assertion fails and returns
// before anything is written.
void Replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = ReadText(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  text.replace(at, from.size(), to);
  WriteText(path, text);
}

// The user's work in a job folder: picks of the first channel (as obscut-view saves them, on
// the conversion as it is now), a tx.in, notes and a folder of exports.
void AddUserFiles(const fs::path& job) {
  // The picks file starts with the conversion stamp of the job's first-channel SEG-Y as it is now,
  // so the picks date from the current conversion.
  const std::string segy = (job / "P1_OBS07ch1.sgy").string();
  WriteText((job / "P1_OBS07ch1.picks.csv").string(),
            ConversionStampLine(segy) +
                "\nshot,offset_km,time_s,uncertainty_s,phase\n1,-2.500,3.250,0.050,1\n");
  WriteText((job / "tx.in").string(), "  0.000  0.000  0.000  0\n");
  WriteText((job / "notes.txt").string(), "clipped traces near shot 12\n");
  fs::create_directories(job / "exports");
  WriteText((job / "exports/section.png").string(), "not really a picture");
}

// The user's files of `job`, by path relative to it, with their bytes.
Contents UserFiles(const fs::path& job) {
  Contents all = FolderContents(job);
  // Drops what the job itself writes (SEG-Y files, job.json and the conversion log), leaving the
  // four files AddUserFiles made: the picks, tx.in, notes.txt and exports/section.png.
  std::erase_if(all, [](const auto& file) {
    return file.first.ends_with(".sgy") || file.first == "job.json" ||
           file.first == ".tempOutAsciiInfo.txt";
  });
  return all;
}

TEST(SurveyFoldersTest, RecorderFilesSurviveAnyFolderOfTheOutputLinkedOntoThem) {
  struct Case {
    const char* name;
    std::string output;  // the survey's output setting
    // Makes the link, in the survey's folder.
    std::function<void(const fs::path&)> link;
    const char* message;
  };
  // Each case links the output folder, or a folder or file the run would write inside it, onto the
  // recorder files or a shot table; every command must refuse it.
  const std::vector<Case> cases{
      {"line folder linked to the recorder root", "out",
       [](const fs::path& d) {
         fs::create_directories(d / "out");
         fs::create_directory_symlink("../raw", d / "out/P1");
       },
       "is inside the recorder folder"},
      {"station folder linked to its recorder folder", "out",
       [](const fs::path& d) {
         fs::create_directories(d / "out/P1");
         fs::create_directory_symlink("../../raw/OBS07", d / "out/P1/OBS07");
       },
       "has a link at"},
      {"station folder linked through a line folder link", "./out/../out/",
       [](const fs::path& d) {
         // Here the output is spelled with ./ and .., and it reaches raw through two links,
         // elsewhere/P2 holding an absolute target.
         fs::create_directories(d / "elsewhere");
         fs::create_directory_symlink(d / "raw", d / "elsewhere/P2");
         fs::create_directories(d / "out");
         fs::create_directory_symlink("../elsewhere/P2", d / "out/P2");
       },
       "is inside the recorder folder"},
      {"partial folder linked to a recorder folder", "out",
       [](const fs::path& d) {
         fs::create_directories(d / "out/P1");
         fs::create_directory_symlink("../../raw/OBS08", d / "out/P1/OBS08.partial");
       },
       "has a link at"},
      {"output folder linked to a recorder folder", "out",
       [](const fs::path& d) { fs::create_directory_symlink("raw/OBS07", d / "out"); },
       "is inside the recorder folder"},
      {"output spelled absolute, linked to a recorder folder", "",
       [](const fs::path& d) { fs::create_directory_symlink(d / "raw/OBS08", d / "linked"); },
       "is inside the recorder folder"},
      {"lock file linked to a shot table", "out",
       [](const fs::path& d) {
         fs::create_directories(d / "out/P1");
         fs::create_symlink("../../shots/P1/OBS07.txt", d / "out/P1/.OBS07.lock");
       },
       "has a link at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string survey = MakeSmallSurvey(dir);
    // An empty output setting stands for the absolute path of dir/linked, which that case links
    // onto raw/OBS08.
    const std::string output = c.output.empty() ? dir.File("linked") : c.output;
    Replace(survey, "output = \"out\"", "output = \"" + output + "\"");
    c.link(dir.path());
    const Contents raw = FolderContents(dir.path() / "raw");
    const Contents shots = FolderContents(dir.path() / "shots");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"check", survey},
                                                      {"run", survey},
                                                      {"run", survey, "--force"},
                                                      {"status", survey}}) {
      const ProcessResult refused = RunSurvey(arguments, dir.path());
      EXPECT_EQ(refused.exitCode, 2) << arguments[0] << "\n" << refused.err;
      EXPECT_NE(refused.err.find(survey + ":2:10: "), std::string::npos) << refused.err;
      EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    }
    // The recorder files and shot tables must be byte for byte as they were, after all four
    // commands, --force included.
    EXPECT_EQ(FolderContents(dir.path() / "raw"), raw);
    EXPECT_EQ(FolderContents(dir.path() / "shots"), shots);
  }
}

TEST(SurveyFoldersTest, APartialFolderIsClearedByNameAndNeverWhole) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  // A killed run's files, and a file the user put there.
  const fs::path partial = dir.path() / "out/P1/OBS07.partial";
  fs::create_directories(partial);
  WriteText((partial / "P1_OBS07ch1.sgy").string(), "half a file");
  WriteText((partial / ".tempOutAsciiInfo.txt").string(), "half a log");
  // keep.txt is a name the job never writes, which makes the job refuse to clear the folder.
  WriteText((partial / "keep.txt").string(), "mine");
  const ProcessResult run = RunSurvey({"run", survey}, dir.path());
  // Exit status 1: this job fails while the other jobs still finish, as OBS08's SEG-Y shows.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("P1/OBS07 failed: The folder " + partial.string() +
                         " holds files the job did not write (keep.txt)"),
            std::string::npos)
      << run.err;
  // The user's file stays and the job's own file is gone, so the folder was cleared file by file
  // and not deleted.
  EXPECT_EQ(ReadText((partial / "keep.txt").string()), "mine");
  EXPECT_FALSE(fs::exists(partial / "P1_OBS07ch1.sgy"));
  EXPECT_TRUE(fs::exists(dir.path() / "out/P1/OBS08/P1_OBS08ch1.sgy"));

  // Once the user's file is gone, the job runs.
  fs::remove(partial / "keep.txt");
  EXPECT_EQ(RunSurvey({"run", survey}, dir.path()).exitCode, 0);
  // The finished run leaves no .partial folder behind.
  EXPECT_FALSE(fs::exists(partial));
}

TEST(SurveyFoldersTest, UserFilesAndPicksSurviveEveryRunAndRedoAndNeverMakeAJobStale) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // after "run", survey
    std::function<void(const ScratchDir&, const std::string& survey)> change;
    const char* stale;  // what status says made the job stale; empty: it stays done
  };
  const std::vector<Case> cases{
      {"a plain run", {}, [](const ScratchDir&, const std::string&) {}, ""},
      {"--force", {"--force"}, [](const ScratchDir&, const std::string&) {}, ""},
      {"a changed input",
       {},
       [](const ScratchDir& d, const std::string&) { Touch(d.path() / "raw/OBS07/OBS00002.001"); },
       "raw/OBS07/OBS00002.001 changed (modification time)"},
      {"a changed setting",
       {},
       [](const ScratchDir&, const std::string& survey) {
         // max_time is a setting of every job, so this edit of the survey file makes the job
         // stale.
         Replace(survey, "max_time = 20", "max_time = 21");
       },
       "max_time 20 \u2192 21"},
      {"a new program version",
       {},
       [](const ScratchDir& d, const std::string&) {
         // OBSCUT_VERSION is a string literal joined to the quoted text, so this rewrites the
         // version the job recorded to 0.0.1, which differs from the program's.
         Replace(d.File("out/P1/OBS07/job.json"), "\"version\": \"" OBSCUT_VERSION "\"",
                 "\"version\": \"0.0.1\"");
       },
       "program version 0.0.1 \u2192 " OBSCUT_VERSION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string survey = MakeSmallSurvey(dir);
    // The first run must finish every job before user files are added and a baseline status is
    // taken.
    ASSERT_EQ(RunSurvey({"run", survey, "-j", "2"}, dir.path()).exitCode, 0);
    const fs::path job = dir.path() / "out/P1/OBS07";
    AddUserFiles(job);
    const Contents mine = UserFiles(job);
    ASSERT_EQ(mine.size(), 4u);
    ProcessResult status = RunSurvey({"status", survey}, dir.path());
    EXPECT_EQ(status.exitCode, 0) << status.out;

    c.change(dir, survey);
    status = RunSurvey({"status", survey}, dir.path());
    // *c.stale tests for a non-empty reason: the plain run and --force change nothing, so there is
    // no stale line to look for.
    if (*c.stale != '\0') {
      EXPECT_NE(status.out.find("P1/OBS07  stale"), std::string::npos) << status.out;
      EXPECT_NE(status.out.find(c.stale), std::string::npos) << status.out;
    }
    std::vector<std::string> arguments{"run", survey};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult run = RunSurvey(arguments, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // User files are compared byte for byte, so a run or redo that rewrote, moved or removed any
    // of them fails here.
    EXPECT_EQ(UserFiles(job), mine);

    // Redone or not, the job is done, and says whether its picks are older than its traces.
    const bool redone = run.err.find("nothing to run") == std::string::npos;
    // Redone exactly when forced or stale: a plain run gives 0 + 0, false; --force gives 1 + 0,
    // true; a changed setting gives 0 plus its reason's length, true.
    EXPECT_EQ(redone, c.arguments.size() + std::strlen(c.stale) > 0) << run.err;
    status = RunSurvey({"status", survey}, dir.path());
    EXPECT_EQ(status.exitCode, 0) << status.out;
    EXPECT_NE(status.out.find("P1/OBS07  done"), std::string::npos) << status.out;
    // The picks warning appears exactly when the job was redone, because only then are the picks
    // older than the traces.
    EXPECT_EQ(status.out.find("picks made before the last redo: P1_OBS07ch1.picks.csv") !=
                  std::string::npos,
              redone)
        << status.out;
    EXPECT_FALSE(fs::exists(dir.path() / "out/P1/OBS07.partial"));
  }
}

TEST(SurveyFoldersTest, ARedoThatDoesNotFinishLeavesTheDoneFolderAsItWas) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  ASSERT_EQ(RunSurvey({"run", survey, "-j", "2"}, dir.path()).exitCode, 0);
  const fs::path job = dir.path() / "out/P2/OBS08";
  // User files go into a different job, P1/OBS07, whose forced redo is killed below.
  AddUserFiles(dir.path() / "out/P1/OBS07");
  const Contents done = FolderContents(job);

  // A shot table spoilt after the job was done: the redo stops at the bad line.
  std::ofstream(dir.File("shots/P2/OBS08.txt"), std::ios::app) << "  not a shot line\n";
  ProcessResult run = RunSurvey({"run", survey}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("P2/OBS08 stopped: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("this redo is kept in " + job.string() + ".stopped"), std::string::npos)
      << run.err;
  // The done folder equals its snapshot byte for byte: the redo's output went to OBS08.stopped
  // instead.
  EXPECT_EQ(FolderContents(job), done);
  const fs::path aside = job.string() + ".stopped";
  // The aside folder holds the redo's record, with outcome stopped, and its conversion log.
  EXPECT_NE(ReadText((aside / "job.json").string()).find("\"outcome\": \"stopped\""),
            std::string::npos);
  EXPECT_TRUE(fs::exists(aside / ".tempOutAsciiInfo.txt"));
  EXPECT_FALSE(fs::exists(job.string() + ".partial"));
  ProcessResult status = RunSurvey({"status", survey}, dir.path());
  EXPECT_NE(status.out.find("P2/OBS08  stale"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("the last redo stopped (OBS08.stopped)"), std::string::npos)
      << status.out;

  // A forced redo of a done job killed at any moment: the done folder is whole, the old one or
  // a new one, and the next run finishes the job.
  const fs::path other = dir.path() / "out/P1/OBS07";
  const Contents before = FolderContents(other);
  const Contents mine = UserFiles(other);
  {
    StartedSurvey started({"run", survey, "--only", "P1/OBS07", "--force"}, dir.path());
    // Polls every millisecond until the redo's first SEG-Y appears in the partial folder, so the
    // kill falls while the redo is under way; if the run ends first, the loop ends too.
    while (started.Running() && !fs::exists(other.string() + ".partial/P1_OBS07ch1.sgy")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    started.Kill();
  }
  if (const Contents after = FolderContents(other); after != before) {
    // Too late to interrupt: the redo had finished, and its folder is whole.
    Contents jobFiles = after;
    // Only the SEG-Y files are counted, because the user's files and job.json are there whether
    // the redo finished or not.
    std::erase_if(jobFiles, [](const auto& file) { return !file.first.ends_with(".sgy"); });
    EXPECT_EQ(jobFiles.size(), 4u);
  }
  status = RunSurvey({"status", survey, "--only", "P1"}, dir.path());
  EXPECT_EQ(status.exitCode, 0) << status.out;
  // The next run of line P1 finishes whatever the kill left, removes the partial folder and keeps
  // the user's files.
  run = RunSurvey({"run", survey, "--only", "P1"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(other.string() + ".partial"));
  EXPECT_EQ(UserFiles(other), mine);
}

// Regression: a shot table cut down to its header turned a finished job into a finished job
// of no trace, exit status 0, with nothing kept aside. A run that writes no trace has failed:
// the redo goes aside as a stopped one does, and the finished folder stays.
TEST(SurveyFoldersTest, ARedoThatWouldWriteNoTraceLeavesTheDoneFolderAsItWas) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  ASSERT_EQ(RunSurvey({"run", survey, "-j", "2"}, dir.path()).exitCode, 0);
  const fs::path job = dir.path() / "out/P2/OBS08";
  const Contents done = FolderContents(job);

  const std::string table = dir.File("shots/P2/OBS08.txt");
  std::string header;
  {
    std::ifstream in(table);
    std::string line;
    // Keeps only the table's first seven lines, its header, so the table holds no shot lines at
    // all.
    for (int i = 0; i < 7 && std::getline(in, line); ++i) {
      header += line + "\n";
    }
  }
  std::ofstream(table, std::ios::trunc) << header;
  const ProcessResult check = RunSurvey({"check", survey, "--only", "P2/OBS08"}, dir.path());
  // check exits 1 and names the empty table on standard output.
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(
      check.out.find("would write no trace: the shot table " + table + " holds no shot lines"),
      std::string::npos)
      << check.out;

  const ProcessResult run = RunSurvey({"run", survey}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("P2/OBS08 failed: No trace was written:\n  the shot table " + table +
                         " holds no shot lines"),
            std::string::npos)
      << run.err;
  // The finished folder is unchanged; the redo went aside into .stopped as a stopped one does,
  // with outcome failed in its record.
  EXPECT_EQ(FolderContents(job), done);
  const fs::path aside = job.string() + ".stopped";
  EXPECT_NE(ReadText((aside / "job.json").string()).find("\"outcome\": \"failed\""),
            std::string::npos);
  EXPECT_FALSE(fs::exists(job.string() + ".partial"));
}

TEST(SurveyFoldersTest, AMovedSurveyStaysDoneAndOldRecordsAreReadSensibly) {
  ScratchDir dir;
  MakeSmallSurvey(dir);
  // The survey on the ship's disk, then moved to the lab's.
  fs::create_directories(dir.path() / "ship");
  // The survey file and its inputs move into ship/ before any run, so the output folder is made
  // there, beside them.
  for (const char* name : {"raw", "shots", "survey.toml"}) {
    fs::rename(dir.path() / name, dir.path() / "ship" / name);
  }
  ASSERT_EQ(RunSurvey({"run", "ship/survey.toml", "-j", "2"}, dir.path()).exitCode, 0);
  const std::string record = ReadText(dir.File("ship/out/P1/OBS07/job.json"));
  // The record names inputs relative to the survey's folder and outputs relative to the job
  // folder, and it holds no absolute path of the scratch folder.
  EXPECT_NE(record.find("\"path\": \"raw/OBS07/OBS00001.001\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"path\": \"P1_OBS07ch1.sgy\""), std::string::npos) << record;
  EXPECT_EQ(record.find(dir.path().string()), std::string::npos) << record;

  // Renaming ship to lab moves inputs, outputs and records together; the job must still count as
  // done, and the run must find nothing to do.
  fs::rename(dir.path() / "ship", dir.path() / "lab");
  ProcessResult status = RunSurvey({"status", "lab/survey.toml"}, dir.path());
  EXPECT_EQ(status.exitCode, 0) << status.out;
  const ProcessResult run = RunSurvey({"run", "lab/survey.toml"}, dir.path());
  EXPECT_NE(run.err.find("nothing to run"), std::string::npos) << run.err;

  // A record of an earlier version named its inputs by absolute paths: read as relative to
  // the survey's folder, it still fits.
  const std::string path = dir.File("lab/out/P1/OBS07/job.json");
  std::string old = ReadText(path);
  // Each search restarts just past the last match, so a path already made absolute is not found
  // again; at + 9 is just past `"path": "`, where the folder is inserted.
  for (std::size_t at = old.find("\"path\": \"raw/"); at != std::string::npos;
       at = old.find("\"path\": \"raw/", at + 1)) {
    old.insert(at + 9, dir.File("lab") + "/");
  }
  ASSERT_NE(old.find(dir.File("lab/raw/OBS07/OBS00001.001")), std::string::npos);
  WriteText(path, old);
  status = RunSurvey({"status", "lab/survey.toml"}, dir.path());
  EXPECT_EQ(status.exitCode, 0) << status.out;
}

// The line of `text` that starts with `start`, or empty.
std::string LineStarting(const std::string& text, const std::string& start) {
  // Walks the text a line at a time: substr with npos takes the rest, so the last line needs no
  // trailing newline, and a missing line gives an empty string that ends with nothing the tests
  // look for.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    if (line.rfind(start, 0) == 0) {
      return line;
    }
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return {};
}

TEST(SurveyFoldersTest, StaleReasonsNameExactlyWhatChanged) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  ASSERT_EQ(RunSurvey({"run", survey, "-j", "2"}, dir.path()).exitCode, 0);
  std::ofstream(dir.File("raw/OBS08/OBS00002.001"), std::ios::app) << "more";
  Replace(survey, "min_time = 0", "min_time = -1");
  // Removes an output of P2/OBS07, which status names once the setting is back.
  fs::remove(dir.path() / "out/P2/OBS07/P2_OBS07ch3.sgy");
  const ProcessResult status = RunSurvey({"status", survey}, dir.path());
  EXPECT_EQ(status.exitCode, 1);
  // Reasons are joined with "; ", the setting first and then the input whose size changed.
  EXPECT_TRUE(LineStarting(status.out, "P1/OBS08  stale")
                  .ends_with("min_time 0 \u2192 -1; raw/OBS08/OBS00002.001 changed (size)"))
      << status.out;
  // The two spaces before the setting show it is the whole list of reasons for P2/OBS07 while the
  // setting differs.
  EXPECT_TRUE(LineStarting(status.out, "P2/OBS07  stale").ends_with("  min_time 0 \u2192 -1"))
      << status.out;
  // With min_time back to what the jobs recorded, P1/OBS07 is done again, and P2/OBS07 stays stale
  // for its missing output alone.
  Replace(survey, "min_time = -1", "min_time = 0");
  const ProcessResult back = RunSurvey({"status", survey}, dir.path());
  EXPECT_TRUE(
      LineStarting(back.out, "P2/OBS07  stale").ends_with("  output file P2_OBS07ch3.sgy is gone"))
      << back.out;
  EXPECT_TRUE(LineStarting(back.out, "P1/OBS07  done").size() > 0) << back.out;
}

}  // namespace
}  // namespace obscut
