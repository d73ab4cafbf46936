/*
 * Merges the worker's progress reports: each one overwrites the latest, and a signal is emitted
 * only when none is still waiting.
 */
#include "app/queued_run_observer.h"

namespace obscut {

void QueuedRunObserver::Progress(const RunProgress& progress) {
  {
    const std::lock_guard lock(mutex_);
    latest_ = progress;
    if (signalPending_) {
      return;
    }
    signalPending_ = true;
  }
  emit progressChanged();
}

RunProgress QueuedRunObserver::TakeProgress() {
  const std::lock_guard lock(mutex_);
  // Clearing the flag lets the next Progress call emit again.
  signalPending_ = false;
  return latest_;
}

}  // namespace obscut
