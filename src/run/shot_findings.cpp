#include "run/shot_findings.h"

#include <algorithm>

namespace obscut {

MissingSamples ShotFindings::MissingIn(std::size_t channel) const {
  for (const ChannelMissing& entry : channelMissing) {
    if (entry.channel == channel) {
      return entry.missing;
    }
  }
  return channelMissing.empty() ? missing : MissingSamples{};
}

void ShotFindingsCounter::Start(const ShotRecord& shot) {
  findings_ = ShotFindings();
  findings_.shot = shot;
  windowZeros_.clear();
  channelZeros_.clear();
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
      windowZeros_.emplace_back(step.windowIndex, step.windowIndex + step.count);
      findings_.windowSamples = std::max<std::int64_t>(
          findings_.windowSamples, static_cast<std::int64_t>(step.windowIndex + step.count));
      if (pastEnd_) {
        findings_.gapZeros += static_cast<std::int64_t>(step.count);
      }
      break;
    case ShotStep::Kind::kFrames:
      findings_.windowSamples = std::max<std::int64_t>(
          findings_.windowSamples, static_cast<std::int64_t>(step.windowIndex + step.count));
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
    case ShotStep::Kind::kChannelZeros:
      if (channelZeros_.size() <= step.channel) {
        channelZeros_.resize(step.channel + 1);
      }
      channelZeros_[step.channel].emplace_back(step.windowIndex, step.windowIndex + step.count);
      break;
    case ShotStep::Kind::kWriteTrace:
      findings_.trace = true;
      findings_.missing = CountMissing(windowZeros_, findings_.windowSamples);
      findings_.channelMissing.clear();
      for (std::size_t c = 0; c < channelZeros_.size(); ++c) {
        findings_.channelMissing.push_back(
            {c, CountMissing(channelZeros_[c], findings_.windowSamples)});
      }
      break;
    default:
      break;  // the output headers, the single file's match and the stop change nothing here
  }
}

}  // namespace obscut
