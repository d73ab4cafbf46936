// The recorder's clock of a synthetic survey: ahead of the reference (shot table) time by a
// fixed offset at the start of the recording, and drifting at a fixed rate from there, as a
// real recorder's quartz clock does. The recorder files' start times and every arrival are
// on this clock; the shot table keeps the reference time.
#pragma once

namespace obscut {

struct RecorderClock {
  double startSeconds = 0.0;   // the recording's start on the survey's clock scale
  double offsetSeconds = 0.0;  // instrument minus reference time at the start
  double driftPpm = 0.0;       // parts per million; positive: the clock runs fast

  // Instrument minus reference time at the reference time `referenceSeconds`.
  double OffsetAt(double referenceSeconds) const {
    return offsetSeconds + driftPpm * 1e-6 * (referenceSeconds - startSeconds);
  }
};

}  // namespace obscut
