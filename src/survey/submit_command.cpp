/*
 * Runs the submit command. It first checks that file locks on the output's file system hold across
 * machines. It then keeps the jobs that are neither done nor running and fills
 * SlurmScriptSettings, sizing time and memory from the jobs unless both are given. The job ids are
 * split into arrays no larger than the cluster allows. Each array script is written into a new
 * time-stamped folder and submitted with sbatch, chained with afterany when a parallel limit is
 * set, and the summary script is submitted last, depending on every array. A dry run prints the
 * same scripts and commands, with placeholders for ids and folder.
 */
#include "survey/submit_command.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/file_system_kind.h"
#include "platform/processes.h"
#include "survey/job_folder.h"
#include "survey/job_record.h"
#include "survey/job_size.h"
#include "survey/job_status.h"
#include "survey/lock_reach.h"
#include "survey/slurm_scripts.h"
#include "survey/survey_command.h"
#include "survey/whole_file.h"

namespace obscut {
namespace {

// The jobs a submit hands over: those not done (not run, stopped, failed, stale), less those
// a run holds now.
std::vector<const SurveyJob*> JobsToSubmit(const Survey& survey,
                                           const std::vector<const SurveyJob*>& jobs,
                                           std::FILE* err) {
  std::vector<const SurveyJob*> left;
  for (const SurveyJob* job : jobs) {
    const JobStatus status = InspectJob(survey, *job);
    // Running jobs are reported and skipped; done jobs are dropped without a word.
    if (status.running) {
      std::fprintf(err, "%s %s; left to it\n", job->id().c_str(), kJobInUse);
    } else if (status.state != JobState::kDone) {
      left.push_back(job);
    }
  }
  return left;
}

// <output>/slurm/<UTC time>, a new folder for each submit: its scripts and its tasks' logs.
Result<std::string> NewScriptFolder(const Survey& survey) {
  std::string stamp = UtcNow();
  // Dashes and colons are stripped so the stamp makes a plain folder name.
  std::erase_if(stamp, [](char c) { return c == '-' || c == ':'; });
  const std::filesystem::path base = std::filesystem::path(survey.outputFolder) / "slurm";
  std::error_code error;
  std::filesystem::create_directories(base, error);
  // Tries the stamp, then stamp-2 up to stamp-99. create_directory returns false for a folder that
  // exists, so two submits in the same second get separate folders. Any error ends the tries at
  // once.
  for (int attempt = 1; !error && attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        base / (attempt == 1 ? stamp : stamp + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(folder, error)) {
      return folder.string();
    }
  }
  return Result<std::string>::Failed("Cannot create a folder for the scripts in " + base.string() +
                                     (error ? ": " + error.message() : std::string()));
}

// The id sbatch --parsable prints ("123", or "123;cluster").
Result<std::string> Sbatch(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"sbatch", "--parsable"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ChildOutcome outcome = RunChildProgram(argv);
  if (!outcome.started) {
    return Result<std::string>::Failed("Cannot run sbatch: " + outcome.problem);
  }
  // Keeps the text before the first ';' or newline: "123;cluster\n" gives "123". Empty output
  // gives an empty id, which counts as a failure.
  std::string id = outcome.output.substr(0, outcome.output.find_first_of(";\n"));
  if (outcome.exitCode != 0 || id.empty()) {
    // The script path is always the last argument, because a dependency is inserted at the front.
    return Result<std::string>::Failed("sbatch " + arguments.back() + " failed (exit status " +
                                       std::to_string(outcome.exitCode) + ")");
  }
  return id;
}

// The most tasks one array may have on this cluster: its MaxArraySize less one (the last
// index is MaxArraySize - 1, and tasks count from 1); Slurm's default, 1001, when scontrol
// cannot tell.
std::size_t ClusterArraySize() {
  constexpr std::size_t kSlurmDefault = 1001;
  const ChildOutcome config = RunChildProgram({"scontrol", "show", "config"});
  std::size_t size = kSlurmDefault;
  if (config.started && config.exitCode == 0) {
    const std::size_t at = config.output.find("MaxArraySize");
    // Takes the number after the first '=' following "MaxArraySize"; strtoull skips spaces.
    // Example: "MaxArraySize = 1001" gives 1001, hence 1000 tasks per array.
    const std::size_t equals = config.output.find('=', at);
    if (at != std::string::npos && equals != std::string::npos) {
      size = std::strtoull(config.output.c_str() + equals + 1, nullptr, 10);
    }
  }
  // Text that does not parse gives 0, and the floor of 2 still leaves 1, so the split below always
  // advances.
  return std::max<std::size_t>(size, 2) - 1;
}

// "--dependency=afterany:ID " on the array before when the arrays run one after another
// (`after` lists the ids so far, ":ID1:ID2"); else nothing.
std::string ChainedDependency(bool chained, const std::string& after) {
  if (!chained || after.empty()) {
    return "";
  }
  // Only the last id is used, so each array waits just for the one before it. Example: ":101:102"
  // gives "--dependency=afterany:102 ". The trailing space serves the dry-run command line.
  return "--dependency=afterany:" + after.substr(after.rfind(':') + 1) + " ";
}

Status WriteScript(const std::string& path, const std::string& text) {
  if (Status written = WriteWholeFile(path, text); !written.ok()) {
    return written;
  }
  // A failure to add the execute bit is ignored; the write itself must succeed.
  std::error_code ignored;  // sbatch reads it either way; executable only for a user's rerun
  std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add, ignored);
  return Status::Ok();
}

}  // namespace

int RunSubmitCommand(const Survey& survey, const std::vector<const SurveyJob*>& jobs,
                     const SubmitOptions& options, std::FILE* out, std::FILE* err) {
  const FileSystemFacts facts = FileSystemOf(survey.outputFolder);
  const LockReach reach = JudgeLockReach(facts);
  std::fprintf(err, "%s\n", LockReachLine(facts, reach).c_str());
  // A real submit stops here; a dry run prints the warning and goes on.
  if (!reach.holdsAcrossMachines && !options.trustLocks) {
    std::fprintf(err,
                 "obscut-survey: not submitting: two tasks could run one job at once there. "
                 "Put the output on a file system whose locks hold across machines, or give "
                 "--trust-locks if you know they do\n");
    if (!options.dryRun) {
      return kSurveyExitStopped;
    }
  }
  const std::vector<const SurveyJob*> left = JobsToSubmit(survey, jobs, err);
  // With nothing left, the exit is the finished status, not an error.
  if (left.empty()) {
    std::fprintf(err, "Every job is done; nothing to submit\n");
    return kSurveyExitFinished;
  }

  SlurmScriptSettings settings;
  settings.program = OwnProgramPath("obscut-survey");
  // Absolute and normalised, so tasks started in another directory still find the survey file.
  settings.surveyFile = std::filesystem::absolute(survey.filePath).lexically_normal().string();
  settings.jobName = "obscut-" + std::filesystem::path(survey.filePath).stem().string();
  settings.partition = options.partition;
  settings.account = options.account;
  settings.maxParallel = options.maxParallel;
  settings.sbatchOptions = options.sbatchOptions;
  for (const SurveyJob* job : left) {
    settings.jobIds.push_back(job->id());
  }
  // Sizing runs if either value is missing. It fills both, and a value the user gave then
  // overrides its sized one below.
  if (options.timePerJob.empty() || options.memPerJob.empty()) {
    // Each job's headers and shot table are read: on a large survey, a while.
    std::fprintf(err, "Sizing %zu jobs for each task's time and memory\n", left.size());
    std::fflush(err);
    std::vector<JobSize> sizes;
    for (const SurveyJob* job : left) {
      sizes.push_back(MeasureJobSize(survey, *job));
    }
    const TaskResources resources = TaskResourcesFor(sizes);
    settings.memPerJob = std::to_string(resources.memoryMiB) + "M";
    settings.timePerJob = SlurmTimeText(resources.minutes);
  }
  if (!options.timePerJob.empty()) {
    settings.timePerJob = options.timePerJob;
  }
  if (!options.memPerJob.empty()) {
    settings.memPerJob = options.memPerJob;
  }

  // Slurm takes at most MaxArraySize - 1 as an array's last index: a larger survey becomes
  // several arrays. With --max-parallel each waits for the one before, so that the limit
  // holds for the whole survey.
  const std::size_t perArray =
      options.arraySize > 0 ? static_cast<std::size_t>(options.arraySize) : ClusterArraySize();
  std::vector<std::vector<std::string>> parts;
  // Example: 2500 ids with perArray 1000 make parts of 1000, 1000 and 500.
  for (std::size_t first = 0; first < settings.jobIds.size(); first += perArray) {
    const auto begin = settings.jobIds.begin() + static_cast<std::ptrdiff_t>(first);
    parts.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(
                                          std::min(perArray, settings.jobIds.size() - first)));
  }
  // Chaining only happens with a parallel limit; otherwise all arrays may run at once.
  const bool chained = options.maxParallel > 0;
  // A single array is array.sh; several are array-1.sh, array-2.sh and so on.
  const auto arrayName = [&parts](std::size_t part) {
    return parts.size() == 1 ? std::string("array.sh")
                             : "array-" + std::to_string(part + 1) + ".sh";
  };

  if (options.dryRun) {
    // "TIME" stands in for the folder name, which a dry run never creates.
    settings.logFolder = (std::filesystem::path(survey.outputFolder) / "slurm" / "TIME").string();
    std::string commands;
    std::string after;  // ":ID1:ID2...", the summary's dependency
    for (std::size_t part = 0; part < parts.size(); ++part) {
      // jobIds is replaced for each part; the summary script uses no ids, so the last part left
      // there does no harm.
      settings.jobIds = parts[part];
      const std::string path = settings.logFolder + "/" + arrayName(part);
      std::fprintf(out, "# %s\n%s\n", path.c_str(), MakeSlurmScripts(settings).array.c_str());
      commands +=
          "sbatch --parsable " + ChainedDependency(chained, after) + ShellQuoted(path) + "\n";
      // Placeholders take the ids' place in the printed commands: ARRAY_JOB_ID for one array,
      // ARRAY_N_JOB_ID for several.
      after +=
          parts.size() == 1 ? ":ARRAY_JOB_ID" : ":ARRAY_" + std::to_string(part + 1) + "_JOB_ID";
    }
    const std::string summary = settings.logFolder + "/summary.sh";
    std::fprintf(out,
                 "# %s\n%s\n# submitted with\n%ssbatch --parsable --dependency=afterany%s %s\n",
                 summary.c_str(), MakeSlurmScripts(settings).summary.c_str(), commands.c_str(),
                 after.c_str(), ShellQuoted(summary).c_str());
    std::fprintf(err,
                 "%zu of %zu jobs would be submitted in %zu array%s (dry run: nothing written "
                 "or submitted)\n",
                 left.size(), jobs.size(), parts.size(), parts.size() == 1 ? "" : "s");
    return kSurveyExitFinished;
  }

  // The folder is made only after the dry-run branch, so a dry run writes nothing.
  const Result<std::string> folder = NewScriptFolder(survey);
  if (!folder.ok()) {
    std::fprintf(err, "obscut-survey: %s\n", folder.message().c_str());
    return kSurveyExitStopped;
  }
  settings.logFolder = folder.value();
  std::string after;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    settings.jobIds = parts[part];
    const std::string path = folder.value() + "/" + arrayName(part);
    if (Status written = WriteScript(path, MakeSlurmScripts(settings).array); !written.ok()) {
      std::fprintf(err, "obscut-survey: %s\n", written.message().c_str());
      return kSurveyExitStopped;
    }
    std::vector<std::string> arguments{path};
    if (const std::string dependency = ChainedDependency(chained, after); !dependency.empty()) {
      // The dependency becomes its own argv element before the path, with the trailing space
      // dropped.
      arguments.insert(arguments.begin(), dependency.substr(0, dependency.size() - 1));
    }
    const Result<std::string> arrayId = Sbatch(arguments);
    // Arrays already submitted keep running; the message says a later submit hands over the rest.
    if (!arrayId.ok()) {
      std::fprintf(err, "obscut-survey: %s%s\n", arrayId.message().c_str(),
                   part > 0 ? "; the arrays submitted before it run, and a submit once they "
                              "have ended hands over the rest"
                            : "");
      return kSurveyExitStopped;
    }
    std::fprintf(out, "array job %s: %zu jobs (scripts and logs in %s)\n", arrayId.value().c_str(),
                 parts[part].size(), folder.value().c_str());
    std::fflush(out);
    // after collects every array id, so the summary waits for all of them.
    after += ":" + arrayId.value();
  }
  const std::string summary = folder.value() + "/summary.sh";
  if (Status written = WriteScript(summary, MakeSlurmScripts(settings).summary); !written.ok()) {
    std::fprintf(err, "obscut-survey: %s\n", written.message().c_str());
    return kSurveyExitStopped;
  }
  // Example: "--dependency=afterany:101:102" makes the summary run once both arrays have ended,
  // however they ended.
  const Result<std::string> summaryId = Sbatch({"--dependency=afterany" + after, summary});
  if (!summaryId.ok()) {
    // The arrays are already queued, yet the exit is still the stopped status, and the message
    // names the summary command to run by hand.
    std::fprintf(err,
                 "obscut-survey: %s; the array runs, and `obscut-survey summary %s` writes the "
                 "summary once it has ended\n",
                 summaryId.message().c_str(), survey.filePath.c_str());
    return kSurveyExitStopped;
  }
  std::fprintf(out, "summary job %s: after the array%s\n", summaryId.value().c_str(),
               parts.size() == 1 ? "" : "s");
  return kSurveyExitFinished;
}

}  // namespace obscut
