/*
 * Runs the survey's pick command. It declares and checks the options, picks one channel's SEG-Y
 * file of each selected job automatically, and writes the result into the picks file beside it.
 * RunPickCommand reads the survey, resolves the phase and channel, and starts a pool of threads;
 * each thread takes the next job index from a shared atomic counter. PickJob takes the job's lock
 * and reads the existing picks in full. It then runs the section picker and replaces the file only
 * when its text has changed. Progress lines print under one mutex as jobs end, and the final table
 * follows the survey's order of jobs.
 */
#include "survey/pick_command.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include "autopick/auto_picker.h"
#include "base/option_number.h"
#include "base/string_printf.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "picks/pick_csv.h"
#include "picks/pick_text.h"
#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "run/settings_fields.h"
#include "segy/format/channel_file_name.h"
#include "survey/conversion_stamp.h"
#include "survey/job_folder.h"
#include "survey/pick_section_file.h"
#include "survey/station_picks.h"
#include "survey/survey_command.h"
#include "survey/survey_job.h"

namespace obscut {
namespace {

// A finite number, the whole text.
std::optional<double> FiniteNumber(std::string_view text) {
  // A parse that yields infinity or NaN counts as no number, so the option reports its usual
  // message.
  const std::optional<double> value = ParseOptionNumber<double>(text);
  return value && std::isfinite(*value) ? value : std::nullopt;
}

// "a,b" or "a,b,c" as numbers; nothing when a field is not one or there are fewer than
// `least` or more than `most`.
std::optional<std::vector<double>> FiniteNumbers(std::string_view text, std::size_t least,
                                                 std::size_t most) {
  // Every field must read as a number. "8,1.5,0.2" gives three numbers, while a single "8" falls
  // short of the two that --velocities needs.
  std::vector<double> numbers;
  for (const std::string& field : SplitFields(text, ',')) {
    const std::optional<double> value = FiniteNumber(field);
    if (!value) {
      return std::nullopt;
    }
    numbers.push_back(*value);
  }
  if (numbers.size() < least || numbers.size() > most) {
    return std::nullopt;
  }
  return numbers;
}

// This is the channel's SEG-Y path in the job's final folder. PickFilePath derives the picks file
// from it.
std::string ChannelFile(const Survey& survey, const SurveyJob& job, int channel) {
  return ChannelFileName(JobOutputBase(job, FoldersOf(survey, job).final), channel);
}

}  // namespace

void DeclarePickOptions(cli::CommandParser& parser, CLI::App& command,
                        PickCommandOptions& options) {
  // Each callback stores its value in "options" and returns nothing on success, or the message to
  // show on failure.
  parser
      .AddValue(
          command, "--phase", "NAME|CODE",
          [&options](const std::string& text) -> std::optional<std::string> {
            options.phase = text;
            return std::nullopt;
          },
          "the phase the picks are filed under, by name or code\n"
          "of the survey's phases; required")
      ->required();
  // Read once the line is (FinishPickOptions): exactly one of the two.
  const std::string firstArrival =
      "pick each trace's first arrival, sought from 8.5 km/s\n"
      "to the water wave unless a window is given";
  const std::string guided = "follow the phase from its hand picks in each job's\npicks file";
  // These two are plain flags. FinishPickOptions reads their counts after parsing.
  command.add_flag("--first-arrival", firstArrival);
  command.add_flag("--guided", guided);
  parser.AddValue(
      command, "--channel", "N",
      [&options](const std::string& text) -> std::optional<std::string> {
        // Channels outside 1 to kMaxOutputChannel are refused with a message naming that range.
        const std::optional<int> channel = cli::NumberIn(text, 1, kMaxOutputChannel);
        if (!channel) {
          return cli::IsNot("--channel", text, "one of 1 to " + std::to_string(kMaxOutputChannel));
        }
        options.channel = *channel;
        return std::nullopt;
      },
      "the channel whose SEG-Y file is picked", "the survey's channel, or 1");
  parser.AddValue(
      command, "--max-offset", "KM",
      [&options](const std::string& text) -> std::optional<std::string> {
        const std::optional<double> offset = FiniteNumber(text);
        if (!offset || *offset <= 0.0) {
          return cli::IsNot("--max-offset", text, "a distance in km above 0");
        }
        options.maxOffsetKm = *offset;
        return std::nullopt;
      },
      "no picks on traces farther from the station", "every trace");
  parser.AddValue(
      command, "--velocities", "FAST,SLOW[,DELAY]",
      [&options](const std::string& text) -> std::optional<std::string> {
        const auto v = FiniteNumbers(text, 2, 3);
        // "8,1.5" searches from |x|/8 to |x|/1.5 with no delay. "1.5,8" is refused because FAST is
        // below SLOW, while equal speeds are accepted.
        if (!v || (*v)[0] <= 0.0 || (*v)[1] <= 0.0 || (*v)[0] < (*v)[1]) {
          return cli::IsNot("--velocities", text,
                            "FAST,SLOW[,DELAY] in km/s and s, FAST >= SLOW > 0");
        }
        options.window = SearchWindow::Velocities((*v)[0], (*v)[1], v->size() > 2 ? (*v)[2] : 0.0);
        return std::nullopt;
      },
      "the first arrival's window: from |x|/FAST to\n|x|/SLOW, both DELAY seconds later",
      "8.5 km/s to the water wave");
  parser.AddValue(
      command, "--reduced", "V,FROM,TO",
      [&options](const std::string& text) -> std::optional<std::string> {
        const auto v = FiniteNumbers(text, 3, 3);
        // FROM may be negative, as in "6,-0.5,2", but it must lie strictly below TO, and V must be
        // above 0.
        if (!v || (*v)[0] <= 0.0 || (*v)[1] >= (*v)[2]) {
          return cli::IsNot("--reduced", text, "V,FROM,TO in km/s and s, FROM < TO");
        }
        options.window = SearchWindow::ReducedTime((*v)[0], (*v)[1], (*v)[2]);
        return std::nullopt;
      },
      "the first arrival's window: FROM to TO seconds in\ntime reduced by V km/s");
  parser.AddValue(
      command, "--band", "LOW,HIGH",
      [&options](const std::string& text) -> std::optional<std::string> {
        const auto v = FiniteNumbers(text, 2, 2);
        if (!v || (*v)[0] <= 0.0 || (*v)[0] >= (*v)[1]) {
          return cli::IsNot("--band", text, "LOW,HIGH in Hz, 0 < LOW < HIGH");
        }
        // LOW must be above 0 and below HIGH, so "0,10" and "10,5" are both refused.
        options.band = BandLimits{(*v)[0], (*v)[1]};
        return std::nullopt;
      },
      "band-pass the traces first, as obscut-view can", "none");
  // Only the help texts read these defaults, to show them.
  const AutoPickSettings defaults;
  parser.AddValue(
      command, "--min-snr", "R",
      [&options](const std::string& text) -> std::optional<std::string> {
        const std::optional<double> snr = cli::NumberIn(text, 0.0, 1e6);
        if (!snr) {
          return cli::IsNot("--min-snr", text, "a ratio of 0 or more");
        }
        options.minSnr = *snr;
        return std::nullopt;
      },
      "no pick where the signal-to-noise ratio is lower", StringPrintf("%g", defaults.minSnr));
  parser.AddValue(
      command, "--min-correlation", "C",
      [&options](const std::string& text) -> std::optional<std::string> {
        const std::optional<double> correlation = cli::NumberIn(text, -1.0, 1.0);
        if (!correlation) {
          return cli::IsNot("--min-correlation", text, "a correlation from -1 to 1");
        }
        options.minCorrelation = *correlation;
        return std::nullopt;
      },
      "no pick where the correlation with the neighbours'\nwavelets is lower",
      StringPrintf("%g", defaults.minCorrelation));
}

Status FinishPickOptions(const CLI::App& command, PickCommandOptions& options) {
  // Both flags, or neither, is refused. So is --guided together with a window from --velocities or
  // --reduced.
  const bool first = command.count("--first-arrival") > 0;
  const bool guided = command.count("--guided") > 0;
  if (first == guided) {
    return Status::Failed("one of --first-arrival and --guided is required");
  }
  options.mode = guided ? PickMode::kGuided : PickMode::kFirstArrival;
  if (guided && options.window) {
    return Status::Failed(
        "--velocities and --reduced set the first arrival's window; --guided follows the hand "
        "picks instead");
  }
  return Status::Ok();
}

Result<JobPickSummary> PickJob(const Survey& survey, const SurveyJob& job, const Phase& phase,
                               const PickCommandOptions& options,
                               const std::atomic<int>* interrupts) {
  // A single Ctrl-C does not stop a running job; only a count reaching kInterruptsToStopJobs does.
  // A null counter never stops one.
  const auto stopNow = [interrupts] {
    return interrupts != nullptr && interrupts->load() >= kInterruptsToStopJobs;
  };
  const auto failed = [&](const std::string& why) {
    return Result<JobPickSummary>::Failed(job.id() + ": " + why);
  };
  JobPickSummary summary;
  summary.job = job.id();
  // The channel is --channel if given, else the survey's channel when above 0, else 1.
  const int channel = options.channel.value_or(survey.channel > 0 ? survey.channel : 1);
  const std::string segyPath = ChannelFile(survey, job, channel);
  summary.picksFile = PickFilePath(segyPath);
  // This is checked before the lock is taken, so a job that was never run fails at once. An error
  // in checking counts as the file being absent.
  if (std::error_code error; !std::filesystem::exists(segyPath, error)) {
    return failed("no " + segyPath + " (has the job been run?)");
  }
  // The job's own lock, as a run takes it: a redo of the job carries the user's files over
  // into its new folder, so picks written beside it meanwhile could be left behind.
  // A reader of the job (export, relocate) lets go soon: waited for.
  const Result<JobLock> lock =
      JobLock::TakeToWork(FoldersOf(survey, job), JobLockHolder::kPicking, stopNow);
  if (!lock.ok()) {
    return failed(lock.message() + "; not picked");
  }

  // The picks already there: every line must read, or writing the file back would lose it.
  std::optional<std::string> oldText;
  PickSet picks;
  std::vector<std::string> comments;
  // The set keeps one pick per shot and phase. If it ends up smaller than the list that was read,
  // two lines shared a key, and the job fails rather than drop one of them.
  if (std::error_code error; std::filesystem::exists(summary.picksFile, error)) {
    Result<std::string> text = ReadBoundedText(summary.picksFile);
    if (!text.ok()) {
      return failed(text.message());
    }
    const PickCsvRead read = ReadPickCsv(summary.picksFile, text.value());
    if (!read.refused.empty()) {
      return failed(read.refused.front() + " Mend it first; the file is left as it is.");
    }
    if (!read.unknownColumns.empty()) {
      return failed(summary.picksFile + " has the column " + read.unknownColumns.front() +
                    " of another version; left as it is");
    }
    for (const Pick& pick : read.picks) {
      picks.Set(pick);
    }
    if (picks.picks().size() != read.picks.size()) {
      return failed(summary.picksFile + " holds two picks of one shot and phase; left as it is");
    }
    comments = read.comments;
    // The conversion stamp in the comments is refreshed only when the file already matches this
    // conversion. Otherwise the comments stay as read and a warning is added.
    if (MatchStamp(text.value(), segyPath) == StampMatch::kSameConversion) {
      comments = WithConversionStamp(comments, segyPath);
    } else {
      summary.warnings.push_back(summary.picksFile + " was made on an earlier conversion of " +
                                 segyPath + "; its note of the conversion is left as it was");
    }
    oldText = std::move(text.value());
  } else {
    // A new picks file starts with no comments but this conversion's stamp.
    comments = WithConversionStamp({}, segyPath);
  }

  SectionPickRequest request;
  request.mode = options.mode;
  request.phase = phase;
  request.window = options.window;
  request.maxOffsetKm = options.maxOffsetKm;
  request.minSnr = options.minSnr;
  request.minCorrelation = options.minCorrelation;
  // With no window given, the first-arrival search ends at the water wave, which needs the deepest
  // water. Shots at 1200 m and 3400 m give 3.4 km, and a table with no shots gives 0.
  if (options.mode == PickMode::kFirstArrival && !options.window) {
    // The deepest water under the job's shots, as its shot table gives it.
    const auto table = ReadJobShotTable(job);
    if (!table.ok()) {
      return failed(table.message());
    }
    double deepest = 0.0;
    for (const TableShotLine& shot : table.value().shots) {
      deepest = std::max(deepest, shot.waterDepthM / 1000.0);
    }
    request.deepestWaterKm = deepest;
  }
  // The settings are checked before any trace is read, so bad values fail the job cheaply.
  if (Status usable = CheckAutoPickSettings(SectionPickSettings(request, 0.0)); !usable.ok()) {
    return failed(usable.message());
  }
  // A native-dialect survey passes its minTime to the opener; a standard one passes none.
  const auto section = OpenFilteredSection(segyPath, options.band,
                                           survey.dialect == SegyDialect::kNative
                                               ? std::optional<double>(survey.minTime)
                                               : std::nullopt);
  if (!section.ok()) {
    return failed(section.message());
  }
  const FilteredSectionFile& file = section.value();
  // The existing picks go to the picker with the request, which reports the hand picks it kept.
  const auto found =
      PickSectionTracesInto(file.segy, file.filtered, file.firstSampleTime, picks, request);
  if (!found.ok()) {
    return failed(found.message());
  }
  const SectionPickOutcome& outcome = found.value();
  summary.traces = outcome.traces;
  summary.picked = outcome.picked;
  summary.rejected = outcome.rejected;
  summary.noArrival = outcome.noArrival;
  summary.handKept = outcome.handKept;
  summary.warnings.insert(summary.warnings.end(), outcome.warnings.begin(), outcome.warnings.end());
  // A skipped job returns its counts and reason, and nothing is written.
  if (!outcome.skipped.empty()) {
    summary.skipped = outcome.skipped;
    return summary;
  }
  // The set is rebuilt from the outcome's picks alone. Whatever the picker returns becomes the
  // file's whole content.
  picks.Clear();
  for (const Pick& pick : outcome.picks) {
    picks.Set(pick);
  }

  // This is the last point at which a second interrupt can stop the job; the file keeps its old
  // text.
  if (stopNow()) {
    summary.interrupted = true;
    return summary;
  }
  const std::string text = PickCsvText(picks.picks(), comments);
  // Identical text means nothing is written at all.
  if (oldText && *oldText == text) {
    return summary;  // nothing new: the file keeps its bytes and its time
  }
  // As obscut-view saves picks: the replaced version stays as <file>.previous.
  try {
    // A .previous copy is asked for only when a picks file was there before; an empty name means
    // none.
    ReplaceFileWhole(summary.picksFile, text, oldText ? summary.picksFile + ".previous" : "");
  } catch (const FileError& error) {
    return failed(error.what());
  }
  return summary;
}

int RunPickCommand(const PickCommandOptions& options, std::FILE* out, std::FILE* err,
                   const std::atomic<int>& interrupts) {
  // A survey file that cannot be read ends the command with the usage exit before any job starts.
  const Result<Survey> read = ReadSurveyFile(options.surveyFile);
  if (!read.ok()) {
    std::fprintf(err, "%s\n", read.message().c_str());
    return kSurveyExitUsage;
  }
  const Survey& survey = read.value();
  for (const std::string& warning : survey.warnings) {
    std::fprintf(err, "%s\n", warning.c_str());
  }
  const Phase* phase = survey.phase(options.phase);
  if (phase == nullptr) {
    std::fprintf(err, "obscut-survey: pick: no phase %s in %s\n", options.phase.c_str(),
                 survey.filePath.c_str());
    return kSurveyExitUsage;
  }
  // A --channel that differs from a survey channel above 0 is refused. A survey channel of 0
  // accepts any.
  if (options.channel && survey.channel > 0 && *options.channel != survey.channel) {
    std::fprintf(err, "obscut-survey: pick: %s converts channel %d only, not %d\n",
                 survey.filePath.c_str(), survey.channel, *options.channel);
    return kSurveyExitUsage;
  }
  SurveyArguments selection;
  selection.only = options.only;
  selection.job = options.job;
  const auto jobs = SelectJobs(survey, selection);
  if (!jobs.ok()) {
    std::fprintf(err, "obscut-survey: %s\n", jobs.message().c_str());
    return kSurveyExitUsage;
  }

  const std::size_t count = jobs.value().size();
  // Results are stored by job index, so the table follows the survey's order whatever order the
  // jobs finish in. A slot left empty means the job never started.
  std::vector<std::optional<Result<JobPickSummary>>> results(count);
  std::atomic<std::size_t> next{0};
  std::mutex printing;
  std::size_t done = 0;
  int interruptsSaid = 0;
  // Each message once, under `printing`.
  const auto sayInterrupts = [&] {
    const int now = interrupts.load();
    if (interruptsSaid < 1 && now >= 1) {
      std::fprintf(err,
                   "Interrupted: no new job starts; the running ones finish and file their "
                   "picks (Ctrl-C again stops them before they write)\n");
    }
    if (interruptsSaid < kInterruptsToStopJobs && now >= kInterruptsToStopJobs) {
      std::fprintf(err, "Interrupted again: the running jobs stop before they write\n");
    }
    interruptsSaid = std::max(interruptsSaid, now);
    std::fflush(err);
  };
  const auto work = [&] {
    for (;;) {
      // Any interrupt stops a thread from taking a new job. Jobs already running stop only through
      // stopNow.
      if (interrupts.load() > 0) {
        const std::lock_guard lock(printing);
        sayInterrupts();
        break;
      }
      // The atomic increment hands each index to exactly one thread.
      const std::size_t k = next++;
      if (k >= count) {
        break;
      }
      Result<JobPickSummary> result =
          PickJob(survey, *jobs.value()[k], *phase, options, &interrupts);
      // The lock keeps progress lines whole and makes "done" count jobs in the order they finish.
      const std::lock_guard lock(printing);
      sayInterrupts();
      ++done;
      if (!result.ok()) {
        std::fprintf(err, "[%zu/%zu] %s\n", done, count, result.message().c_str());
      } else if (result.value().interrupted) {
        std::fprintf(err, "[%zu/%zu] %s: interrupted; its picks file is left as it was\n", done,
                     count, result.value().job.c_str());
      } else {
        const JobPickSummary& s = result.value();
        for (const std::string& warning : s.warnings) {
          std::fprintf(err, "%s: %s\n", s.job.c_str(), warning.c_str());
        }
        std::fprintf(err, "[%zu/%zu] %s: %s\n", done, count, s.job.c_str(),
                     s.skipped.empty() ? "picked" : s.skipped.c_str());
      }
      std::fflush(err);
      results[k] = std::move(result);
    }
  };
  // Threads: --threads if above 0, else the hardware count (at least 1), clamped to between 1 and
  // the number of jobs. With 16 cores and 5 jobs, 5 threads run; with no jobs, 1 runs.
  const int threads = std::clamp<int>(
      options.threads > 0 ? options.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
      1, static_cast<int>(std::max<std::size_t>(count, 1)));
  {
    // The calling thread works as well, so threads - 1 are started. The jthreads join when this
    // block ends, before the results are read.
    std::vector<std::jthread> pool;
    for (int t = 1; t < threads; ++t) {
      pool.emplace_back(work);
    }
    work();
  }

  // The summary, in the survey's order of jobs.
  std::fprintf(out, "%-24s %8s %8s %9s %11s %10s\n", "job", "traces", "picked", "rejected",
               "no arrival", "hand kept");
  std::size_t traces = 0;
  std::size_t picked = 0;
  std::size_t rejected = 0;
  int failures = 0;
  std::size_t notPicked = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const auto& result = results[k];
    // An empty slot, or a job that returned interrupted, counts as not picked.
    if (!result || (result->ok() && result->value().interrupted)) {
      std::fprintf(out, "%-24s  not picked: interrupted\n", jobs.value()[k]->id().c_str());
      ++notPicked;
      continue;
    }
    // Failed jobs stay out of the table; their message was already printed to err.
    if (!result->ok()) {
      ++failures;
      continue;
    }
    const JobPickSummary& s = result->value();
    if (!s.skipped.empty()) {
      std::fprintf(out, "%-24s %8zu  skipped: %s\n", s.job.c_str(), s.traces, s.skipped.c_str());
      continue;
    }
    std::fprintf(out, "%-24s %8zu %8zu %9zu %11zu %10zu\n", s.job.c_str(), s.traces, s.picked,
                 s.rejected, s.noArrival, s.handKept);
    // The totals add up picked jobs only; skipped jobs are left out.
    traces += s.traces;
    picked += s.picked;
    rejected += s.rejected;
  }
  std::fprintf(out, "%s picks: %zu traces, %zu picked, %zu rejected for quality",
               phase->name.c_str(), traces, picked, rejected);
  if (failures > 0) {
    std::fprintf(out, "; %d job%s failed (see above)", failures, failures == 1 ? "" : "s");
  }
  if (notPicked > 0) {
    std::fprintf(out, "; interrupted, %zu job%s not picked", notPicked, notPicked == 1 ? "" : "s");
  }
  std::fprintf(out, "\n");
  // Any failure or interruption gives the stopped exit, even when other jobs were picked.
  return failures > 0 || notPicked > 0 ? kSurveyExitStopped : kSurveyExitFinished;
}

}  // namespace obscut
