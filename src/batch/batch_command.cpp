/*
 * Turns obscut-batch's command line into a run and maps its end to an exit status.
 * ParseBatchArguments reads the arguments, and cli::Answer settles help, version and usage errors
 * first. Only a line asking for the run goes on to a RunRequest. With --check that request goes to
 * the preflight report; otherwise it goes to RunConversion with a BatchObserver that shows
 * progress and messages. A run counts as finished only when the conversion finished and the
 * observer was told of no missing trace.
 */
#include "batch/batch_command.h"

#include <string>
#include <utility>
#include <vector>

#include "batch/batch_observer.h"
#include "batch/batch_options.h"
#include "platform/system.h"
#include "run/preflight.h"
#include "run/preflight_report.h"
#include "run/run_conversion.h"

namespace obscut {
namespace {
// The name in usage errors, the version line and the help's usage line.
constexpr char kProgram[] = "obscut-batch";

// The run the command line asks for, the recorder files as full paths, as a file dialog gives
// them.
RunRequest MakeRunRequest(const BatchRequest& batch) {
  RunRequest request;
  request.settings = batch.settings;
  request.dialect = batch.dialect;
  request.clockSyncsPath = batch.clockSyncsPath;
  request.placement = batch.placement;
  request.maxClockOffsetSeconds = batch.maxClockOffsetSeconds;
  request.miniseed = batch.miniseed;
  request.recorderFiles.reserve(batch.recorderFiles.size());
  for (const std::string& file : batch.recorderFiles) {
    // Only the recorder files become full paths; the settings' paths and the clock-sync path are
    // copied as typed.
    request.recorderFiles.push_back(AbsoluteNormalPath(file));
  }
  return request;
}

// The preflight report on `out`.
int RunBatchCheck(const RunRequest& request, std::FILE* out) {
  const PreflightFindings findings = RunPreflight(request);
  std::fputs(FormatPreflightReport(findings).c_str(), out);
  std::fflush(out);
  // A stop message or a run that would write no trace both count as stopped, the same status a
  // real run would give.
  return findings.stopMessage || findings.noTrace ? kBatchExitStopped : kBatchExitFinished;
}
}  // namespace

int RunBatchCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err,
                    bool show_progress) {
  const BatchArguments parsed = ParseBatchArguments(arguments);
  const auto help = [] { return BatchUsage(kProgram); };
  // Only the action and the problem are handed on; for kRun Answer gives nothing and the command
  // goes on.
  if (const auto answered =
          cli::Answer({parsed.action, parsed.problem, {}}, kProgram, help, out, err)) {
    return *answered;
  }
  const RunRequest request = MakeRunRequest(parsed.request);
  // --check runs the preflight in place of the conversion; no observer is made.
  if (parsed.request.checkOnly) {
    return RunBatchCheck(request, out);
  }
  BatchObserver observer(out, err, show_progress, parsed.request.showLog);
  const RunOutcome outcome = RunConversion(request, observer);
  // A run that reached the end of its table but wrote no trace still exits with kBatchExitStopped
  // (1).
  return outcome == RunOutcome::kFinished && !observer.wroteNoTrace() ? kBatchExitFinished
                                                                      : kBatchExitStopped;
}

}  // namespace obscut
