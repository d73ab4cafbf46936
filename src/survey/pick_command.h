// `obscut-survey pick SURVEY.toml --phase NAME|CODE (--first-arrival | --guided) [--only ID]
// [--job ID] [--channel N] [--max-offset KM] [window options]`: the automatic picker
// (autopick/auto_picker.h) over every job of the survey, on the job's SEG-Y file of the
// channel, filtered as obscut-view draws it. The automatic picks are filed under the phase in
// the picks file beside that SEG-Y file (<line>_<station>chN.picks.csv), written whole: a
// hand pick of the same shot and phase stays and wins, and a re-run replaces only the
// automatic picks an earlier run left. Each job gets a line of its traces, picks and traces
// rejected for quality.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "autopick/pick_section.h"
#include "base/result.h"
#include "cli/command_parser_fwd.h"
#include "section/section_settings.h"
#include "survey/section_picking.h"
#include "survey/survey_file.h"

namespace obscut {

struct PickCommandOptions {
  std::string surveyFile;
  std::string phase;  // name or code
  PickMode mode = PickMode::kFirstArrival;
  std::vector<std::string> only;  // LINE/STATION or LINE, as for run
  std::string job;                // one LINE/STATION, as a scheduler gives it
  std::optional<int> channel;     // nothing: the survey's channel, or 1 when it converts all
  std::optional<double> maxOffsetKm;
  // Where first arrivals are sought; nothing: from mantle speed (8.5 km/s) to the water wave
  // below the deepest shot of the section (see DefaultFirstArrivalWindow).
  std::optional<SearchWindow> window;
  // The band-pass, as obscut-view's; nothing (its default): none.
  std::optional<BandLimits> band;
  std::optional<double> minSnr;
  std::optional<double> minCorrelation;
  int threads = 0;  // 0: the number of cores
};

// Declares pick's own options on `command`, reading into `options`: all but the survey file,
// the jobs picked (--only, --job) and how many at once (-j), which obscut-survey's commands
// declare alike (survey_command.cpp).
void DeclarePickOptions(cli::CommandParser& parser, CLI::App& command, PickCommandOptions& options);

// Once the whole command line is read: `options.mode` from the flags `command` was given, or
// what is wrong with their combination.
Status FinishPickOptions(const CLI::App& command, PickCommandOptions& options);

struct JobPickSummary {
  std::string job;  // LINE/STATION
  std::string picksFile;
  std::size_t traces = 0;
  std::size_t picked = 0;     // automatic picks filed
  std::size_t rejected = 0;   // arrivals found but below the quality thresholds
  std::size_t noArrival = 0;  // outside the window, nothing found, phase lost
  std::size_t handKept = 0;   // traces whose hand pick of the phase stays
  std::string skipped;        // why nothing was picked, when the job was passed over
  bool interrupted = false;   // stopped at the user's second Ctrl-C; nothing was written
  std::vector<std::string> warnings;
};

// Picks one job and files its picks, or the message naming the job and what failed; nothing
// is written then. From the second of the user's interrupts counted in `interrupts` (see
// kInterruptsToStopJobs) the job stops before it writes, `interrupted` set.
Result<JobPickSummary> PickJob(const Survey& survey, const SurveyJob& job, const Phase& phase,
                               const PickCommandOptions& options,
                               const std::atomic<int>* interrupts = nullptr);

// The whole command. The user's interrupts (Ctrl-C) count up in `interrupts`, as for a run:
// at one no new job starts and the running ones finish and file their picks; at two the
// running ones stop before writing. Each picks file is replaced whole, so a file is either
// as it was or holds the job's new picks. An interrupted command exits as a stopped run.
int RunPickCommand(const PickCommandOptions& options, std::FILE* out, std::FILE* err,
                   const std::atomic<int>& interrupts);

}  // namespace obscut
