// A standard file's positions, offsets and depths from the shot table of a run, at the
// resolution the table gives them (see segy/format/trace_geometry.h).
#pragma once

#include "base/result.h"
#include "segy/format/relocated_receiver.h"
#include "segy/format/trace_geometry.h"
#include "shots/shot_table.h"

namespace obscut {

// Rounded, halves away from zero, from the decimal text of the table's values; a value whose
// text is no plain decimal number (or not given) is rounded from its single-precision value.
// A value that a 32-bit field cannot hold (beyond 214748.3647 km in decimetres) is refused,
// naming the shot and the value: never held at the field's end.
Result<TraceGeometry> TableGeometry(const ShotRecord& shot, const ShotTableHeader& table,
                                    const ShotTableDecimals& decimals = {});

// The same with the receiver where a relocation placed it: its coordinates and depth from
// `receiver`, and the offset the horizontal distance from there to the shot's place in the
// table, signed by side (relocated_receiver.h). The shot's fields stay the table's.
Result<TraceGeometry> TableGeometry(const ShotRecord& shot, const ShotTableHeader& table,
                                    const ShotTableDecimals& decimals,
                                    const RelocatedReceiver& receiver);

}  // namespace obscut
