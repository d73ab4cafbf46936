#include "survey/submit_command.h"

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
  std::erase_if(stamp, [](char c) { return c == '-' || c == ':'; });
  const std::filesystem::path base = std::filesystem::path(survey.outputFolder) / "slurm";
  std::error_code error;
  std::filesystem::create_directories(base, error);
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
  std::string id = outcome.output.substr(0, outcome.output.find_first_of(";\n"));
  if (outcome.exitCode != 0 || id.empty()) {
    return Result<std::string>::Failed("sbatch " + arguments.back() + " failed (exit status " +
                                       std::to_string(outcome.exitCode) + ")");
  }
  return id;
}

Status WriteScript(const std::string& path, const std::string& text) {
  if (Status written = WriteWholeFile(path, text); !written.ok()) {
    return written;
  }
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
  if (left.empty()) {
    std::fprintf(err, "Every job is done; nothing to submit\n");
    return kSurveyExitFinished;
  }

  SlurmScriptSettings settings;
  settings.program = OwnProgramPath("obscut-survey");
  settings.surveyFile = std::filesystem::absolute(survey.filePath).lexically_normal().string();
  settings.jobName = "obscut-" + std::filesystem::path(survey.filePath).stem().string();
  settings.partition = options.partition;
  settings.account = options.account;
  settings.maxParallel = options.maxParallel;
  settings.sbatchOptions = options.sbatchOptions;
  for (const SurveyJob* job : left) {
    settings.jobIds.push_back(job->id());
  }
  if (options.timePerJob.empty() || options.memPerJob.empty()) {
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

  if (options.dryRun) {
    settings.logFolder = (std::filesystem::path(survey.outputFolder) / "slurm" / "TIME").string();
    const SlurmScripts scripts = MakeSlurmScripts(settings);
    const std::string array = settings.logFolder + "/array.sh";
    const std::string summary = settings.logFolder + "/summary.sh";
    std::fprintf(out, "# %s\n%s\n# %s\n%s\n# submitted with\nsbatch --parsable %s\n", array.c_str(),
                 scripts.array.c_str(), summary.c_str(), scripts.summary.c_str(),
                 ShellQuoted(array).c_str());
    std::fprintf(out, "sbatch --parsable --dependency=afterany:ARRAY_JOB_ID %s\n",
                 ShellQuoted(summary).c_str());
    std::fprintf(err,
                 "%zu of %zu jobs would be submitted (dry run: nothing written or "
                 "submitted)\n",
                 left.size(), jobs.size());
    return kSurveyExitFinished;
  }

  const Result<std::string> folder = NewScriptFolder(survey);
  if (!folder.ok()) {
    std::fprintf(err, "obscut-survey: %s\n", folder.message().c_str());
    return kSurveyExitStopped;
  }
  settings.logFolder = folder.value();
  const SlurmScripts scripts = MakeSlurmScripts(settings);
  const std::string array = folder.value() + "/array.sh";
  const std::string summary = folder.value() + "/summary.sh";
  for (const auto& [path, text] : {std::pair{array, scripts.array}, {summary, scripts.summary}}) {
    if (Status written = WriteScript(path, text); !written.ok()) {
      std::fprintf(err, "obscut-survey: %s\n", written.message().c_str());
      return kSurveyExitStopped;
    }
  }
  const Result<std::string> arrayId = Sbatch({array});
  if (!arrayId.ok()) {
    std::fprintf(err, "obscut-survey: %s\n", arrayId.message().c_str());
    return kSurveyExitStopped;
  }
  std::fprintf(out, "array job %s: %zu jobs (scripts and logs in %s)\n", arrayId.value().c_str(),
               left.size(), folder.value().c_str());
  std::fflush(out);
  const Result<std::string> summaryId =
      Sbatch({"--dependency=afterany:" + arrayId.value(), summary});
  if (!summaryId.ok()) {
    std::fprintf(err,
                 "obscut-survey: %s; the array runs, and `obscut-survey summary %s` writes the "
                 "summary once it has ended\n",
                 summaryId.message().c_str(), survey.filePath.c_str());
    return kSurveyExitStopped;
  }
  std::fprintf(out, "summary job %s: after the array\n", summaryId.value().c_str());
  return kSurveyExitFinished;
}

}  // namespace obscut
