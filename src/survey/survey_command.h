// obscut-survey's whole command: reads the arguments and the survey file, then checks, runs,
// lists or reports on the survey's jobs, exports its picks, relocates its stations or picks
// its sections, and gives the exit status. The program's main is a call of it.
#pragma once

#include <atomic>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "cli/command_line.h"
#include "survey/export_command.h"
#include "survey/pick_command.h"
#include "survey/relocate_command.h"
#include "survey/submit_command.h"
#include "survey/survey_file.h"

namespace obscut {

inline constexpr int kSurveyExitFinished = cli::kExitDone;   // every job finished (or would)
inline constexpr int kSurveyExitStopped = cli::kExitFailed;  // a job stopped, failed or was not run
inline constexpr int kSurveyExitUsage = cli::kExitUsage;     // a bad command line or survey file

struct SurveyArguments {
  enum class Command { kRun, kCheck, kStatus, kJobs, kSubmit, kSummary, kExport, kRelocate, kPick };
  cli::Action action = cli::Action::kRun;  // kRun: do `command`; else help, version, problem
  Command command = Command::kRun;
  std::string surveyFile;
  int threads = 0;  // 0: the number of cores
  bool force = false;
  std::vector<std::string> only;  // LINE/STATION or LINE
  std::string job;                // run exactly this job
  std::string problem;            // for kUsageError
  bool json = false;              // status --format json
  bool sizes = false;             // jobs --sizes
  SubmitOptions submitOptions;
  // export, relocate and pick: their own options (their surveyFile is `surveyFile`; pick's
  // only, job and threads are the ones above).
  ExportCommandOptions exportOptions;
  RelocateCommandOptions relocateOptions;
  PickCommandOptions pickOptions;
};

// The jobs `arguments.only` or `arguments.job` name, in survey order (every job when neither
// does); a problem names an unknown id.
Result<std::vector<const SurveyJob*>> SelectJobs(const Survey& survey,
                                                 const SurveyArguments& arguments);

SurveyArguments ParseSurveyArguments(std::span<const std::string_view> arguments);

std::string SurveyUsage(std::string_view program);

// `arguments` without the program name. Tables and results go to `out`, progress and
// messages to `err`, redrawn in place when `terminal`. `interrupts` counts the user's Ctrl-C.
int RunSurveyCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
                     bool terminal, const std::atomic<int>& interrupts);

}  // namespace obscut
