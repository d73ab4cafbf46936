// Why a run that read its whole shot table wrote no trace. Such a run converted nothing, and
// the command-line programs and the survey count it as failed; the message names each file
// and what kept it from giving a trace, so that the user can tell a wrong file from a wrong
// shot table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "run/run_inputs.h"
#include "shots/shot_table.h"

namespace obscut {

// The first and the last shot line a run read; nothing for a table without shot lines.
struct ShotSpan {
  std::optional<ShotRecord> first;
  std::optional<ShotRecord> last;

  void Add(const ShotRecord& shot) {
    if (!first) {
      first = shot;
    }
    last = shot;
  }
};

// One line a cause, each beginning with a line feed and two spaces: a shot table without shot
// lines, no recording, a recorder file whose date is not recognised, or the data's time span
// against the shots', for the inputs of a run that read its whole table.
std::string NoTraceReasons(const RunInputs& inputs, const ShotSpan& shots);

// The message of a run that wrote no trace: "No trace was written:" and the reasons.
std::string WhyNoTrace(const RunInputs& inputs, const ShotSpan& shots);

}  // namespace obscut
