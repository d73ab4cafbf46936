// The run's observer on the desktop. The run calls it on its worker thread; it keeps the
// latest progress and tells the window through a queued signal, at most one waiting at a
// time, so a fast run never floods the window's event queue. How the run ended is kept for
// the dialog flow to show once the worker has ended.
#pragma once

#include <QObject>
#include <mutex>
#include <optional>

#include "run/run_observer.h"

namespace obscut {

struct RunEnding {
  std::optional<Status> stop;
  std::optional<FileError> fileError;
  std::optional<RunSummary> summary;
};

class QueuedRunObserver : public QObject, public RunObserver {
  Q_OBJECT

 public:
  QueuedRunObserver() = default;

  // The progress last reported; called on the window's thread after progressChanged.
  RunProgress TakeProgress();

  // Read only after the worker thread has ended.
  const RunEnding& ending() const { return ending_; }

  void Progress(const RunProgress& progress) override;
  void Stopped(const Status& stop) override { ending_.stop = stop; }
  void FileFailed(const FileError& error) override { ending_.fileError = error; }
  void Finished(const RunSummary& summary) override { ending_.summary = summary; }

 signals:
  void progressChanged();

 private:
  std::mutex mutex_;
  RunProgress latest_;
  bool signalPending_ = false;
  RunEnding ending_;
};

}  // namespace obscut
