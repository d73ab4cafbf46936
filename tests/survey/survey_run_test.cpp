// obscut-survey run, status, jobs and check on small synthetic surveys: the same bytes as
// obscut-batch, finished jobs skipped and changed ones redone, nothing that looks complete
// when it is not, and the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "platform/processes.h"
#include "run/run_messages.h"
#include "survey/job_folder.h"
#include "survey/survey_file.h"
#include "survey/survey_fixture.h"
#include "survey/survey_job.h"
#include "survey/survey_scheduler.h"

namespace obscut {
namespace {

namespace fs = std::filesystem;
using testing::FolderContents;
using testing::MakeSmallSurvey;
using testing::ProcessRequest;
using testing::ProcessResult;
using testing::ReadText;
using testing::RunProcess;
using testing::RunSurvey;
using testing::ScratchDir;
using testing::SmallSurvey;
using testing::WriteText;

const std::vector<std::string> kJobs{"P1/OBS07", "P1/OBS08", "P2/OBS07", "P2/OBS08"};

// The files of a job's folder without its record, which obscut-batch does not write.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> JobFiles(const fs::path& folder) {
  auto contents = FolderContents(folder);
  std::erase_if(contents, [](const auto& file) { return file.first == "job.json"; });
  return contents;
}

// Gives the file a modification time one second later, its bytes unchanged.
void Touch(const fs::path& file) {
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
}

TEST(SurveyRunTest, EveryJobWritesTheBytesObscutBatchWritesForTheSameInputs) {
  struct Case {
    std::string settings;
    std::string clockDriftPpm;
  };
  const std::vector<Case> cases{
      {"min_time = 0\nmax_time = 20\nchannel = 0\n", ""},
      {"min_time = -2.5\nmax_time = 12.25\nchannel = 3\nsegy_format = \"standard\"\n", "150"},
  };
  for (const auto& [setting, drift] : cases) {
    SCOPED_TRACE(setting);
    ScratchDir dir;
    SmallSurvey small;
    small.settings = setting;
    small.clockDriftPpm = drift;
    const std::string survey = MakeSmallSurvey(dir, small);
    const ProcessResult run = RunSurvey({"run", survey, "-j", "2"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Result<Survey> read = ReadSurveyFile(survey);
    ASSERT_TRUE(read.ok()) << read.message();
    for (const SurveyJob& job : read.value().jobs) {
      SCOPED_TRACE(job.id());
      // The command the job's record says it amounts to, with a folder of its own.
      std::vector<std::string> command = JobBatchCommand(read.value(), job);
      const fs::path batchFolder = dir.path() / "batch" / job.line / job.station;
      fs::create_directories(batchFolder);
      command[4] = JobOutputBase(job, batchFolder.string());
      // The command names its inputs from the survey's folder; the job's log names them as
      // the job was given them, in full.
      for (std::string& argument : command) {
        if (argument.find('/') != std::string::npos && fs::exists(dir.path() / argument)) {
          argument = (dir.path() / argument).string();
        }
      }
      ProcessRequest batch;
      batch.program = OBSCUT_BATCH_PATH;
      batch.arguments.assign(command.begin() + 1, command.end());
      batch.folder = dir.path();
      const ProcessResult converted = RunProcess(batch);
      ASSERT_EQ(converted.exitCode, 0) << converted.err;

      const auto expected = FolderContents(batchFolder);
      const auto got = JobFiles(dir.path() / "out" / job.line / job.station);
      EXPECT_EQ(expected.size(), setting.find("channel = 3") != std::string::npos ? 2u : 5u);
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        EXPECT_TRUE(got[i].second == expected[i].second) << got[i].first << " differs";
      }
      // The standard dialect reached the run: its text header is EBCDIC, "C 1 " first.
      if (setting.find("standard") != std::string::npos) {
        const std::vector<std::uint8_t> card{0xC3, 0x40, 0xF1, 0x40};
        ASSERT_GE(got.back().second.size(), card.size());
        EXPECT_TRUE(std::equal(card.begin(), card.end(), got.back().second.begin()))
            << got.back().first;
      }
    }
    // The clock's offsets at the first and last shot in the summary: 0.1 s and a little more.
    const std::string csv = ReadText(dir.File("out/summary.csv"));
    const std::string offsets = drift.empty() ? ",-,-," : ",+0.10";
    EXPECT_NE(csv.find("P1,OBS07,done,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(offsets), std::string::npos) << csv;
  }
}

TEST(SurveyRunTest, FinishedJobsAreSkippedAndChangedOnesRedone) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  ASSERT_EQ(RunSurvey({"run", survey, "-j", "2"}, dir.path()).exitCode, 0);
  const fs::path out = dir.path() / "out";
  const std::string record = ReadText((out / "P1/OBS07/job.json").string());

  // Nothing changed: nothing is run, not even rewritten.
  ProcessResult again = RunSurvey({"run", survey}, dir.path());
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.err.find("nothing to run"), std::string::npos) << again.err;
  EXPECT_EQ(ReadText((out / "P1/OBS07/job.json").string()), record);
  ProcessResult status = RunSurvey({"status", survey}, dir.path());
  EXPECT_EQ(status.exitCode, 0) << status.out;

  // A shot table touched: that job alone is stale and redone.
  Touch(dir.path() / "shots/P1/OBS08.txt");
  status = RunSurvey({"status", survey}, dir.path());
  EXPECT_EQ(status.exitCode, 1);
  EXPECT_NE(status.out.find("P1/OBS08  stale"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("shots/P1/OBS08.txt changed"), std::string::npos) << status.out;
  again = RunSurvey({"run", survey}, dir.path());
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find("Running 1 of 4 jobs"), std::string::npos) << again.err;
  EXPECT_EQ(ReadText((out / "P1/OBS07/job.json").string()), record);

  // A recorder file touched: both lines of that station.
  Touch(dir.path() / "raw/OBS07/OBS00002.001");
  again = RunSurvey({"run", survey}, dir.path());
  EXPECT_NE(again.err.find("Running 2 of 4 jobs"), std::string::npos) << again.err;

  // An output removed: redone. A file the user added to a job folder is not the job's: it
  // makes nothing stale, and stays.
  fs::remove(out / "P2/OBS08/P2_OBS08ch2.sgy");
  WriteText((out / "P1/OBS08/notes.txt").string(), "mine");
  again = RunSurvey({"run", survey}, dir.path());
  EXPECT_NE(again.err.find("Running 1 of 4 jobs"), std::string::npos) << again.err;
  EXPECT_TRUE(fs::exists(out / "P2/OBS08/P2_OBS08ch2.sgy"));
  EXPECT_EQ(ReadText((out / "P1/OBS08/notes.txt").string()), "mine");

  // A setting changed: every job.
  std::string text = ReadText(survey);
  text.replace(text.find("max_time = 20"), 13, "max_time = 21");
  WriteText(survey, text);
  again = RunSurvey({"run", survey}, dir.path());
  EXPECT_NE(again.err.find("Running 4 of 4 jobs"), std::string::npos) << again.err;

  // --force: every job, though nothing changed.
  again = RunSurvey({"run", survey, "--force"}, dir.path());
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.err.find("Running 4 of 4 jobs"), std::string::npos) << again.err;
  EXPECT_FALSE(fs::exists(out / "P1/OBS07.partial"));
}

TEST(SurveyRunTest, AKilledJobLeavesOnlyItsPartialFolderWhichTheNextRunClears) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  const Result<Survey> read = ReadSurveyFile(survey);
  ASSERT_TRUE(read.ok());
  const SurveyJob& job = read.value().jobs[0];

  // Stopped at the user's request before its first shot line.
  JobProgress progress;
  const std::atomic<int> interrupts{kInterruptsToStopJobs};
  const JobRun run = RunSurveyJob(read.value(), job, progress, interrupts);
  EXPECT_TRUE(run.interrupted);
  const JobFolders folders = FoldersOf(read.value(), job);
  EXPECT_TRUE(fs::exists(folders.partial));
  EXPECT_FALSE(fs::exists(folders.final));

  WriteText(folders.partial + "/P1_OBS07ch1.sgy", "half a file");
  ProcessResult status = RunSurvey({"status", survey}, dir.path());
  EXPECT_NE(status.out.find("P1/OBS07  not run"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("OBS07.partial"), std::string::npos) << status.out;

  ASSERT_EQ(RunSurvey({"run", survey}, dir.path()).exitCode, 0);
  EXPECT_FALSE(fs::exists(folders.partial));
  EXPECT_GT(fs::file_size(folders.final + "/P1_OBS07ch1.sgy"), 3600u);

  // A redo of the finished job killed half way: the finished folder stands, and the next run
  // clears the .partial folder without converting again.
  const std::string record = ReadText(folders.final + "/job.json");
  fs::create_directories(folders.partial);
  WriteText(folders.partial + "/P1_OBS07ch1.sgy", "half a file");
  ASSERT_EQ(RunSurvey({"run", survey}, dir.path()).exitCode, 0);
  EXPECT_FALSE(fs::exists(folders.partial));
  EXPECT_EQ(ReadText(folders.final + "/job.json"), record);
}

TEST(SurveyRunTest, AfterCtrlCNoJobStarts) {
  ScratchDir dir;
  const Result<Survey> read = ReadSurveyFile(MakeSmallSurvey(dir));
  ASSERT_TRUE(read.ok());
  std::vector<const SurveyJob*> jobs;
  for (const SurveyJob& job : read.value().jobs) {
    jobs.push_back(&job);
  }
  for (const int interrupts : {1, 2}) {
    const std::atomic<int> count{interrupts};
    ProgressDisplay display(stderr, false);
    const std::vector<ScheduledJob> results = RunJobs(read.value(), jobs, 2, count, display);
    ASSERT_EQ(results.size(), jobs.size());
    for (const ScheduledJob& result : results) {
      EXPECT_FALSE(result.ran) << result.job->id();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
  }
}

TEST(SurveyRunTest, ProgressIsRedrawnInPlaceOnATerminalAndPlainOtherwise) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  ProcessRequest request;
  request.program = OBSCUT_SURVEY_PATH;
  request.arguments = {"run", survey, "-j", "2"};
  request.folder = dir.path();
  const ProcessResult plain = RunProcess(request);
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.err.find('\033'), std::string::npos) << plain.err;
  EXPECT_NE(plain.err.find("[4/4] "), std::string::npos) << plain.err;

  request.arguments = {"run", survey, "-j", "2", "--force"};
  request.errOnTerminal = true;
  const ProcessResult terminal = RunProcess(request);
  EXPECT_EQ(terminal.exitCode, 0);
  EXPECT_NE(terminal.err.find("\033[J"), std::string::npos) << terminal.err;
  EXPECT_NE(terminal.err.find("/4, 1 of 1 MB"), std::string::npos) << terminal.err;
  EXPECT_NE(terminal.err.find("[4/4] "), std::string::npos) << terminal.err;
}

TEST(SurveyRunTest, AJobRunningInAnotherProcessIsLeftAlone) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  // Another obscut-survey converting P1/OBS07: it holds the job's lock, beside its folders.
  fs::create_directories(dir.path() / "out/P1/OBS07.partial");
  WriteText(dir.File("out/P1/OBS07.partial/P1_OBS07ch1.sgy"), "being written");
  const Result<Survey> read = ReadSurveyFile(survey);
  ASSERT_TRUE(read.ok()) << read.message();
  const Result<JobLock> lock = JobLock::Take(FoldersOf(read.value(), read.value().jobs[0]));
  ASSERT_TRUE(lock.ok()) << lock.message();
  // A look at the job takes nothing: the lock is the other run's still.
  EXPECT_TRUE(JobInUse(FoldersOf(read.value(), read.value().jobs[0])));
  EXPECT_FALSE(JobLock::Take(FoldersOf(read.value(), read.value().jobs[0])).ok());

  const ProcessResult status = RunSurvey({"status", survey}, dir.path());
  EXPECT_NE(status.out.find("running now in OBS07.partial"), std::string::npos) << status.out;
  // The holder as the lock file names it, for a look from another machine; a submit leaves
  // the job to it.
  const ProcessResult json =
      RunSurvey({"status", survey, "--format", "json", "--only", "P1/OBS07"}, dir.path());
  EXPECT_NE(json.out.find("\"running\": true"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"lock_holder\": \"converting by " + ThisProcessText() + "\""),
            std::string::npos)
      << json.out;
  const ProcessResult submit = RunSurvey(
      {"submit", survey, "--scheduler", "slurm", "--dry-run", "--only", "P1/OBS07"}, dir.path());
  EXPECT_NE(submit.err.find("P1/OBS07 is being converted by another run; left to it"),
            std::string::npos)
      << submit.err;
  EXPECT_NE(submit.err.find("nothing to submit"), std::string::npos) << submit.err;
  // Skipped, with a word, and not a failure of this run.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"run", survey, "--job", "P1/OBS07"},
        {"run", survey, "--only", "P1/OBS07", "--force"}}) {
    const ProcessResult run = RunSurvey(arguments, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("P1/OBS07 is being converted by another run; left to it"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadText(dir.File("out/P1/OBS07.partial/P1_OBS07ch1.sgy")), "being written");
    EXPECT_FALSE(fs::exists(dir.path() / "out/P1/OBS07"));
    // The other run's lock file stays where it is, still locked.
    EXPECT_TRUE(JobInUse(FoldersOf(read.value(), read.value().jobs[0])));
  }
}

// A run leaves no lock files behind once its jobs' records are written, whether the job was
// converted, found done or refused; and the lock is there to be taken again afterwards.
TEST(SurveyRunTest, LockFilesGoOnceTheirJobsRecordsAreWritten) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  const auto lockFiles = [&dir] {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path() / "out")) {
      if (entry.path().extension() == ".lock") {
        found.push_back(entry.path().string());
      }
    }
    return found;
  };
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"run", survey, "-j", "2"},
        {"run", survey},
        {"run", survey, "--job", "P1/OBS07", "--force"},
        {"status", survey}}) {
    const ProcessResult run = RunSurvey(arguments, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lockFiles(), std::vector<std::string>{}) << arguments[0];
  }
  const Result<Survey> read = ReadSurveyFile(survey);
  ASSERT_TRUE(read.ok()) << read.message();
  const JobFolders folders = FoldersOf(read.value(), read.value().jobs[0]);
  {
    const Result<JobLock> lock = JobLock::Take(folders);
    ASSERT_TRUE(lock.ok()) << lock.message();
    EXPECT_TRUE(fs::exists(folders.lock));
    EXPECT_FALSE(JobLock::Take(folders).ok());  // a second taker neither locks nor removes it
    EXPECT_TRUE(JobInUse(folders));
  }
  EXPECT_FALSE(fs::exists(folders.lock));
  EXPECT_TRUE(JobLock::Take(folders).ok());
}

TEST(SurveyRunTest, AStoppedJobKeepsItsFolderLogAndTracesMarkedStopped) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  std::ofstream(dir.File("shots/P2/OBS08.txt"), std::ios::app) << "  not a shot line\n";
  const ProcessResult run = RunSurvey({"run", survey, "-j", "2"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(std::string("P2/OBS08 stopped: ") + run_message::kShotLineBad),
            std::string::npos)
      << run.err;

  const fs::path folder = dir.path() / "out/P2/OBS08";
  const std::string record = ReadText((folder / "job.json").string());
  EXPECT_NE(record.find("\"outcome\": \"stopped\""), std::string::npos) << record;
  EXPECT_NE(record.find(run_message::kShotLineBad), std::string::npos) << record;
  EXPECT_TRUE(fs::exists(folder / ".tempOutAsciiInfo.txt"));
  EXPECT_GT(fs::file_size(folder / "P2_OBS08ch1.sgy"), 3600u);

  const std::string csv = ReadText(dir.File("out/summary.csv"));
  EXPECT_NE(csv.find("P2,OBS08,stopped,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("P1,OBS07,done,"), std::string::npos) << csv;
  EXPECT_NE(ReadText(dir.File("out/summary.md")).find("| P2 | OBS08 | stopped |"),
            std::string::npos);

  // A stopped job is tried again on the next run.
  const ProcessResult again = RunSurvey({"run", survey}, dir.path());
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("Running 1 of 4 jobs"), std::string::npos) << again.err;
}

TEST(SurveyRunTest, JobsOnlyAndJobPickWhatRuns) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  const ProcessResult jobs = RunSurvey({"jobs", survey}, dir.path());
  EXPECT_EQ(jobs.exitCode, 0);
  EXPECT_EQ(jobs.out, "P1/OBS07\nP1/OBS08\nP2/OBS07\nP2/OBS08\n");

  // One job, as a scheduler runs it: no summary files, which other jobs would race for.
  ProcessResult run = RunSurvey({"run", survey, "--job", "P2/OBS07"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir.path() / "out/P2/OBS07/P2_OBS07ch4.sgy"));
  EXPECT_FALSE(fs::exists(dir.path() / "out/P1"));
  EXPECT_FALSE(fs::exists(dir.path() / "out/summary.csv"));

  run = RunSurvey({"run", survey, "--only", "P1", "--only", "P2/OBS08"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Running 3 of 3 jobs"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(dir.path() / "out/summary.csv"));

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"run", survey, "--job", "P9/OBS07"},
        {"run", survey, "--job", "P1"},
        {"run", survey, "--only", "P1/OBS09"}}) {
    const ProcessResult refused = RunSurvey(bad, dir.path());
    EXPECT_EQ(refused.exitCode, 2) << bad[3];
    EXPECT_NE(refused.err.find("no job " + bad[3]), std::string::npos) << refused.err;
  }
}

TEST(SurveyRunTest, CheckAndABadSurveyFileWriteNothing) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  ProcessResult check = RunSurvey({"check", survey}, dir.path());
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  for (const std::string& job : kJobs) {
    EXPECT_NE(check.out.find(job + "  2      19     19      0              1           -    "
                                   "        -           -      would finish"),
              std::string::npos)
        << check.out;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "out"));

  std::ofstream(dir.File("shots/P2/OBS08.txt"), std::ios::app) << "  not a shot line\n";
  check = RunSurvey({"check", survey}, dir.path());
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find(std::string("would stop: ") + run_message::kShotLineBad),
            std::string::npos)
      << check.out;
  EXPECT_FALSE(fs::exists(dir.path() / "out"));

  const std::string good = ReadText(survey);
  std::string deep = "x";
  for (int i = 0; i < 50000; ++i) {
    deep += ".x";
  }
  // A second station of one name; keys nested far deeper than the parser's stack would go.
  for (const std::string& bad :
       {good + "[[station]]\nname = \"OBS07\"\n", good + deep + " = 1\n"}) {
    WriteText(survey, bad);
    for (const char* command : {"run", "check", "status", "jobs"}) {
      const ProcessResult refused = RunSurvey({command, survey}, dir.path());
      EXPECT_EQ(refused.exitCode, 2) << command;
      EXPECT_NE(refused.err.find(survey + ":"), std::string::npos) << refused.err;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST(SurveyRunTest, ABadCommandLineExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases{
      {},
      {"convert", "survey.toml"},
      {"run"},
      {"run", "survey.toml", "-j", "0"},
      {"run", "survey.toml", "-jx"},
      {"run", "a.toml", "b.toml"},
      {"status", "survey.toml", "--force"},
      {"jobs", "survey.toml", "-j", "2"},
      {"run", "survey.toml", "--job", "P1/OBS07", "--only", "P1"},
      {"run", "survey.toml", "--only"},
  };
  ScratchDir dir;
  for (const auto& arguments : cases) {
    const ProcessResult refused = RunSurvey(arguments, dir.path());
    EXPECT_EQ(refused.exitCode, 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(refused.err.find("Try 'obscut-survey --help'"), std::string::npos) << refused.err;
  }
  const ProcessResult help = RunSurvey({"--help"}, dir.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: obscut-survey COMMAND SURVEY_FILE"), std::string::npos);
}

}  // namespace
}  // namespace obscut
