/*
 * Parses obscut-survey's command line and carries out the chosen command on a survey's jobs,
 * returning the exit status. Each row of kSurveyCommands declares a subcommand with its options.
 * ParseSurveyArguments fills one SurveyArguments from the parse and then sets defaults, such as
 * the thread count. RunParsedCommand hands export, relocate and pick straight to their own
 * runners, which read the survey file themselves. For the other commands it reads the survey file
 * and narrows the jobs with SelectJobs. It then shows a check, status, size or summary table,
 * submits the jobs, or runs them through RunSurvey and writes the summary under its lock.
 */
#include "survey/survey_command.h"

#include <filesystem>
#include <limits>
#include <thread>

#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "platform/file_error.h"
#include "platform/file_system_kind.h"
#include "run/preflight.h"
#include "survey/job_folder.h"
#include "survey/job_size.h"
#include "survey/job_status.h"
#include "survey/lock_reach.h"
#include "survey/slurm_scripts.h"
#include "survey/status_json.h"
#include "survey/survey_file.h"
#include "survey/survey_forecast.h"
#include "survey/survey_scheduler.h"
#include "survey/survey_summary.h"
#include "survey/text_table.h"

namespace obscut {
namespace {

// The program name used in parse messages, help text and error lines written to `err`.
constexpr char kProgram[] = "obscut-survey";

}  // namespace

Result<std::vector<const SurveyJob*>> SelectJobs(const Survey& survey,
                                                 const SurveyArguments& arguments) {
  // --job and --only are refused together in DeclareCommand's callback, so at most one of them
  // reaches here; --job simply replaces the list.
  std::vector<std::string> wanted = arguments.only;
  if (!arguments.job.empty()) {
    wanted = {arguments.job};
  }
  std::vector<const SurveyJob*> jobs;
  // First pass checks every id before any job is picked, so one unknown id fails the whole
  // selection rather than giving a partial one.
  for (const std::string& id : wanted) {
    bool found = false;
    for (const SurveyJob& job : survey.jobs) {
      found = found || job.id() == id || job.line == id;
    }
    // An id matches a job by its full id or by its line; --job must also contain a '/', so "--job
    // L1" is refused even when line L1 exists, while "--only L1" picks all of L1's jobs.
    if (!found || (!arguments.job.empty() && id.find('/') == std::string::npos)) {
      return Result<std::vector<const SurveyJob*>>::Failed("no job " + id + " in " +
                                                           survey.filePath);
    }
  }
  // Second pass walks the survey rather than `wanted`, so jobs keep survey order and an id given
  // twice, or a job named both by line and by id, is picked once.
  for (const SurveyJob& job : survey.jobs) {
    // With no --only and no --job, `wanted` is empty and every job is picked.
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

namespace {

// One summary row per survey job, in survey order, each from a fresh InspectJob of its record; the
// selection is not consulted.
std::vector<SummaryRow> SummaryRows(const Survey& survey) {
  std::vector<SummaryRow> rows;
  for (const SurveyJob& job : survey.jobs) {
    rows.push_back(MakeSummaryRow(job, InspectJob(survey, job)));
  }
  return rows;
}

// Indented lines ("\n  a\n  b") as one table cell: " a; b".
std::string OneLine(const std::string& lines) {
  // Any text before the first "\n  " is dropped. Lines indented deeper keep their extra spaces,
  // and a last line with no trailing newline is taken to the end of the string.
  std::string cell;
  std::size_t at = 0;
  while ((at = lines.find("\n  ", at)) != std::string::npos) {
    at += 3;
    const std::size_t end = lines.find('\n', at);
    cell += (cell.empty() ? " " : "; ") + lines.substr(at, end - at);
    at = end == std::string::npos ? lines.size() : end;
  }
  return cell;
}

// Runs the preflight of each selected job without writing anything and prints one row per job. It
// returns kSurveyExitFinished only when every job would finish, including when `jobs` is empty.
int ShowCheck(const Survey& survey, const std::vector<const SurveyJob*>& jobs, std::FILE* out) {
  // Ten columns; the first is the job id, the last the outcome, and the eight between are filled
  // either from the findings or with dashes on a FileError.
  std::vector<std::vector<std::string>> rows{{"job", "files", "shots", "traces", "without trace",
                                              "over a gap", "clock first", "clock last", "drift",
                                              "outcome"}};
  std::vector<std::string> warnings;
  bool allFinish = true;
  for (const SurveyJob* job : jobs) {
    std::vector<std::string> row{job->id()};
    try {
      const PreflightFindings findings = JobPreflight(survey, *job);
      const RunFindings& found = findings.reported;
      const ClockOffsets clock = ClockOffsetsOf(found);
      // Empty clock texts are shown as "-" so the aligned table keeps a visible cell.
      const auto shown = [](const std::string& text) { return text.empty() ? "-" : text; };
      // "without trace" is shots minus traces; with shots 120 and traces 117 it shows 3.
      row.insert(row.end(),
                 {std::to_string(findings.recorderFiles.size()), std::to_string(found.shots),
                  std::to_string(found.traces), std::to_string(found.shots - found.traces),
                  std::to_string(found.shotsOverGap), shown(clock.first), shown(clock.last),
                  shown(clock.drift)});
      // A stop message wins over a no-trace finding; each of the two marks the check as not all
      // finishing.
      if (findings.stopMessage) {
        allFinish = false;
        row.push_back("would stop: " + *findings.stopMessage);
      } else if (findings.noTrace) {
        allFinish = false;
        row.push_back("would write no trace:" + OneLine(*findings.noTrace));
      } else {
        row.push_back("would finish");
      }
      // Notes are gathered and printed after the table so they do not break its alignment.
      for (const std::string& note : found.notes) {
        warnings.push_back(job->id() + " warning: " + note + "\n");
      }
    } catch (const FileError& error) {
      allFinish = false;
      // Eight dashes plus the failure text keep this row at the header's ten cells.
      row.insert(row.end(), {"-", "-", "-", "-", "-", "-", "-", "-",
                             std::string("would fail: ") + error.what()});
    }
    rows.push_back(std::move(row));
  }
  std::fputs(AlignedTable(rows).c_str(), out);
  for (const std::string& warning : warnings) {
    std::fputs(warning.c_str(), out);
  }
  // The final line judges whether file locks in the output folder hold across machines; it gets a
  // "warning: " prefix when they are not known to, but it does not change the exit status.
  const FileSystemFacts facts = FileSystemOf(survey.outputFolder);
  const LockReach reach = JudgeLockReach(facts);
  std::fprintf(out, "%s%s\n",
               reach.holdsAcrossMachines ? "" : "warning: ", LockReachLine(facts, reach).c_str());
  std::fflush(out);
  return allFinish ? kSurveyExitFinished : kSurveyExitStopped;
}

// Prints each selected job's state as a table, or as JSON when `json`; the exit is
// kSurveyExitFinished only when every selected job is kDone.
int ShowStatus(const Survey& survey, const std::vector<const SurveyJob*>& jobs, bool json,
               std::FILE* out) {
  std::vector<std::vector<std::string>> rows{{"job", "state", "traces", "notes"}};
  bool allDone = true;
  for (const SurveyJob* job : jobs) {
    const JobStatus status = InspectJob(survey, *job);
    const SummaryRow row = MakeSummaryRow(*job, status);
    allDone = allDone && status.state == JobState::kDone;
    // The traces cell shows "-" when the job has no record, rather than the row's trace count.
    rows.push_back(
        {job->id(), row.outcome, status.record ? std::to_string(row.traces) : "-", row.notes});
  }
  // Only the chosen form is built and written; `rows` is filled either way but used only for the
  // table.
  std::fputs(json ? StatusJson(survey, jobs).c_str() : AlignedTable(rows).c_str(), out);
  std::fflush(out);
  return allDone ? kSurveyExitFinished : kSurveyExitStopped;
}

// The summary table on `out` and the summary files, from the jobs' records alone; false when
// the files could not be written.
// The summary table shown and its files written, from the job records read under the
// summary's lock (which `waiting` waits for), so that two writers never mix their rows.
bool ShowAndWriteSummary(const Survey& survey, std::FILE* out, ProgressDisplay& display,
                         const LockWaiting& waiting) {
  // The lock is tried first, but the rows are read and the table shown even when it failed; only
  // the file writing depends on the lock.
  const Result<FileLock> lock = LockSummaryFiles(survey, &waiting);
  const std::vector<SummaryRow> rows = SummaryRows(survey);
  std::fputs(SummaryTable(rows).c_str(), out);
  std::fflush(out);
  // A failed lock and a failed write both end up in `written`, are said on the display and make
  // the result false.
  Status written = lock.status();
  if (written.ok()) {
    written = WriteSummaryFiles(survey, rows);
  }
  if (!written.ok()) {
    display.Say(written.message());
    return false;
  }
  return true;
}

// summary: what run writes at its end, without running anything; 0 when every job is done.
int WriteSummary(const Survey& survey, std::FILE* out, std::FILE* err) {
  // The display is not redrawn in place for summary; the second argument is false.
  ProgressDisplay display(err, false);
  LockWaiting waiting;
  waiting.waiting = [&display](const std::string& held) { display.Say("Waiting: " + held); };
  // `allDone` starts false when the files could not be written, and then only stays true while
  // every job of the survey, not just a selection, is kDone.
  bool allDone = ShowAndWriteSummary(survey, out, display, waiting);
  for (const SurveyJob& job : survey.jobs) {
    allDone = allDone && InspectJob(survey, job).state == JobState::kDone;
  }
  return allDone ? kSurveyExitFinished : kSurveyExitStopped;
}

// jobs --sizes: each job's bytes to read and to write, shots and traces, as the preflight
// forecasts them, with the whole selection's sum.
int ShowJobSizes(const Survey& survey, const std::vector<const SurveyJob*>& jobs, std::FILE* out) {
  // One row per selected job; a job whose size measure found a problem still gets its numbers,
  // with the problem shown as "would stop".
  std::vector<std::vector<std::string>> rows{
      {"job", "bytes to read", "bytes to write", "shots", "traces", "samples", "notes"}};
  // `total` only sums bytes read and written; shots, traces and samples are not totalled.
  JobSize total;
  std::vector<JobSize> sizes;
  for (const SurveyJob* job : jobs) {
    const JobSize size = MeasureJobSize(survey, *job);
    rows.push_back({job->id(), std::to_string(size.bytesRead), std::to_string(size.bytesWritten),
                    std::to_string(size.shots), std::to_string(size.traces),
                    std::to_string(size.samplesPerTrace),
                    size.problem.empty() ? "" : "would stop: " + size.problem});
    total.bytesRead += size.bytesRead;
    total.bytesWritten += size.bytesWritten;
    sizes.push_back(size);
  }
  std::fputs(AlignedTable(rows).c_str(), out);
  // Task memory and time come from all the measured sizes together, as the default a submit would
  // ask for.
  const TaskResources resources = TaskResourcesFor(sizes);
  std::fprintf(
      out, "%zu jobs: %s to read, %s to write; a task asks for %lld MiB and %s by default\n",
      jobs.size(), ByteCountText(total.bytesRead).c_str(),
      ByteCountText(total.bytesWritten).c_str(), static_cast<long long>(resources.memoryMiB),
      SlurmTimeText(resources.minutes).c_str());
  std::fflush(out);
  // Sizes are a report only: the exit is kSurveyExitFinished even when a job shows a problem.
  return kSurveyExitFinished;
}

// Clears what a killed redo of a done job left in .partial, under the job's lock; a job another
// run holds is left to it.
void TidyDoneJob(const Survey& survey, const SurveyJob& job, ProgressDisplay& display) {
  const JobFolders folders = FoldersOf(survey, job);
  // A job whose lock is held by another run (kJobInUse) is left quietly; any other lock failure is
  // said.
  const Result<JobLock> lock = JobLock::Take(folders);
  if (!lock.ok()) {
    if (lock.message() != kJobInUse) {
      display.Say(job.id() + ": " + lock.message());
    }
    return;
  }
  // The state is read again under the lock, because the caller's InspectJob ran before the lock
  // was taken.
  if (InspectJob(survey, job).state != JobState::kDone) {
    return;  // another run changed it meanwhile; the next run looks again
  }
  if (Status cleared = ClearPartialFolder(job, folders); !cleared.ok()) {
    display.Say(job.id() + ": " + cleared.message());
  }
}

// Sorts the selected jobs into those to run now, those to run last and those to skip, runs them
// through RunJobs with `arguments.threads` at once, and then writes the summary unless a single
// --job was given.
int RunSurvey(const Survey& survey, const std::vector<const SurveyJob*>& selected,
              const SurveyArguments& arguments, std::FILE* out, std::FILE* err, bool terminal,
              const std::atomic<int>& interrupts) {
  ProgressDisplay display(err, terminal);
  std::vector<const SurveyJob*> toRun;
  std::vector<const SurveyJob*> afterTheRest;  // held by a picker or a reader: waited for last
  for (const SurveyJob* job : selected) {
    const JobStatus status = InspectJob(survey, *job);
    // A running job held by a conversion is skipped and left to that run. When JobHolder cannot
    // name the holder, it is treated as a conversion.
    if (status.running) {
      const JobLockHolder holder =
          JobHolder(FoldersOf(survey, *job)).value_or(JobLockHolder::kConversion);
      if (holder == JobLockHolder::kConversion) {
        display.Say(job->id() + " " + kJobInUse + "; left to it");
        continue;
      }
      // A job held by another kind of holder is queued last only when it still needs running or
      // --force is given; a done job held that way is skipped.
      if (status.state != JobState::kDone || arguments.force) {
        display.Say(job->id() + " " + JobHeldMessage(holder) +
                    "; it is converted once that is done, after the other jobs");
        afterTheRest.push_back(job);
      }
      continue;
    }
    // Done jobs are skipped without --force; one with leftover unfinished work gets its .partial
    // folder tidied instead of a rerun.
    if (status.state == JobState::kDone && !arguments.force) {
      // A redo of a finished job killed half way left .partial: cleared under the job's lock.
      if (status.unfinished) {
        TidyDoneJob(survey, *job, display);
      }
      continue;
    }
    // A stale job is run again like a not-done one, with the reason said first.
    if (status.state == JobState::kStale) {
      display.Say(job->id() + " is stale (" + status.why + "): converting it again");
    }
    toRun.push_back(job);
  }
  // Held jobs go after all the free ones, so waiting for their holders does not delay the rest.
  toRun.insert(toRun.end(), afterTheRest.begin(), afterTheRest.end());
  if (toRun.empty()) {
    display.Say("Every job is done; nothing to run (--force runs them again)");
  } else {
    display.Say("Running " + std::to_string(toRun.size()) + " of " +
                std::to_string(selected.size()) + " jobs, " + std::to_string(arguments.threads) +
                " at once");
  }
  // RunJobs is called even with an empty list, so the summary below is still shown and written.
  const std::vector<ScheduledJob> results =
      RunJobs(survey, toRun, arguments.threads, interrupts, display, arguments.force);

  // A job another run holds, or finished meanwhile, is not this run's failure; one a picker
  // held that this run did not get to (an interrupt during the wait) is.
  bool allFinished = true;
  for (const ScheduledJob& result : results) {
    // A job counts as finished when it ran, was not interrupted, and either finished or was
    // skipped inside the run, for example because another run took it.
    allFinished =
        allFinished && result.ran && !result.run.interrupted &&
        (!result.run.skipped.empty() || result.run.record.outcome == JobOutcome::kFinished);
  }
  // A scheduler runs single jobs in many processes at once; the summary files are left to a
  // run of the whole survey, which skips the finished jobs.
  if (arguments.job.empty()) {
    LockWaiting waiting;
    // Waiting for the summary lock gives up once the Ctrl-C count reaches kInterruptsToStopJobs;
    // the summary is then not written and the exit becomes kSurveyExitStopped.
    waiting.stop = [&interrupts] { return interrupts.load() >= kInterruptsToStopJobs; };
    waiting.waiting = [&display](const std::string& held) {
      display.Say("Waiting: " + held + " (Ctrl-C twice stops without writing the summary)");
    };
    if (!ShowAndWriteSummary(survey, out, display, waiting)) {
      allFinished = false;
    }
  }
  return allFinished ? kSurveyExitFinished : kSurveyExitStopped;
}

// Help texts shared by parsing and by SurveyUsage; `closing` states the exit statuses the commands
// return.
cli::HelpTexts SurveyHelpTexts(std::string_view program) {
  cli::HelpTexts texts;
  texts.usage = std::string(program) + " COMMAND SURVEY_FILE [OPTION]...";
  texts.about =
      "Convert every station of every line of a survey: one conversion per station and\n"
      "line, as obscut-batch does it, into OUTPUT/LINE/STATION/ (SEG-Y files\n"
      "LINE_STATIONchN.sgy, the processing log and the job record job.json).\n";
  texts.endOfOptions = "the survey file";
  texts.closing =
      "Ctrl-C once: no new job starts, the running ones finish. Twice: the running ones\n"
      "stop; their unfinished LINE/STATION.partial folders are cleared by the next run.\n"
      "A redo of a finished job replaces it only once it is whole; one that stops or\n"
      "fails leaves the finished folder as it was and its own in LINE/STATION.stopped.\n"
      "Files of yours in a job folder (picks, notes) are never touched by a run, only\n"
      "carried over; pick adds its automatic picks beside your hand picks.\n"
      "\n"
      "Exit status: 0 when every job finished (check: would finish; status, summary:\n"
      "is done; submit: the jobs left were submitted, or none was left), 1 when a job\n"
      "stopped, failed or was not run (submit: refused or sbatch failed), 2 for a bad\n"
      "command line or survey file.\n";
  return texts;
}

// A command's own options, beside the survey file (and the jobs' --only, unless it declares
// its own).
using OwnOptions = void (*)(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result);

// -j N, for a command that works on several jobs at once.
void DeclareThreads(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result,
                    const std::string& help) {
  // The value must be a whole number from 1 up; 0 is refused here, although 0 in `threads` means
  // "the number of cores" once parsing ends.
  parser.AddValue(
      command, "-j,--jobs", "N",
      [&result](const std::string& text) -> std::optional<std::string> {
        const std::optional<int> threads = cli::NumberIn(text, 1, std::numeric_limits<int>::max());
        if (!threads) {
          return cli::IsNot("-j", text, "a number of jobs (1 or more)");
        }
        result.threads = *threads;
        return std::nullopt;
      },
      help, "the number of cores");
}

// --job ID, the one job of a scheduler's task (a GNU parallel job, a Slurm array task).
void DeclareOneJob(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result,
                   const std::string& help) {
  // The id is stored unchecked; SelectJobs later refuses one that names no job or has no '/'.
  parser.AddValue(
      command, "--job", "ID",
      [&result](const std::string& text) -> std::optional<std::string> {
        result.job = text;
        return std::nullopt;
      },
      help);
}

void DeclareRunOptions(cli::CommandParser& parser, CLI::App& run, SurveyArguments& result) {
  DeclareThreads(parser, run, result, "run N jobs at once");
  run.add_flag("--force", result.force, "run finished jobs again too");
  DeclareOneJob(parser, run, result,
                "run the one job LINE/STATION, as a scheduler does; the\n"
                "summary files are left to a later run of the whole\nsurvey");
}

void DeclareStatus(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result) {
  // "table" stores false and "json" stores true into `result.json`.
  parser.AddChoice<bool>(command, "--format", "FORMAT", {{"table", false}, {"json", true}},
                         result.json,
                         "a table for people (default), or json: one object a\n"
                         "job for programs");
}

void DeclareJobs(cli::CommandParser& /*parser*/, CLI::App& command, SurveyArguments& result) {
  command.add_flag("--sizes", result.sizes,
                   "each job's bytes to read and to write, shots and\n"
                   "traces, as the check forecasts them");
}

// A text option of submit, stored as given once `check` passes.
void DeclareSubmitText(cli::CommandParser& parser, CLI::App& command, const std::string& names,
                       const std::string& label, std::string& into,
                       bool (*check)(const std::string&), const std::string& what,
                       const std::string& help) {
  // `names` and `what` are captured by copy and `into` by reference, so the target must outlive
  // the parse; a null `check` accepts any text.
  parser.AddValue(
      command, names, label,
      [&into, check, names, what](const std::string& text) -> std::optional<std::string> {
        if (check != nullptr && !check(text)) {
          return cli::IsNot(names, text, what);
        }
        into = text;
        return std::nullopt;
      },
      help);
}

// A number of tasks of submit, 1 or more.
void DeclareTaskCount(cli::CommandParser& parser, CLI::App& command, const std::string& name,
                      int& into, const std::string& help) {
  parser.AddValue(
      command, name, "N",
      [&into, name](const std::string& text) -> std::optional<std::string> {
        const std::optional<int> count = cli::NumberIn(text, 1, std::numeric_limits<int>::max());
        if (!count) {
          return cli::IsNot(name, text, "a number of tasks (1 or more)");
        }
        into = *count;
        return std::nullopt;
      },
      help);
}

// A name is non-empty and holds no space, tab, newline, single quote or double quote.
bool IsName(const std::string& text) {
  return !text.empty() && text.find_first_of(" \t\n'\"") == std::string::npos;
}

void DeclareSubmit(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result) {
  SubmitOptions& options = result.submitOptions;
  // --scheduler must be given and accepts only "slurm"; the chosen index is ignored, since Slurm
  // is the only scheduler.
  parser
      .AddChoice(
          command, "--scheduler", "NAME", {"slurm"}, [](std::size_t) {},
          "the cluster's scheduler (slurm)")
      ->required();
  DeclareSubmitText(parser, command, "--partition", "P", options.partition, IsName,
                    "a partition name", "the Slurm partition");
  DeclareSubmitText(parser, command, "--account", "A", options.account, IsName, "an account name",
                    "the Slurm account");
  DeclareSubmitText(parser, command, "--time-per-job", "T", options.timePerJob, IsSlurmTime,
                    "a Slurm time (minutes, H:M:S or D-H:M:S)",
                    "each task's time limit (default: from the\n"
                    "largest job's size, with a margin)");
  DeclareSubmitText(parser, command, "--mem-per-job", "M", options.memPerJob, IsSlurmMemory,
                    "a Slurm memory size (512M, 2G)",
                    "each task's memory (default: from the largest\n"
                    "job's window, with a margin)");
  DeclareTaskCount(parser, command, "--max-parallel", options.maxParallel,
                   "at most N tasks at once (--array=1-J%N)");
  DeclareTaskCount(parser, command, "--array-size", options.arraySize,
                   "at most N tasks an array, more jobs in more\n"
                   "arrays (default: the cluster's MaxArraySize less one)");
  parser
      .AddValue(
          command, "--sbatch-option", "TEXT",
          [&options](const std::string& text) -> std::optional<std::string> {
            // Each --sbatch-option must start with '-' and hold no newline; every occurrence is
            // appended in the order given.
            if (text.empty() || text.front() != '-' || text.find('\n') != std::string::npos) {
              return cli::IsNot("--sbatch-option", text, "an sbatch option (--qos=long)");
            }
            options.sbatchOptions.push_back(text);
            return std::nullopt;
          },
          "one more #SBATCH line in both scripts; may\nbe repeated")
      ->trigger_on_parse();  // every occurrence counts
  command.add_flag("--dry-run", options.dryRun, "show the scripts, submit nothing");
  // Without --trust-locks the option stays false; what submit does with it is decided in
  // RunSubmitCommand.
  command.add_flag("--trust-locks", options.trustLocks,
                   "submit even where the job locks are not known to\n"
                   "hold across machines");
}

void DeclareExport(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result) {
  // Export declares its options into its own structure; it has no --only, as its table row sets
  // picksJobs false.
  DeclareExportOptions(parser, command, result.exportOptions);
}

void DeclareRelocate(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result) {
  DeclareRelocateOptions(parser, command, result.relocateOptions);
}

// Pick takes its own options plus -j and --job, and its row keeps --only. ParseSurveyArguments
// copies all three into `pickOptions` after the parse.
void DeclarePick(cli::CommandParser& parser, CLI::App& command, SurveyArguments& result) {
  DeclarePickOptions(parser, command, result.pickOptions);
  DeclareThreads(parser, command, result, "pick N jobs at once");
  DeclareOneJob(parser, command, result, "pick the one job LINE/STATION, as a scheduler does");
}

// What a command checks once its whole command line is read; throws cli::Refusal.
using FinalCheck = void (*)(const CLI::App& command, SurveyArguments& result);

// Turns a failed pick option check into a refusal, with the message FinishPickOptions gave.
void CheckPick(const CLI::App& command, SurveyArguments& result) {
  if (const Status checked = FinishPickOptions(command, result.pickOptions); !checked.ok()) {
    throw cli::Refusal(checked.message());
  }
}

void CheckRelocate(const CLI::App& /*command*/, SurveyArguments& result) {
  const RelocateCommandOptions& options = result.relocateOptions;
  // A positive prior sigma for the time term is refused when the time term is not fitted.
  if (!options.fitTimeTerm && options.timeTermPriorSigmaS > 0.0) {
    throw cli::Refusal("--time-term-known and --no-time-term do not go together");
  }
}

// obscut-survey's commands, in the order of the help. A new command is a row here (with a
// function that declares its own options, if any) and its case in RunParsedCommand.
struct SurveyCommandRow {
  // The subcommand word typed on the command line.
  const char* name;
  SurveyArguments::Command command;
  const char* help;
  // Declares the command's extra options; null when it has none beyond --only and the survey file.
  OwnOptions ownOptions = nullptr;
  // --only ID picks jobs (LINE/STATION or LINE); a command that works on something else
  // declares its own --only, or none.
  bool picksJobs = true;
  // Runs last in the command's callback, after the survey file and the --job/--only check; null
  // when there is none.
  FinalCheck finalCheck = nullptr;
};

// Summary, export and relocate set picksJobs false and so take no --only. Relocate and pick add a
// final check.
constexpr SurveyCommandRow kSurveyCommands[] = {
    {"check", SurveyArguments::Command::kCheck,
     "look at every job as the run would, write nothing,\nshow a table"},
    {"run", SurveyArguments::Command::kRun,
     "run the jobs that are not done; finished jobs whose\n"
     "inputs and settings are unchanged are skipped",
     DeclareRunOptions},
    {"status", SurveyArguments::Command::kStatus,
     "show each job as done, stale, stopped, failed or not run", DeclareStatus},
    {"jobs", SurveyArguments::Command::kJobs, "list the job ids (LINE/STATION), one a line",
     DeclareJobs},
    {"submit", SurveyArguments::Command::kSubmit,
     "hand the jobs that are not done to a cluster's\n"
     "scheduler: a Slurm array of a task a job, and a\n"
     "summary job once it has ended",
     DeclareSubmit},
    {"summary", SurveyArguments::Command::kSummary,
     "write OUTPUT/summary.csv and summary.md from the jobs'\n"
     "records alone, as run does at its end",
     nullptr, false},
    {"export", SurveyArguments::Command::kExport,
     "a line's picks for RAYINVR (tx.in), TOMO2D or FAST,\n"
     "placed along its profile",
     DeclareExport, false},
    {"relocate", SurveyArguments::Command::kRelocate,
     "each station's place, depth, water velocity and time\n"
     "term from its water-wave picks: OUTPUT/positions.csv,\n"
     "and per station OUTPUT/relocation/STATION_residuals.csv\n"
     "and STATION_relocation.svg",
     DeclareRelocate, false, CheckRelocate},
    {"pick", SurveyArguments::Command::kPick,
     "automatic picks of a phase on each job's SEG-Y file of\n"
     "one channel, filed in its LINE_STATIONchN.picks.csv\n"
     "beside the hand picks, which stay; a re-run replaces\n"
     "only earlier automatic picks",
     DeclarePick, true, CheckPick},
};

// Every command's survey file, and the jobs' --only; checked once the command line is read.
void DeclareCommand(cli::CommandParser& parser, const SurveyCommandRow& row,
                    SurveyArguments& result) {
  // Option order here (--only, own options, survey file) is the order the help lists them in.
  CLI::App* command = parser.AddCommand(row.name, row.help);
  if (row.picksJobs) {
    parser
        .AddValue(
            *command, "--only", "ID",
            [&result](const std::string& text) -> std::optional<std::string> {
              result.only.push_back(text);
              return std::nullopt;
            },
            "only job LINE/STATION, or every job of LINE; may be\n"
            "repeated (check, run, status, jobs, submit, pick)")
        ->trigger_on_parse();  // read at each occurrence, so that every one counts
  }
  if (row.ownOptions != nullptr) {
    row.ownOptions(parser, *command, result);
  }
  parser.AddArguments(*command);  // the survey file
  // The callback runs only for the command actually given, and once its whole line has been read.
  // It captures `row` from the static table and `parser` by reference, so the parser must still
  // exist when Parse fires it.
  command->callback([&parser, command, &row, &result] {
    result.command = row.command;
    const std::vector<std::string> given = parser.Arguments(*command);
    // Exactly one positional argument is accepted: none is refused, and with two the second is
    // named.
    if (given.empty()) {
      throw cli::Refusal("a survey file is required");
    }
    if (given.size() > 1) {
      throw cli::Refusal("one survey file only: " + given[1]);
    }
    result.surveyFile = given[0];
    // --job and --only are refused together, even though SelectJobs would let --job win.
    if (!result.job.empty() && !result.only.empty()) {
      throw cli::Refusal("--job and --only do not go together");
    }
    if (row.finalCheck != nullptr) {
      row.finalCheck(*command, result);
    }
  });
}

void DeclareCommands(cli::CommandParser& parser, SurveyArguments& result) {
  for (const SurveyCommandRow& row : kSurveyCommands) {
    DeclareCommand(parser, row, result);
  }
}

}  // namespace

// Parses once into `result`; the commands' callbacks fill it during Parse, and defaults are
// settled afterwards.
SurveyArguments ParseSurveyArguments(std::span<const std::string_view> arguments) {
  SurveyArguments result;
  cli::CommandParser parser(kProgram, SurveyHelpTexts(kProgram));
  DeclareCommands(parser, result);
  const cli::Parsed parsed = parser.Parse(arguments);
  result.action = parsed.action;
  result.problem = parsed.problem;
  // For help, version or a problem, the arguments are returned as parsed, without the defaults
  // below.
  if (parsed.action != cli::Action::kRun) {
    return result;
  }
  // The survey file is only known once the callback ran, so the subcommands' option structures get
  // it here.
  result.exportOptions.surveyFile = result.surveyFile;
  result.relocateOptions.surveyFile = result.surveyFile;
  // A single --job without -j runs on one thread instead of all cores.
  if (!result.job.empty() && result.threads == 0) {
    result.threads = 1;
  }
  if (result.threads == 0) {
    // hardware_concurrency may return 0, so at least 1 is kept; on an 8-core machine `threads`
    // becomes 8.
    result.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  result.pickOptions.surveyFile = result.surveyFile;
  result.pickOptions.only = result.only;
  result.pickOptions.job = result.job;
  // Pick gets the thread count after the defaulting above, so its value is never 0.
  result.pickOptions.threads = result.threads;
  return result;
}

std::string SurveyUsage(std::string_view program) {
  // The commands must be declared for the help to list them; the arguments they would fill are
  // thrown away.
  SurveyArguments unused;
  cli::CommandParser parser(std::string(program), SurveyHelpTexts(program));
  DeclareCommands(parser, unused);
  return parser.Help();
}

namespace {

int RunParsedCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
                     bool terminal, const std::atomic<int>& interrupts) {
  const SurveyArguments parsed = ParseSurveyArguments(arguments);
  const auto help = [] { return SurveyUsage(kProgram); };
  // When cli::Answer returns a status (help, version or a parse problem), that status ends the
  // command here.
  if (const auto answered =
          cli::Answer({parsed.action, parsed.problem, {}}, kProgram, help, out, err)) {
    return *answered;
  }
  // export, relocate and pick read the survey file themselves.
  switch (parsed.command) {
    // These three are dispatched before the survey file is read, since their runners read it
    // themselves.
    case SurveyArguments::Command::kExport:
      return RunExportCommand(parsed.exportOptions, out, err, interrupts);
    case SurveyArguments::Command::kRelocate:
      return RunRelocateCommand(parsed.relocateOptions, out, err, interrupts);
    case SurveyArguments::Command::kPick:
      return RunPickCommand(parsed.pickOptions, out, err, interrupts);
    default:
      break;
  }
  const Result<Survey> survey = ReadSurveyFile(parsed.surveyFile);
  if (!survey.ok()) {
    std::fprintf(err, "%s\n", survey.message().c_str());
    // An unreadable or invalid survey file is a usage exit (2), not a stopped job.
    return kSurveyExitUsage;
  }
  // Survey warnings go to `err` for every command except jobs.
  if (parsed.command != SurveyArguments::Command::kJobs) {
    for (const std::string& warning : survey.value().warnings) {
      std::fprintf(err, "%s\n", warning.c_str());
    }
  }
  const auto jobs = SelectJobs(survey.value(), parsed);
  // An unknown --only or --job id is also a usage exit.
  if (!jobs.ok()) {
    std::fprintf(err, "%s: %s\n", kProgram, jobs.message().c_str());
    return kSurveyExitUsage;
  }
  switch (parsed.command) {
    case SurveyArguments::Command::kCheck:
      return ShowCheck(survey.value(), jobs.value(), out);
    case SurveyArguments::Command::kStatus:
      return ShowStatus(survey.value(), jobs.value(), parsed.json, out);
    case SurveyArguments::Command::kSummary:
      return WriteSummary(survey.value(), out, err);
    case SurveyArguments::Command::kSubmit:
      return RunSubmitCommand(survey.value(), jobs.value(), parsed.submitOptions, out, err);
    // Without --sizes, jobs prints the selected ids one per line and always exits
    // kSurveyExitFinished.
    case SurveyArguments::Command::kJobs:
      if (parsed.sizes) {
        return ShowJobSizes(survey.value(), jobs.value(), out);
      }
      for (const SurveyJob* job : jobs.value()) {
        std::fprintf(out, "%s\n", job->id().c_str());
      }
      return kSurveyExitFinished;
    default:
      break;
  }
  // Only run reaches this point, since every other command returned above.
  return RunSurvey(survey.value(), jobs.value(), parsed, out, err, terminal, interrupts);
}

}  // namespace

int RunSurveyCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
                     bool terminal, const std::atomic<int>& interrupts) {
  try {
    // Any std::exception from parsing, reading or running becomes a message on `err` and the
    // stopped exit status (1), rather than ending the program.
    return RunParsedCommand(arguments, out, err, terminal, interrupts);
  } catch (const std::exception& error) {
    // A folder that vanished under a look, or memory that ran out: said, never an abort.
    std::fprintf(err, "%s: %s\n", kProgram, error.what());
    return kSurveyExitStopped;
  }
}

}  // namespace obscut
