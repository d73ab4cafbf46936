/*
 * Writes what the cutting of each shot gives: its log steps become lines in the processing log,
 * and header and trace writing go on to the SEG-Y output set with the shot table's header and
 * decimals. The cutting code calls these three methods through the ShotReceiver interface; the
 * class holds only references, so the log, outputs, header and decimals it was built with are what
 * every call uses.
 */
#include "run/shot_recording.h"

namespace obscut {

void ShotRecording::LogShotStep(const ShotStep& step, const ShotRecord& shot,
                                const std::string& filePath) {
  const char* path = filePath.c_str();
  using Kind = ShotStep::Kind;
  switch (step.kind) {
    case Kind::kLogDateNotRecognised:
      // The step's file index is passed as an int so that it matches what the format takes,
      // followed by the shot number.
      log_.Append(log_format::kDateNotRecognised, static_cast<int>(step.file), shot.shotNumber);
      break;
    case Kind::kLogStartsBefore:
      log_.Append(log_format::kStartsBefore, shot.shotNumber, path);
      break;
    case Kind::kLogExtendsBeyond:
      log_.Append(log_format::kExtendsBeyond, shot.shotNumber, path);
      break;
    case Kind::kLogMeetsLastFile:
      // Writes the same line step.count times, so a count of 0 writes nothing for this step.
      for (std::size_t j = 0; j < step.count; ++j) {
        log_.Append(log_format::kMeetsLastFile, shot.shotNumber, path);
      }
      break;
    case Kind::kLogMatched:
      log_.Append(log_format::kMatched, shot.shotNumber, path);
      break;
    case Kind::kLogAlsoMatched:
    // Both kinds of second match give the same log line.
    case Kind::kLogAlsoMatchedBeside:
      log_.Append(log_format::kAlsoMatched, shot.shotNumber, path);
      break;
    case Kind::kLogNote:
      log_.Append("\n%s", step.message.c_str());
      break;
    case Kind::kReadWarning:
      log_.Append("\n  Warning: %s", step.message.c_str());
      break;
    // Every other step kind is ignored here, so this method writes only the log kinds listed
    // above.
    default:
      break;  // not a log line
  }
}

void ShotRecording::WriteOutputHeaders(const Recording& recording, std::size_t segment,
                                       std::uint16_t samplesPerTrace) {
  // The rate is the recording's own single-precision value, which the headers take as it is.
  outputs_.WriteOutputHeaders(recording.Description(segment),
                              static_cast<float>(recording.SampleRate(segment)), table_,
                              samplesPerTrace);
}

Status ShotRecording::WriteTrace(const ShotRecord& shot, const ChannelBuffers& window) {
  // decimals_ is a reference read at write time, so each trace uses the values the table holds at
  // that moment.
  return outputs_.WriteTrace(shot, table_, window, decimals_);
}

}  // namespace obscut
