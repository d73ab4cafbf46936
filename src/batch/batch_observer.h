// How obscut-batch shows a conversion run: the summary on standard output, messages and a
// progress line on standard error.
#pragma once

#include <chrono>
#include <cstdio>

#include "run/run_observer.h"

namespace obscut {

class BatchObserver : public RunObserver {
 public:
  // `show_progress`: keep a progress line on `err` (for a terminal). `show_log`: start the
  // text viewer on the log of a finished run.
  BatchObserver(std::FILE* out, std::FILE* err, bool show_progress, bool show_log);

  void Progress(const RunProgress& progress) override;
  void Stopped(const Status& stop) override;
  void FileFailed(const FileError& error) override;
  void Finished(const RunSummary& summary) override;
  // A channel with no data in most windows is said on the terminal too, not only in the log.
  void Found(const RunFindings& findings) override;

  // The run read its whole table but wrote no trace: a failure, told after the summary.
  bool wroteNoTrace() const { return wrote_no_trace_; }

 private:
  void ShowMessage(const std::string& text);
  void ClearProgressLine();

  std::FILE* out_;
  std::FILE* err_;
  bool show_progress_;
  bool show_log_;
  bool progress_line_shown_ = false;
  bool wrote_no_trace_ = false;
  std::chrono::steady_clock::time_point last_progress_{};
};

}  // namespace obscut
