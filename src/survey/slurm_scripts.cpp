/*
 * Builds the text of a survey's two Slurm batch scripts and checks the time and memory texts given
 * for them. MakeSlurmScripts writes the array script and the summary script. In the array script,
 * task N runs the program's run command on the Nth job id of a bash array. The summary script runs
 * the program's summary command. Both scripts take their partition, account and extra options from
 * SharedOptions. ShellQuoted wraps each path and id handed to bash so that spaces and quotes reach
 * the program unchanged.
 */
#include "survey/slurm_scripts.h"

#include <regex>

#include "base/string_printf.h"

namespace obscut {
namespace {

constexpr long long kMinutesPerDay = 24 * 60;

// The #SBATCH lines both scripts share: where they run, for whom, and the user's own.
std::string SharedOptions(const SlurmScriptSettings& settings) {
  std::string lines;
  // An empty partition or account leaves its line out, so Slurm's default applies.
  if (!settings.partition.empty()) {
    lines += "#SBATCH --partition=" + settings.partition + "\n";
  }
  if (!settings.account.empty()) {
    lines += "#SBATCH --account=" + settings.account + "\n";
  }
  // Each extra option is written verbatim after "#SBATCH ", neither quoted nor checked.
  for (const std::string& option : settings.sbatchOptions) {
    lines += "#SBATCH " + option + "\n";
  }
  return lines;
}

}  // namespace

std::string ShellQuoted(const std::string& text) {
  std::string quoted(1, '\'');
  for (const char c : text) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

bool IsSlurmTime(const std::string& text) {
  // regex_match needs the whole text to match: "90", "1:30:00" and "1-12" pass, "1:30:00x" and
  // "1-" do not.
  static const std::regex kTime(R"(\d+(:\d+){0,2}|\d+-\d+(:\d+){0,2})");
  return std::regex_match(text, kTime);
}

bool IsSlurmMemory(const std::string& text) {
  // The leading 1-9 refuses "0" and "0512M"; only upper-case unit letters are accepted.
  static const std::regex kMemory(R"([1-9]\d*[KMGT]?)");
  return std::regex_match(text, kMemory);
}

std::string SlurmTimeText(long long minutes) {
  // Example: 1530 minutes gives days 1 and rest 90, so "1-01:30:00"; 90 minutes gives days 0 and
  // "1:30:00".
  const long long days = minutes / kMinutesPerDay;
  const long long rest = minutes % kMinutesPerDay;
  const std::string clock = StringPrintf("%lld:%02lld:00", rest / 60, rest % 60);
  return days > 0 ? StringPrintf("%lld-%02lld:%02lld:00", days, rest / 60, rest % 60) : clock;
}

SlurmScripts MakeSlurmScripts(const SlurmScriptSettings& settings) {
  std::string limit;
  // A "%N" after the index range caps how many tasks run at once, e.g. "--array=1-250%10".
  if (settings.maxParallel > 0) {
    limit.append("%").append(std::to_string(settings.maxParallel));
  }
  const std::string program = ShellQuoted(settings.program);
  const std::string survey = ShellQuoted(settings.surveyFile);
  SlurmScripts scripts;
  std::string& array = scripts.array;
  array.append("#!/bin/bash\n# One task a job of ").append(settings.surveyFile);
  array.append(" not done when submitted.\n#SBATCH --job-name=").append(settings.jobName);
  array.append("\n#SBATCH --array=1-").append(std::to_string(settings.jobIds.size()));
  array.append(limit).append("\n#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n");
  array.append("#SBATCH --mem=").append(settings.memPerJob).append("\n");
  array.append("#SBATCH --time=").append(settings.timePerJob).append("\n");
  // %A and %a are Slurm's array job id and task index, so each task writes its own log.
  array.append("#SBATCH --output=").append(settings.logFolder).append("/job-%A_%a.log\n");
  array.append(SharedOptions(settings)).append("jobs=(\n");
  for (const std::string& id : settings.jobIds) {
    array.append("  ").append(ShellQuoted(id)).append("\n");
  }
  // exec replaces bash, so the task's exit status is the program's own.
  array.append(")\nexec ").append(program).append(" run ").append(survey);
  // SLURM_ARRAY_TASK_ID counts from 1 (the range above), the bash array from 0, hence the minus
  // one.
  array.append(" --job \"${jobs[SLURM_ARRAY_TASK_ID - 1]}\"\n");
  // The summary reads the records only: one core, little memory, minutes.
  std::string& summary = scripts.summary;
  summary.append("#!/bin/bash\n# The summary of ").append(settings.surveyFile);
  summary.append(" once its array has ended.\n#SBATCH --job-name=").append(settings.jobName);
  summary.append("-summary\n#SBATCH --ntasks=1\n#SBATCH --cpus-per-task=1\n");
  summary.append("#SBATCH --mem=256M\n#SBATCH --time=0:10:00\n");
  summary.append("#SBATCH --output=").append(settings.logFolder).append("/summary-%j.log\n");
  summary.append(SharedOptions(settings));
  summary.append("exec ").append(program).append(" summary ").append(survey).append("\n");
  return scripts;
}

}  // namespace obscut
