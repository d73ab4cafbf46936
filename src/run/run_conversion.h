// One conversion run: the recorder files and the shot table of a request in, the SEG-Y files
// and the processing log out.
#pragma once

#include "run/run_observer.h"
#include "run/run_request.h"

namespace obscut {

enum class RunOutcome {
  kFinished,  // the shot table was converted to its end
  kStopped,   // a message stopped the run, or a file error abandoned it
};

// Runs the steps of a conversion in their fixed order: the recorder files and their order,
// the log, the header dumps, the shot table, the outputs, then every shot line. Every file of
// the run is closed by the time it returns, and the observer has been told how it ended.
RunOutcome RunConversion(const RunRequest& request, RunObserver& observer);

}  // namespace obscut
