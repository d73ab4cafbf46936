/*
 * Records a run's callbacks for a test: each adds one line to events and keeps its argument, and
 * the file-error and finish callbacks also read fileToInspect right then, so a test sees what the
 * run had written at that point.
 */
#include "support/recording_observer.h"

#include <filesystem>

#include "support/scratch_dir.h"

namespace obscut::testing {

void RecordingObserver::Progress(const RunProgress& p) {
  events.push_back("progress " + std::to_string(p.shotLinesRead));
  progress.push_back(p);
}

bool RecordingObserver::StopRequested() {
  ++stopRequests_;
  // Every call counts, so with stopAtRequest at 3 the first two calls answer false and the third
  // and all later ones true; left unset, it never asks to stop.
  return stopAtRequest && stopRequests_ >= *stopAtRequest;
}

void RecordingObserver::Stopped(const Status& stop) {
  events.push_back("message: " + stop.message());
  stops.push_back(stop);
}

void RecordingObserver::FileFailed(const FileError& error) {
  events.push_back(std::string("file error: ") + error.what());
  fileError = error;
  inspectedOnFileError = Inspect();
}

void RecordingObserver::Finished(const RunSummary& s) {
  events.push_back("summary: " + s.text);
  summary = s;
  inspectedOnFinish = Inspect();
}

std::optional<std::string> RecordingObserver::Inspect() const {
  // No file named, or none there yet, leaves the snapshot empty instead of failing the test.
  if (fileToInspect.empty() || !std::filesystem::exists(fileToInspect)) {
    return std::nullopt;
  }
  return ReadText(fileToInspect);
}

}  // namespace obscut::testing
