/*
 * Rebuilds the notes of a preflight by replaying its findings into a fresh FindingsTally, in the
 * order the run gathers them, and then lets the tally phrase them.
 */
#include "run/preflight_notes.h"

#include "run/findings_tally.h"

namespace obscut {

std::vector<std::string> UnrecognisedDateFiles(const PreflightFindings& findings) {
  return UnrecognisedDateFiles(findings.catalog);
}

std::vector<std::string> SampleRateChanges(const PreflightFindings& findings) {
  return SampleRateChanges(findings.catalog);
}

std::vector<std::string> PreflightNotes(const PreflightFindings& findings) {
  FindingsTally tally;
  // Inputs, channels and recording warnings are fed in before any shot, as in the run.
  tally.InputsOpened(findings.catalog, findings.clock, findings.clockScan);
  tally.ChannelsNamed(findings.channels);
  tally.RecordingWarned(findings.recordingWarnings);
  for (const ShotForecast& shot : findings.shots) {
    tally.AddShot(shot);
  }
  // The findings' warnings are passed in so they come first in the notes.
  return tally.Notes(findings.warnings);
}

}  // namespace obscut
