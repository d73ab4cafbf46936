// What submit builds for a cluster, without one: the Slurm scripts word for word, the values
// its options take, the resources a task asks for, and what each file system's mount says of
// the job locks. Built on every system, Windows included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system_kind.h"
#include "survey/job_size.h"
#include "survey/lock_reach.h"
#include "survey/slurm_scripts.h"

namespace obscut {
namespace {

// Base settings for the script tests: two jobs, plus a survey path and job name holding a quote
// and a space to exercise bash quoting. The parallel limit, partition, account and extra options
// are left out, so NoLimitNoPartitionNoAccount uses it as is.
SlurmScriptSettings TwoJobs() {
  SlurmScriptSettings settings;
  settings.program = "/opt/obscut/bin/obscut-survey";
  settings.surveyFile = "/data/cruise 7/it's.toml";  // a space and a quote, quoted for bash
  settings.jobName = "obscut-it's";
  settings.logFolder = "/data/out/slurm/20260101T000000Z";
  // Each id becomes one quoted line of the jobs array, and their count sets the range 1-2; a task
  // picks its id with SLURM_ARRAY_TASK_ID - 1 because the range starts at 1.
  settings.jobIds = {"L1/OBS01", "L1/OBS02"};
  settings.timePerJob = "0:10:00";
  settings.memPerJob = "256M";
  return settings;
}

TEST(SlurmScripts, ArrayAndSummaryWordForWord) {
  SlurmScriptSettings settings = TwoJobs();
  // Appears as the %5 after the range, so at most five tasks of the array run at once.
  settings.maxParallel = 5;
  settings.partition = "short";
  settings.account = "geo";
  // Each extra option becomes one more #SBATCH line in both scripts, after partition and account.
  settings.sbatchOptions = {"--qos=long"};
  const SlurmScripts scripts = MakeSlurmScripts(settings);
  // Paths in the exec line sit in single quotes, with an inner quote written as '\'' (close,
  // escaped quote, reopen), while the comment and #SBATCH lines keep the text as given.
  EXPECT_EQ(scripts.array,
            "#!/bin/bash\n"
            "# One task a job of /data/cruise 7/it's.toml not done when submitted.\n"
            "#SBATCH --job-name=obscut-it's\n"
            "#SBATCH --array=1-2%5\n"
            "#SBATCH --ntasks=1\n"
            "#SBATCH --cpus-per-task=1\n"
            "#SBATCH --mem=256M\n"
            "#SBATCH --time=0:10:00\n"
            "#SBATCH --output=/data/out/slurm/20260101T000000Z/job-%A_%a.log\n"
            "#SBATCH --partition=short\n"
            "#SBATCH --account=geo\n"
            "#SBATCH --qos=long\n"
            "jobs=(\n"
            "  'L1/OBS01'\n"
            "  'L1/OBS02'\n"
            ")\n"
            "exec '/opt/obscut/bin/obscut-survey' run '/data/cruise 7/it'\\''s.toml' --job "
            "\"${jobs[SLURM_ARRAY_TASK_ID - 1]}\"\n");
  // The summary keeps the same resources and options but has no array or jobs list; its name gains
  // -summary, and its log is named by the job id through %j.
  EXPECT_EQ(scripts.summary,
            "#!/bin/bash\n"
            "# The summary of /data/cruise 7/it's.toml once its array has ended.\n"
            "#SBATCH --job-name=obscut-it's-summary\n"
            "#SBATCH --ntasks=1\n"
            "#SBATCH --cpus-per-task=1\n"
            "#SBATCH --mem=256M\n"
            "#SBATCH --time=0:10:00\n"
            "#SBATCH --output=/data/out/slurm/20260101T000000Z/summary-%j.log\n"
            "#SBATCH --partition=short\n"
            "#SBATCH --account=geo\n"
            "#SBATCH --qos=long\n"
            "exec '/opt/obscut/bin/obscut-survey' summary '/data/cruise 7/it'\\''s.toml'\n");
}

TEST(SlurmScripts, NoLimitNoPartitionNoAccount) {
  const SlurmScripts scripts = MakeSlurmScripts(TwoJobs());
  EXPECT_NE(scripts.array.find("#SBATCH --array=1-2\n"), std::string::npos);
  EXPECT_EQ(scripts.array.find("--partition"), std::string::npos);
  EXPECT_EQ(scripts.summary.find("--account"), std::string::npos);
}

TEST(SlurmScripts, OptionValues) {
  // Slurm's six time forms: minutes, minutes:seconds, hours:minutes:seconds, days-hours,
  // days-hours:minutes and days-hours:minutes:seconds.
  for (const char* time : {"90", "1:30", "1:30:00", "2-0", "2-12:00", "2-12:00:00"}) {
    EXPECT_TRUE(IsSlurmTime(time)) << time;
  }
  for (const char* time : {"", "2h", "1:2:3:4", "-5", "1.5", "2-"}) {
    EXPECT_FALSE(IsSlurmTime(time)) << time;
  }
  for (const char* memory : {"500", "512M", "2G", "1T", "100K"}) {
    EXPECT_TRUE(IsSlurmMemory(memory)) << memory;
  }
  // A size must be a positive whole number, optionally followed by a single unit letter such as M
  // or G; zero, fractions, signs and two-letter units are refused.
  for (const char* memory : {"", "0", "2GB", "1.5G", "G", "-2G"}) {
    EXPECT_FALSE(IsSlurmMemory(memory)) << memory;
  }
  // The argument is minutes: 61 gives 1:01:00, and 24 * 60 + 90 = 1530 gives one day and 90
  // minutes, 1-01:30:00.
  EXPECT_EQ(SlurmTimeText(10), "0:10:00");
  EXPECT_EQ(SlurmTimeText(61), "1:01:00");
  EXPECT_EQ(SlurmTimeText(24 * 60 + 90), "1-01:30:00");
}

TEST(TaskResources, LeastForSmallJobsAndTheLargestJobsShareWithAMargin) {
  JobSize small;
  small.bytesRead = 1'000'000;
  small.channelFiles = 4;
  small.samplesPerTrace = 3000;
  const TaskResources least = TaskResourcesFor({small});
  // A job this small falls below the floor, so both values are the least a task is given.
  EXPECT_EQ(least.memoryMiB, kLeastTaskMiB);
  EXPECT_EQ(least.minutes, kLeastTaskMinutes);

  // A day at 500 samples/s, 4 channels of 8-byte frames: 1.7 GB; a window of 120 s.
  JobSize day;
  day.bytesRead = 86400LL * 500 * 8 * 4 / 4;
  day.channelFiles = 4;
  day.samplesPerTrace = 120 * 500;
  // A month of the same recording, read by one job.
  JobSize month = day;
  // 30 × 345,600,000 = 10,368,000,000 bytes, more than 32 bits can hold; the products are formed
  // in long long.
  month.bytesRead = day.bytesRead * 30;
  // The largest job sets the time for every task. Minutes are whole, so the seconds asked lie
  // within one minute above the month's read time at the measured rate, times the margin.
  const TaskResources both = TaskResourcesFor({small, month, day});
  const double seconds = static_cast<double>(month.bytesRead) / kMeasuredBytesPerSecond;
  const double asked = static_cast<double>(both.minutes) * 60.0;
  EXPECT_GE(asked, seconds * kResourceMargin);
  EXPECT_LT(asked, seconds * kResourceMargin + 60.0);
  EXPECT_EQ(both.memoryMiB, kLeastTaskMiB);  // a window of 1.9 MB needs little
}

// holds says whether a lock is seen from other machines, and says is a phrase the description must
// contain. NFS holds unless mounted with nolock or with local_lock all or posix; Lustre holds only
// with flock; other and unknown kinds never hold.
TEST(LockReach, EachFileSystemAndMount) {
  struct Case {
    FileSystemKind kind;
    const char* name;
    const char* options;
    bool holds;
    const char* says;
  };
  const Case cases[] = {
      {FileSystemKind::kLocal, "ext4", "rw,relatime", true, "a disk of this machine"},
      {FileSystemKind::kNfs, "nfs", "rw,vers=4.2,hard,proto=tcp", true, "NFS server"},
      {FileSystemKind::kNfs, "nfs", "rw,vers=3,local_lock=flock", true, "NFS server"},
      {FileSystemKind::kNfs, "nfs", "rw,vers=3,nolock", false, "mounted with nolock"},
      {FileSystemKind::kNfs, "nfs", "rw,vers=3,local_lock=all", false, "local_lock=all"},
      {FileSystemKind::kNfs, "nfs", "rw,local_lock=posix", false, "local_lock=posix"},
      {FileSystemKind::kLustre, "lustre", "rw,flock,lazystatfs", true, "mounted with flock"},
      {FileSystemKind::kLustre, "lustre", "rw,localflock", false, "mount with flock"},
      {FileSystemKind::kLustre, "lustre", "rw,lazystatfs", false, "without the flock"},
      {FileSystemKind::kOther, "gpfs", "rw", false, "gpfs: not known"},
      {FileSystemKind::kUnknown, "", "", false, "could not be looked at"},
  };
  for (const Case& each : cases) {
    FileSystemFacts facts;
    facts.kind = each.kind;
    facts.name = each.name;
    facts.mountOptions = each.options;
    const LockReach reach = JudgeLockReach(facts);
    EXPECT_EQ(reach.holdsAcrossMachines, each.holds) << each.name << " " << each.options;
    EXPECT_NE(reach.description.find(each.says), std::string::npos) << reach.description;
  }
}

// Options match whole comma-separated names, so localflock and noflock do not count as flock; when
// a pointer is given, the text after = is returned through it.
TEST(LockReach, MountOptionsByNameNotByPart) {
  std::string value;
  EXPECT_TRUE(HasMountOption("rw,flock", "flock"));
  EXPECT_FALSE(HasMountOption("rw,localflock", "flock"));
  EXPECT_FALSE(HasMountOption("rw,noflock", "flock"));
  EXPECT_TRUE(HasMountOption("rw,local_lock=all,vers=3", "local_lock", &value));
  EXPECT_EQ(value, "all");
  EXPECT_FALSE(HasMountOption("", "nolock"));
}

// A path not yet made reports the kind and name of the nearest existing folder above it, here the
// working folder.
TEST(FileSystemOf, AFolderNotYetMadeIsLookedAtThroughTheOneAboveIt) {
  const FileSystemFacts here = FileSystemOf(".");
  EXPECT_NE(here.kind, FileSystemKind::kUnknown);
  EXPECT_FALSE(here.name.empty());
  const FileSystemFacts below = FileSystemOf("./not/made/yet");
  EXPECT_EQ(below.kind, here.kind);
  EXPECT_EQ(below.name, here.name);
}

}  // namespace
}  // namespace obscut
