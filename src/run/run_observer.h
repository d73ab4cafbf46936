// What a conversion run tells the program it runs in. The run calls these on its own thread;
// a front end that shows them elsewhere passes them on.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "platform/file_error.h"
#include "run/run_findings.h"

namespace obscut {

struct RunProgress {
  std::int64_t shotLinesRead = 0;
  std::int64_t shotTableBytesRead = 0;
  std::int64_t shotTableLength = 0;
  std::string recorderFile;  // the recorder file last read from; empty before the first
};

// How a run that converted its whole shot table ended.
struct RunSummary {
  std::uint16_t traceCount = 0;  // as the files' trace count field holds it
  std::int64_t shotLines = 0;    // shot lines read
  std::int64_t shotsWithoutTrace = 0;
  std::string text;  // the summary message
  std::string logPath;
  // When the run wrote no trace at all: why (no_trace.h), which the command-line programs
  // report as a failure; empty when a trace was written.
  std::string noTrace;
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // After each shot line.
  virtual void Progress(const RunProgress& progress) { (void)progress; }

  // After each shot's cut, before its Progress: what the shot gave.
  virtual void ShotCut(const ShotFindings& shot) { (void)shot; }

  // Once, as the run ends and before Stopped, FileFailed or Finished: what the run found up to
  // there, the shot it stopped at included.
  virtual void Found(const RunFindings& findings) { (void)findings; }

  // Asked before each shot line: true makes the run stop there, as if it had met an error,
  // with run_message::kInterrupted.
  virtual bool StopRequested() { return false; }

  // The run stopped early with `stop.message()` (and, where the message gives no reason,
  // the path and the system's reason in `stop.detail()`). Every file of the run is closed.
  virtual void Stopped(const Status& stop) = 0;

  // A file could not be opened, read, positioned or written, and the run was abandoned. Every
  // file of the run is closed.
  virtual void FileFailed(const FileError& error) = 0;

  // The whole shot table was converted; every file is closed and the trace count written.
  virtual void Finished(const RunSummary& summary) = 0;
};

}  // namespace obscut
