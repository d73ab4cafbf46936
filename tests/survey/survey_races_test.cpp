// A survey under load and in trouble: several runs of one survey at once, a disk that fills
// up, and the preflight's warnings carried onto every surface of the survey.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "survey/job_folder.h"
#include "survey/job_record.h"
#include "survey/survey_fixture.h"

namespace obscut {
namespace {

using namespace survey_test;

const std::vector<std::string> kJobs{"P1/OBS07", "P1/OBS08", "P2/OBS07", "P2/OBS08"};

// How often `text` holds `part`.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(SurveyRacesTest, RunsOfOneSurveyAtOnceConvertEveryJobOnceAndFailNone) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> runs;  // arguments after "run", survey
    std::vector<std::string> jobs;               // the jobs the runs are about
  };
  const std::vector<Case> cases{
      {"two runs of the survey", {{"-j", "2"}, {"-j", "2"}}, kJobs},
      {"three runs of the survey", {{"-j", "2"}, {"-j", "2"}, {"-j", "1"}}, kJobs},
      {"two runs of one job", {{"--job", "P1/OBS08"}, {"--job", "P1/OBS08"}}, {"P1/OBS08"}},
  };
  // Each case a few times over: which run takes which job differs from try to try.
  constexpr int kTries = 3;
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      SCOPED_TRACE(std::string(c.name) + ", try " + std::to_string(attempt + 1));
      ScratchDir dir;
      const std::string survey = MakeSmallSurvey(dir);
      std::vector<std::unique_ptr<StartedSurvey>> started;
      for (const std::vector<std::string>& extra : c.runs) {
        std::vector<std::string> arguments{"run", survey};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        started.push_back(std::make_unique<StartedSurvey>(arguments, dir.path()));
      }
      // A look at the survey meanwhile takes no lock, so it keeps no run from a job.
      StartedSurvey looking({"status", survey}, dir.path());
      std::string everything;
      for (auto& run : started) {
        const ProcessResult ended = run->Finish();
        EXPECT_EQ(ended.exitCode, 0) << ended.err;
        EXPECT_EQ(ended.err.find("failed"), std::string::npos) << ended.err;
        EXPECT_EQ(ended.err.find("stopped"), std::string::npos) << ended.err;
        everything += ended.err;
      }
      for (const std::string& job : c.jobs) {
        EXPECT_EQ(Count(everything, "] " + job + " finished: 19 traces"), 1) << everything;
        const std::string record = ReadText(dir.File("out/" + job + "/job.json"));
        EXPECT_NE(record.find("\"outcome\": \"finished\""), std::string::npos) << record;
        EXPECT_FALSE(fs::exists(dir.path() / "out" / (job + ".partial")));
      }
      const ProcessResult status =
          RunSurvey({"status", survey, "--only", c.jobs.size() == 1 ? c.jobs[0] : "P1", "--only",
                     c.jobs.size() == 1 ? c.jobs[0] : "P2"},
                    dir.path());
      EXPECT_EQ(status.exitCode, 0) << status.out;
      if (c.jobs.size() > 1) {
        // The summary is one run's whole file, never a mixture or a part.
        const std::string csv = ReadText(dir.File("out/summary.csv"));
        EXPECT_EQ(Count(csv, "\n"), 5) << csv;
        EXPECT_TRUE(csv.starts_with("line,station,outcome,")) << csv;
        for (const auto& file : FolderContents(dir.path() / "out")) {
          EXPECT_EQ(file.first.find(".partial-"), std::string::npos) << file.first;
        }
      }
    }
  }
}

// A run beside another program that holds a job: a picker or a reader (unlike another run,
// which the job is left to) is waited for and the job converted after the other jobs. A job
// the run did not get to because the user stopped the wait makes the exit status 1.
TEST(SurveyRacesTest, ARunWaitsForAPickerOrAReaderAndCountsAJobLeftUndone) {
  enum class Then { kLetGo, kInterrupt };
  const struct {
    const char* name;
    JobLockHolder holder;
    const char* said;  // what the run says before the holder lets go
    Then then;
    int exitCode;
    const char* end;  // what the run says of the job at its end
  } cases[] = {
      {"a picker that finishes", JobLockHolder::kPicking,
       "P1/OBS07 is being picked by obscut-survey pick; it is converted once that is done",
       Then::kLetGo, 0, "] P1/OBS07 finished: 19 traces"},
      {"a reader that finishes", JobLockHolder::kReading,
       "P1/OBS07 is being read by obscut-survey export or relocate; it is converted once that "
       "is done",
       Then::kLetGo, 0, "] P1/OBS07 finished: 19 traces"},
      {"Ctrl-C while a picker holds the job", JobLockHolder::kPicking,
       "P1/OBS07 is being picked by obscut-survey pick", Then::kInterrupt, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string surveyFile = MakeSmallSurvey(dir);
    const auto survey = ReadSurveyFile(surveyFile);
    ASSERT_TRUE(survey.ok()) << survey.message();
    const SurveyJob* job = nullptr;
    for (const SurveyJob& candidate : survey.value().jobs) {
      job = candidate.id() == "P1/OBS07" ? &candidate : job;
    }
    ASSERT_NE(job, nullptr);
    auto taken = JobLock::Take(FoldersOf(survey.value(), *job), c.holder);
    ASSERT_TRUE(taken.ok()) << taken.message();
    std::optional<JobLock> held(std::move(taken).value());

    StartedSurvey run({"run", surveyFile, "-j", "2"}, dir.path());
    const bool said = run.WaitToSay(c.said);
    EXPECT_TRUE(said);
    if (c.then == Then::kInterrupt && said) {
      run.Interrupt();
    } else {
      held.reset();
    }
    const ProcessResult ended = run.Finish();
    held.reset();
    EXPECT_EQ(ended.exitCode, c.exitCode) << ended.err;
    EXPECT_NE(ended.err.find(c.end), std::string::npos) << ended.err;
    EXPECT_EQ(fs::exists(dir.path() / "out/P1/OBS07/job.json"), c.exitCode == 0) << ended.err;
    // The other jobs are converted whatever becomes of this one, unless the user stopped them.
    if (c.then == Then::kLetGo) {
      for (const char* other : {"P1/OBS08", "P2/OBS07", "P2/OBS08"}) {
        EXPECT_EQ(Count(ended.err, std::string("] ") + other + " finished: 19 traces"), 1)
            << ended.err;
      }
    }
  }
}

// The summary is gathered and written under its lock: a run that finds another holding it
// waits, and writes its summary, from what the jobs are then, once the other lets go.
TEST(SurveyRacesTest, ARunWritesTheSummaryOnlyUnderItsLock) {
  ScratchDir dir;
  const std::string surveyFile = MakeSmallSurvey(dir);
  fs::create_directories(dir.path() / "out");
  const std::string lockPath = dir.File("out/.summary.lock");
  auto taken = FileLock::Take(lockPath, "another run");
  ASSERT_TRUE(taken.ok()) << taken.message();
  std::optional<FileLock> held(std::move(taken).value());

  StartedSurvey run({"run", surveyFile, "-j", "2"}, dir.path());
  EXPECT_TRUE(run.WaitToSay("Waiting: " + lockPath + " is held by another run"));
  EXPECT_FALSE(fs::exists(dir.path() / "out/summary.csv"));
  held.reset();
  const ProcessResult ended = run.Finish();
  EXPECT_EQ(ended.exitCode, 0) << ended.err;
  const std::string csv = ReadText(dir.File("out/summary.csv"));
  EXPECT_EQ(Count(csv, ",done,"), 4) << csv;
}

// A small file system of its own, mounted for the test and unmounted after it.
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, const std::string& size) : at_(at) {
    fs::create_directories(at);
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) {
      umount2(at_.c_str(), MNT_DETACH);
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(SurveyRacesTest, AFullDiskNamesItsCauseAndSparesTheFinishedResults) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  // A job writes about 130 kB, and its lock file (which names its holder) a block; the output
  // folder gets room for a little over one.
  SmallDisk disk(dir.path() / "out", "216k");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (it needs root): the full disk is not tried";
  }
  ProcessResult run = RunSurvey({"run", survey, "-j", "1"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  // Every job that did not finish says why, with the system's reason.
  int failed = 0;
  for (const std::string& job : kJobs) {
    const auto at = run.err.find("] " + job + " failed: ");
    if (at == std::string::npos) {
      EXPECT_TRUE(fs::exists(dir.path() / "out" / job / "job.json")) << run.err;
      continue;
    }
    ++failed;
    const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
    EXPECT_NE(line.find("There is not enough space on the disk to write"), std::string::npos)
        << line;
    // Its files stay in .partial; a record there names paths that exist.
    const fs::path partial = dir.path() / "out" / (job + ".partial");
    EXPECT_FALSE(fs::exists(dir.path() / "out" / job));
    // Its record there, unless the disk had no room left even for that, which the run says.
    if (fs::exists(partial / "job.json")) {
      const std::string record = ReadText((partial / "job.json").string());
      EXPECT_NE(record.find("\"outcome\": \"failed\""), std::string::npos) << record;
      EXPECT_NE(record.find("There is not enough space on the disk to write " + partial.string()),
                std::string::npos)
          << record;
    } else {
      EXPECT_NE(run.err.find("Cannot write the job record: There is not enough space on the "
                             "disk to write " +
                             partial.string()),
                std::string::npos)
          << run.err;
    }
  }
  EXPECT_GT(failed, 0) << run.err;
  EXPECT_NE(run.err.find("summary"), std::string::npos) << run.err;
  EXPECT_NE(
      run.err.find("There is not enough space on the disk to write " + dir.File("out/summary")),
      std::string::npos)
      << run.err;
}

TEST(SurveyRacesTest, ARedoOnAFullDiskLeavesTheFinishedResultAsItWas) {
  ScratchDir dir;
  const std::string survey = MakeSmallSurvey(dir);
  SmallDisk disk(dir.path() / "out", "2m");
  if (!disk.mounted()) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (it needs root): the full disk is not tried";
  }
  ASSERT_EQ(RunSurvey({"run", survey, "--only", "P1/OBS07"}, dir.path()).exitCode, 0);
  auto done = FolderContents(dir.path() / "out/P1");
  // A file of the user's fills the disk all but 100 kB, less than the redo needs.
  const std::string filler = dir.File("out/filler.bin");
  {
    std::ofstream fill(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  const auto full = fs::file_size(filler);
  fs::resize_file(filler, full > 100000 ? full - 100000 : 0);

  const ProcessResult run = RunSurvey({"run", survey, "--only", "P1/OBS07", "--force"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("P1/OBS07 failed: There is not enough space on the disk to write "),
            std::string::npos)
      << run.err;
  auto now = FolderContents(dir.path() / "out/P1");
  // The lock file names its last holder, the redo's process.
  std::erase_if(now, [](const auto& file) {
    return file.first.starts_with("OBS07.stopped/") || file.first == ".OBS07.lock";
  });
  std::erase_if(done, [](const auto& file) { return file.first == ".OBS07.lock"; });
  EXPECT_TRUE(now == done) << "the finished folder changed";
  const ProcessResult status = RunSurvey({"status", survey, "--only", "P1/OBS07"}, dir.path());
  EXPECT_EQ(status.exitCode, 0) << status.out;
  EXPECT_NE(status.out.find("P1/OBS07  done"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("the last redo failed (OBS07.stopped): There is not enough space"),
            std::string::npos)
      << status.out;
}

TEST(SurveyRacesTest, PreflightWarningsReachCheckRecordSummaryAndStatus) {
  ScratchDir dir;
  SmallSurvey small;
  small.stations = {"OBS07"};
  small.lines = {"P1"};
  // 35 s at 1000 samples/s: 35000 samples a trace, more than a signed 16-bit count holds.
  small.sampleRate = "1000";
  small.settings = "min_time = 0\nmax_time = 35\nchannel = 1\n";
  const std::string survey = MakeSmallSurvey(dir, small);
  const std::string warning =
      "more than 32767 samples per trace; readers that take the count as a signed 16-bit "
      "number cannot read the files";

  const ProcessResult check = RunSurvey({"check", survey}, dir.path());
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("P1/OBS07 warning: " + warning + "\n"), std::string::npos) << check.out;

  const ProcessResult run = RunSurvey({"run", survey}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadText(dir.File("out/P1/OBS07/job.json")).find("\"" + warning + "\""),
            std::string::npos);
  EXPECT_NE(ReadText(dir.File("out/summary.csv")).find(warning), std::string::npos);
  EXPECT_NE(ReadText(dir.File("out/summary.md")).find(warning), std::string::npos);
  const ProcessResult status = RunSurvey({"status", survey}, dir.path());
  EXPECT_NE(status.out.find(warning), std::string::npos) << status.out;
}

TEST(SurveyRacesTest, CheckShowsTheClockOffsetsAndDrift) {
  ScratchDir dir;
  SmallSurvey small;
  small.clockDriftPpm = "60";
  const std::string survey = MakeSmallSurvey(dir, small);
  const ProcessResult check = RunSurvey({"check", survey}, dir.path());
  EXPECT_EQ(check.exitCode, 0) << check.out;
  // 0.1 s ahead at deployment, 60 ppm more every second after.
  for (const std::string& job : kJobs) {
    const auto at = check.out.find(job + "  ");
    ASSERT_NE(at, std::string::npos) << check.out;
    const std::string line = check.out.substr(at, check.out.find('\n', at) - at);
    EXPECT_NE(line.find("+0.10"), std::string::npos) << line;
    EXPECT_NE(line.find("+60.000 ppm"), std::string::npos) << line;
  }
}

// The counts a job's run reports are those its check foresees, in job.json and the summary
// alike: traces, shots without a trace, windows continued over the recording gap, the clock's
// offsets at the first and last shot.
TEST(SurveyRacesTest, CheckJobRecordAndSummaryCountAlike) {
  ScratchDir dir;
  SmallSurvey small;
  small.clockDriftPpm = "60";
  const std::string survey = MakeSmallSurvey(dir, small);
  const ProcessResult check = RunSurvey({"check", survey}, dir.path());
  ASSERT_EQ(check.exitCode, 0) << check.out;
  const ProcessResult run = RunSurvey({"run", survey}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string csv = ReadText(dir.File("out/summary.csv"));
  std::int64_t overGap = 0;
  for (const std::string& job : kJobs) {
    SCOPED_TRACE(job);
    // job files shots traces without-trace over-a-gap "+0.100000 s" "+0.10... s" drift outcome
    const auto at = check.out.find(job + "  ");
    ASSERT_NE(at, std::string::npos) << check.out;
    std::istringstream row(check.out.substr(at, check.out.find('\n', at) - at));
    std::string id, files, shots, traces, withoutTrace, gap, first, firstUnit, last, lastUnit;
    row >> id >> files >> shots >> traces >> withoutTrace >> gap >> first >> firstUnit >> last >>
        lastUnit;

    const std::optional<JobRecord> record = ReadJobRecord(dir.File("out/" + job));
    ASSERT_TRUE(record);
    EXPECT_EQ(std::to_string(record->traces), traces);
    EXPECT_EQ(std::to_string(record->shotsWithoutTrace), withoutTrace);
    EXPECT_EQ(std::to_string(record->shotsOverGap), gap);
    EXPECT_EQ(record->clockOffsetFirst, first + " " + firstUnit);
    EXPECT_EQ(record->clockOffsetLast, last + " " + lastUnit);
    const std::string line = job.substr(0, job.find('/'));
    const std::string station = job.substr(job.find('/') + 1);
    EXPECT_NE(csv.find(line + "," + station + ",done," + traces + "," + withoutTrace + "," + gap +
                       "," + record->clockOffsetFirst + "," + record->clockOffsetLast + ","),
              std::string::npos)
        << csv;
    overGap += record->shotsOverGap;
  }
  // The survey's recordings have a gap that some windows cross.
  EXPECT_GT(overGap, 0);
}

}  // namespace
}  // namespace obscut
