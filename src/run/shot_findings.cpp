#include "run/shot_findings.h"

namespace obscut {

void ShotFindingsCounter::Start(const ShotRecord& shot) {
  findings_ = ShotFindings();
  findings_.shot = shot;
  pastEnd_ = false;
  laterFrames_ = false;
}

void ShotFindingsCounter::Count(const ShotStep& step) {
  switch (step.kind) {
    case ShotStep::Kind::kLogDateNotRecognised:
      if (pastEnd_) {
        // The continuation was given up; the search goes on and starts the window anew.
        Start(findings_.shot);
      }
      break;
    case ShotStep::Kind::kLogStartsBefore:
      findings_.leadingZeros = true;
      break;
    case ShotStep::Kind::kLogExtendsBeyond:
      pastEnd_ = true;
      break;
    case ShotStep::Kind::kZeros:
      if (pastEnd_) {
        findings_.gapZeros += static_cast<std::int64_t>(step.count);
      }
      break;
    case ShotStep::Kind::kFrames:
      if (pastEnd_) {
        // A later file's frames that do not start at its first one skip the overlap.
        findings_.overlapSamples += step.firstFrame;
        laterFrames_ = true;
      }
      break;
    case ShotStep::Kind::kLogMeetsLastFile:
      // The zeros just planned pad the window after the last file; any before them bridged
      // gaps of a window that ran on through later files.
      findings_.padded = true;
      findings_.gapZeros -= static_cast<std::int64_t>(step.count);
      findings_.continued = laterFrames_ || findings_.gapZeros > 0;
      break;
    case ShotStep::Kind::kLogAlsoMatched:
      findings_.continued = true;
      break;
    case ShotStep::Kind::kGapFilled:
      findings_.gapZeros += static_cast<std::int64_t>(step.count);
      findings_.continued = true;
      break;
    case ShotStep::Kind::kOverlapSkipped:
      findings_.overlapSamples += static_cast<std::int64_t>(step.count);
      findings_.continued = true;
      break;
    case ShotStep::Kind::kPaddedAfterData:
      findings_.padded = true;
      break;
    case ShotStep::Kind::kWriteTrace:
      findings_.trace = true;
      break;
    default:
      break;  // the output headers, the single file's match and the stop change nothing here
  }
}

}  // namespace obscut
