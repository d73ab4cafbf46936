#include "survey/survey_command.h"

#include <charconv>
#include <filesystem>
#include <thread>

#include "platform/file_error.h"
#include "run/preflight.h"
#include "survey/export_command.h"
#include "survey/job_folder.h"
#include "survey/job_status.h"
#include "survey/pick_command.h"
#include "survey/relocate_command.h"
#include "survey/survey_file.h"
#include "survey/survey_forecast.h"
#include "survey/survey_scheduler.h"
#include "survey/survey_summary.h"
#include "survey/text_table.h"

namespace obscut {
namespace {

constexpr char kProgram[] = "obscut-survey";

SurveyArguments UsageError(std::string problem) {
  SurveyArguments result;
  result.action = SurveyArguments::Action::kUsageError;
  result.problem = std::move(problem);
  return result;
}

std::vector<SummaryRow> SummaryRows(const Survey& survey) {
  std::vector<SummaryRow> rows;
  for (const SurveyJob& job : survey.jobs) {
    rows.push_back(MakeSummaryRow(job, InspectJob(survey, job)));
  }
  return rows;
}

// The preflight of `job` as the run would see it, writing nothing: its outputs go to the
// deepest folder that already stands on the way to its final folder.
PreflightFindings CheckJob(const Survey& survey, const SurveyJob& job) {
  std::filesystem::path folder = FoldersOf(survey, job).final;
  std::error_code error;
  while (!std::filesystem::exists(folder, error) && folder.has_parent_path() &&
         folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  return RunPreflight(JobRunRequest(survey, job, folder.string()));
}

int ShowCheck(const Survey& survey, const std::vector<const SurveyJob*>& jobs, std::FILE* out) {
  std::vector<std::vector<std::string>> rows{{"job", "files", "shots", "traces", "without trace",
                                              "over a gap", "clock first", "clock last", "drift",
                                              "outcome"}};
  std::vector<std::string> warnings;
  bool allFinish = true;
  for (const SurveyJob* job : jobs) {
    std::vector<std::string> row{job->id()};
    try {
      const PreflightFindings findings = CheckJob(survey, *job);
      const RunFindings& found = findings.reported;
      const ClockOffsets clock = ClockOffsetsOf(found);
      const auto shown = [](const std::string& text) { return text.empty() ? "-" : text; };
      row.insert(row.end(),
                 {std::to_string(findings.recorderFiles.size()), std::to_string(found.shots),
                  std::to_string(found.traces), std::to_string(found.shots - found.traces),
                  std::to_string(found.shotsOverGap), shown(clock.first), shown(clock.last),
                  shown(clock.drift)});
      if (findings.stopMessage) {
        allFinish = false;
        row.push_back("would stop: " + *findings.stopMessage);
      } else {
        row.push_back("would finish");
      }
      for (const std::string& note : found.notes) {
        warnings.push_back(job->id() + " warning: " + note + "\n");
      }
    } catch (const FileError& error) {
      allFinish = false;
      row.insert(row.end(), {"-", "-", "-", "-", "-", "-", "-", "-",
                             std::string("would fail: ") + error.what()});
    }
    rows.push_back(std::move(row));
  }
  std::fputs(AlignedTable(rows).c_str(), out);
  for (const std::string& warning : warnings) {
    std::fputs(warning.c_str(), out);
  }
  std::fflush(out);
  return allFinish ? kSurveyExitFinished : kSurveyExitStopped;
}

int ShowStatus(const Survey& survey, const std::vector<const SurveyJob*>& jobs, std::FILE* out) {
  std::vector<std::vector<std::string>> rows{{"job", "state", "traces", "notes"}};
  bool allDone = true;
  for (const SurveyJob* job : jobs) {
    const JobStatus status = InspectJob(survey, *job);
    const SummaryRow row = MakeSummaryRow(*job, status);
    allDone = allDone && status.state == JobState::kDone;
    rows.push_back(
        {job->id(), row.outcome, status.record ? std::to_string(row.traces) : "-", row.notes});
  }
  std::fputs(AlignedTable(rows).c_str(), out);
  std::fflush(out);
  return allDone ? kSurveyExitFinished : kSurveyExitStopped;
}

// Clears what a killed redo of a done job left in .partial, under the job's lock; a job another
// run holds is left to it.
void TidyDoneJob(const Survey& survey, const SurveyJob& job, ProgressDisplay& display) {
  const JobFolders folders = FoldersOf(survey, job);
  const Result<JobLock> lock = JobLock::Take(folders);
  if (!lock.ok()) {
    if (lock.message() != kJobInUse) {
      display.Say(job.id() + ": " + lock.message());
    }
    return;
  }
  if (InspectJob(survey, job).state != JobState::kDone) {
    return;  // another run changed it meanwhile; the next run looks again
  }
  if (Status cleared = ClearPartialFolder(job, folders); !cleared.ok()) {
    display.Say(job.id() + ": " + cleared.message());
  }
}

int RunSurvey(const Survey& survey, const std::vector<const SurveyJob*>& selected,
              const SurveyArguments& arguments, std::FILE* out, std::FILE* err, bool terminal,
              const std::atomic<int>& interrupts) {
  ProgressDisplay display(err, terminal);
  std::vector<const SurveyJob*> toRun;
  for (const SurveyJob* job : selected) {
    const JobStatus status = InspectJob(survey, *job);
    if (status.running) {
      display.Say(job->id() + " " + kJobInUse + "; left to it");
      continue;
    }
    if (status.state == JobState::kDone && !arguments.force) {
      // A redo of a finished job killed half way left .partial: cleared under the job's lock.
      if (status.unfinished) {
        TidyDoneJob(survey, *job, display);
      }
      continue;
    }
    if (status.state == JobState::kStale) {
      display.Say(job->id() + " is stale (" + status.why + "): converting it again");
    }
    toRun.push_back(job);
  }
  if (toRun.empty()) {
    display.Say("Every job is done; nothing to run (--force runs them again)");
  } else {
    display.Say("Running " + std::to_string(toRun.size()) + " of " +
                std::to_string(selected.size()) + " jobs, " + std::to_string(arguments.threads) +
                " at once");
  }
  const std::vector<ScheduledJob> results =
      RunJobs(survey, toRun, arguments.threads, interrupts, display, arguments.force);

  // A job another run holds, or finished meanwhile, is not this run's failure.
  bool allFinished = true;
  for (const ScheduledJob& result : results) {
    allFinished =
        allFinished && result.ran && !result.run.interrupted &&
        (!result.run.skipped.empty() || result.run.record.outcome == JobOutcome::kFinished);
  }
  // A scheduler runs single jobs in many processes at once; the summary files are left to a
  // run of the whole survey, which skips the finished jobs.
  if (arguments.job.empty()) {
    const std::vector<SummaryRow> rows = SummaryRows(survey);
    std::fputs(SummaryTable(rows).c_str(), out);
    std::fflush(out);
    if (Status written = WriteSummaryFiles(survey, rows); !written.ok()) {
      display.Say(written.message());
      allFinished = false;
    }
  }
  return allFinished ? kSurveyExitFinished : kSurveyExitStopped;
}

}  // namespace

Result<std::vector<const SurveyJob*>> SelectJobs(const Survey& survey,
                                                 const SurveyArguments& arguments) {
  std::vector<std::string> wanted = arguments.only;
  if (!arguments.job.empty()) {
    wanted = {arguments.job};
  }
  std::vector<const SurveyJob*> jobs;
  for (const std::string& id : wanted) {
    bool found = false;
    for (const SurveyJob& job : survey.jobs) {
      found = found || job.id() == id || job.line == id;
    }
    if (!found || (!arguments.job.empty() && id.find('/') == std::string::npos)) {
      return Result<std::vector<const SurveyJob*>>::Failed("no job " + id + " in " +
                                                           survey.filePath);
    }
  }
  for (const SurveyJob& job : survey.jobs) {
    bool picked = wanted.empty();
    for (const std::string& id : wanted) {
      picked = picked || job.id() == id || job.line == id;
    }
    if (picked) {
      jobs.push_back(&job);
    }
  }
  return jobs;
}

SurveyArguments ParseSurveyArguments(std::span<const std::string_view> arguments) {
  SurveyArguments result;
  if (arguments.empty()) {
    return UsageError("a command is required (check, run, status, jobs, export, relocate or pick)");
  }
  const std::string_view command = arguments[0];
  if (command == "--help" || command == "-h") {
    return result;
  }
  if (command == "--version") {
    result.action = SurveyArguments::Action::kVersion;
    return result;
  }
  if (command == "run") {
    result.action = SurveyArguments::Action::kRun;
  } else if (command == "check") {
    result.action = SurveyArguments::Action::kCheck;
  } else if (command == "status") {
    result.action = SurveyArguments::Action::kStatus;
  } else if (command == "jobs") {
    result.action = SurveyArguments::Action::kJobs;
  } else if (command == "export" || command == "relocate" || command == "pick") {
    result.action = command == "export"     ? SurveyArguments::Action::kExport
                    : command == "relocate" ? SurveyArguments::Action::kRelocate
                                            : SurveyArguments::Action::kPick;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      if (arguments[i] == "--help" || arguments[i] == "-h") {
        result.action = SurveyArguments::Action::kHelp;
        return result;
      }
      result.commandArguments.emplace_back(arguments[i]);
    }
    return result;
  } else {
    return UsageError("unknown command " + std::string(command));
  }
  const bool running = result.action == SurveyArguments::Action::kRun;
  bool threadsGiven = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      result.action = SurveyArguments::Action::kHelp;
      return result;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      if (!result.surveyFile.empty()) {
        return UsageError("one survey file only: " + std::string(argument));
      }
      result.surveyFile = argument;
      continue;
    }
    if (argument == "--force" && running) {
      result.force = true;
      continue;
    }
    const auto equals = argument.find('=');
    std::string_view name = argument.substr(0, equals);
    std::string value;
    if (argument.size() > 2 && argument.substr(0, 2) == "-j") {
      name = "-j";
      value = argument.substr(2);
    } else if (name == "-j" || name == "--jobs" || name == "--only" || name == "--job") {
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return UsageError("option " + std::string(name) + " needs a value");
      }
    } else {
      return UsageError("unknown option " + std::string(name) + " for " + std::string(command));
    }
    if (name == "--only") {
      result.only.push_back(value);
    } else if (name == "--job" && running) {
      result.job = value;
    } else if ((name == "-j" || name == "--jobs") && running) {
      int threads = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
      if (error != std::errc() || end != value.data() + value.size() || threads < 1) {
        return UsageError("-j: \"" + value + "\" is not a number of jobs (1 or more)");
      }
      result.threads = threads;
      threadsGiven = true;
    } else {
      return UsageError("unknown option " + std::string(name) + " for " + std::string(command));
    }
  }
  if (result.surveyFile.empty()) {
    return UsageError("a survey file is required");
  }
  if (!result.job.empty() && !result.only.empty()) {
    return UsageError("--job and --only do not go together");
  }
  if (!result.job.empty() && !threadsGiven) {
    result.threads = 1;
  }
  if (result.threads == 0) {
    result.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  return result;
}

std::string SurveyUsage(std::string_view program) {
  const std::string p(program);
  return "Usage: " + p +
         " COMMAND SURVEY_FILE [OPTION]...\n"
         "Convert every station of every line of a survey: one conversion per station and\n"
         "line, as obscut-batch does it, into OUTPUT/LINE/STATION/ (SEG-Y files\n"
         "LINE_STATIONchN.sgy, the processing log and the job record job.json).\n"
         "\n"
         "Commands:\n"
         "  check FILE   look at every job as the run would, write nothing, show a table\n"
         "  run FILE     run the jobs that are not done; finished jobs whose inputs and\n"
         "               settings are unchanged are skipped\n"
         "  status FILE  show each job as done, stale, stopped, failed or not run\n"
         "  jobs FILE    list the job ids (LINE/STATION), one a line\n"
         "  export FILE --format txin|tomo2d|fast [--line L] [--phases Pg,Pn]\n"
         "               [--codes Pg=1,Pn=3] [--output F]\n"
         "               a line's picks for RAYINVR (tx.in), TOMO2D or FAST, placed along\n"
         "               its profile (default file OUTPUT/LINE.tx.in, .tomo2d or .fast)\n"
         "  relocate FILE [--only STATION] [--phase NAME|CODE] [--no-time-term]\n"
         "               [--resamples N] [--seed N]\n"
         "               each station's place, depth, water velocity and time term from its\n"
         "               water-wave picks: OUTPUT/positions.csv, and per station\n"
         "               OUTPUT/relocation/STATION_residuals.csv and _relocation.svg\n"
         "  pick FILE --phase NAME|CODE (--first-arrival | --guided) [--only ID]\n"
         "               [--job ID] [--channel N] [--max-offset KM] [-j N]\n"
         "               [--velocities FAST,SLOW[,DELAY] | --reduced V,FROM,TO]\n"
         "               [--band LOW,HIGH] [--min-snr R] [--min-correlation C]\n"
         "               automatic picks of the phase on each job's channel file (default:\n"
         "               the survey's channel, or 1), filed in LINE_STATIONchN.picks.csv\n"
         "               beside the hand picks, which stay; a re-run replaces only earlier\n"
         "               automatic picks. --first-arrival: each trace's first arrival,\n"
         "               sought from 8.5 km/s to the water wave unless a window is given;\n"
         "               --guided: the phase followed from its hand picks\n"
         "\n"
         "Options:\n"
         "  -j, --jobs N   run N jobs at once (default: the number of cores)\n"
         "  --force        run finished jobs again too\n"
         "  --only ID      only job LINE/STATION, or every job of LINE; may be repeated\n"
         "                 (run, check, status, jobs)\n"
         "  --job ID       run the one job LINE/STATION, as a scheduler does; the summary\n"
         "                 files are left to a later run of the whole survey\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Ctrl-C once: no new job starts, the running ones finish. Twice: the running ones\n"
         "stop; their unfinished LINE/STATION.partial folders are cleared by the next run.\n"
         "A redo of a finished job replaces it only once it is whole; one that stops or\n"
         "fails leaves the finished folder as it was and its own in LINE/STATION.stopped.\n"
         "Files of yours in a job folder (picks, notes) are never touched, only carried over.\n"
         "\n"
         "Exit status: 0 when every job finished (check: would finish; status: is done),\n"
         "1 when a job stopped, failed or was not run, 2 for a bad command line or survey\n"
         "file.\n";
}

namespace {

int UsageFailure(const std::string& problem, std::FILE* err) {
  std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kProgram, problem.c_str(),
               kProgram);
  return kSurveyExitUsage;
}

int RunGeometryCommand(const SurveyArguments& parsed, std::FILE* out, std::FILE* err) {
  const std::vector<std::string_view> rest(parsed.commandArguments.begin(),
                                           parsed.commandArguments.end());
  if (parsed.action == SurveyArguments::Action::kExport) {
    const auto options = ParseExportArguments(rest);
    return options.ok() ? RunExportCommand(options.value(), out, err)
                        : UsageFailure(options.message(), err);
  }
  if (parsed.action == SurveyArguments::Action::kPick) {
    const auto options = ParsePickArguments(rest);
    return options.ok() ? RunPickCommand(options.value(), out, err)
                        : UsageFailure(options.message(), err);
  }
  const auto options = ParseRelocateArguments(rest);
  return options.ok() ? RunRelocateCommand(options.value(), out, err)
                      : UsageFailure(options.message(), err);
}

int RunParsedCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
                     bool terminal, const std::atomic<int>& interrupts) {
  const SurveyArguments parsed = ParseSurveyArguments(arguments);
  switch (parsed.action) {
    case SurveyArguments::Action::kHelp:
      std::fputs(SurveyUsage(kProgram).c_str(), out);
      return kSurveyExitFinished;
    case SurveyArguments::Action::kVersion:
      std::fprintf(out, "%s %s\n", kProgram, OBSCUT_VERSION);
      return kSurveyExitFinished;
    case SurveyArguments::Action::kUsageError:
      std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                   parsed.problem.c_str(), kProgram);
      return kSurveyExitUsage;
    case SurveyArguments::Action::kExport:
    case SurveyArguments::Action::kRelocate:
    case SurveyArguments::Action::kPick:
      return RunGeometryCommand(parsed, out, err);
    default:
      break;
  }
  const Result<Survey> survey = ReadSurveyFile(parsed.surveyFile);
  if (!survey.ok()) {
    std::fprintf(err, "%s\n", survey.message().c_str());
    return kSurveyExitUsage;
  }
  if (parsed.action != SurveyArguments::Action::kJobs) {
    for (const std::string& warning : survey.value().warnings) {
      std::fprintf(err, "%s\n", warning.c_str());
    }
  }
  const auto jobs = SelectJobs(survey.value(), parsed);
  if (!jobs.ok()) {
    std::fprintf(err, "%s: %s\n", kProgram, jobs.message().c_str());
    return kSurveyExitUsage;
  }
  switch (parsed.action) {
    case SurveyArguments::Action::kCheck:
      return ShowCheck(survey.value(), jobs.value(), out);
    case SurveyArguments::Action::kStatus:
      return ShowStatus(survey.value(), jobs.value(), out);
    case SurveyArguments::Action::kJobs:
      for (const SurveyJob* job : jobs.value()) {
        std::fprintf(out, "%s\n", job->id().c_str());
      }
      return kSurveyExitFinished;
    default:
      break;
  }
  return RunSurvey(survey.value(), jobs.value(), parsed, out, err, terminal, interrupts);
}

}  // namespace

int RunSurveyCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
                     bool terminal, const std::atomic<int>& interrupts) {
  try {
    return RunParsedCommand(arguments, out, err, terminal, interrupts);
  } catch (const std::exception& error) {
    // A folder that vanished under a look, or memory that ran out: said, never an abort.
    std::fprintf(err, "%s: %s\n", kProgram, error.what());
    return kSurveyExitStopped;
  }
}

}  // namespace obscut
