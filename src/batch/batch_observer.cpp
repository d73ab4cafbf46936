/*
 * Shows a conversion run on two streams: the summary on out, every message on err, and a progress
 * line on err that is redrawn in place. ShowMessage and Finished clear a shown progress line
 * first, so their text never runs on after the progress text. Progress redraws at most every 100
 * ms. Finished also notes a run that wrote no trace; RunBatchCommand reads that for the exit
 * status.
 */
#include "batch/batch_observer.h"

#include "run/log_viewer.h"

namespace obscut {
namespace {
// The least time between two redraws; the first call always draws, since no line is shown yet.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
}  // namespace

BatchObserver::BatchObserver(std::FILE* out, std::FILE* err, bool show_progress, bool show_log)
    : out_(out), err_(err), show_progress_(show_progress), show_log_(show_log) {}

void BatchObserver::ShowMessage(const std::string& text) {
  ClearProgressLine();
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
}

void BatchObserver::Stopped(const Status& stop) {
  ShowMessage(stop.message());
  if (!stop.detail().empty()) {
    // The message stays as users know it; the reason follows on a line of its own.
    ShowMessage("  " + stop.detail());
  }
}

void BatchObserver::FileFailed(const FileError& error) {
  ShowMessage(error.what());
}

void BatchObserver::Finished(const RunSummary& summary) {
  ClearProgressLine();
  // The progress line is cleared even though the summary goes to out, as both streams may share
  // one terminal.
  std::fprintf(out_, "%s\n", summary.text.c_str());
  std::fflush(out_);
  if (!summary.noTrace.empty()) {
    // Set before the message is shown, so wroteNoTrace() turns the exit status to stopped.
    wrote_no_trace_ = true;
    ShowMessage(summary.noTrace);
  }
  if (show_log_) {
    // A viewer that cannot start only adds a message; the run's result is unchanged.
    if (Status shown = ShowLogInNotepad(summary.logPath); !shown.ok()) {
      ShowMessage(shown.message());
    }
  }
}

void BatchObserver::Found(const RunFindings& findings) {
  for (const RunFindings::MissingData& channel : findings.missingData) {
    // Channels whose warning is empty say nothing on the terminal.
    if (!channel.warning.empty()) {
      ShowMessage("warning: " + channel.warning);
    }
  }
}

void BatchObserver::Progress(const RunProgress& progress) {
  if (!show_progress_) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // Throttled only while a line is shown: after a message clears it, the next call redraws at
  // once.
  if (progress_line_shown_ && now - last_progress_ < kProgressInterval) {
    return;
  }
  last_progress_ = now;
  // A table of length 0 counts as 100%; 512 of 2048 bytes read shows 25%.
  const double percent = progress.shotTableLength > 0
                             ? 100.0 * static_cast<double>(progress.shotTableBytesRead) /
                                   static_cast<double>(progress.shotTableLength)
                             : 100.0;
  // The leading carriage return sends the cursor to the line's start, so each draw overwrites the
  // last.
  std::fprintf(err_, "\rshot lines read: %lld (%.0f%% of the shot table)",
               static_cast<long long>(progress.shotLinesRead), percent);
  std::fflush(err_);
  progress_line_shown_ = true;
}

void BatchObserver::ClearProgressLine() {
  if (progress_line_shown_) {
    // Carriage return, then ESC [K erases to the end of the line, so the next message starts on a
    // clean line.
    std::fputs("\r\033[K", err_);
    progress_line_shown_ = false;
  }
}

}  // namespace obscut
