// A run observer that writes down everything the run tells it, in order, so a test can
// compare a run's whole story with what it expects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/file_error.h"
#include "run/run_observer.h"

namespace obscut::testing {

class RecordingObserver : public RunObserver {
 public:
  // One line per call: "progress <lines read>", "message: <stop message>",
  // "file error: <what>", "summary: <summary text>".
  std::vector<std::string> events;
  std::vector<RunProgress> progress;
  std::vector<Status> stops;  // with their details
  std::optional<FileError> fileError;
  std::optional<RunSummary> summary;

  // Read when the run finishes or meets a file error, to see what the file holds right then.
  std::string fileToInspect;
  std::optional<std::string> inspectedOnFinish;
  std::optional<std::string> inspectedOnFileError;

  // StopRequested answers true from the call with this (1-based) number on.
  std::optional<int> stopAtRequest;

  void Progress(const RunProgress& p) override;
  bool StopRequested() override;
  void Stopped(const Status& stop) override;
  void FileFailed(const FileError& error) override;
  void Finished(const RunSummary& s) override;

 private:
  std::optional<std::string> Inspect() const;
  int stopRequests_ = 0;
};

}  // namespace obscut::testing
