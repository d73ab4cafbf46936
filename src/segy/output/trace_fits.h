// Whether a run's traces can be written in the dialect it asks for, checked before the run
// creates anything.
#pragma once

#include "base/result.h"
#include "segy/format/segy_dialect.h"

namespace obscut {

// Whether traces of the window from `minTime` to `maxTime` seconds, taken at `sampleRate`,
// can be written in `dialect`; the message that stops the run when they cannot. A native file
// takes every window TraceLength takes; a standard file also keeps CheckStandardLimits. The
// sample rate must be usable (UsableSampleRate). `advice` says what the message offers: a run
// of miniSEED recordings cannot fall back on the native format.
Status CheckTraceFits(SegyDialect dialect, float minTime, float maxTime, float sampleRate,
                      LimitAdvice advice);

}  // namespace obscut
