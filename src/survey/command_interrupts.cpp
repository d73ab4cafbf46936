/*
 * Turns the count of the user's interrupts into two answers: finishing at one, stopping at
 * kInterruptsToStopJobs. It prints each stage's message on err once, tracked by the rising said_,
 * and the LockWaiting it builds calls back into this object.
 */
#include "survey/command_interrupts.h"

#include <utility>

#include "survey/survey_job.h"

namespace obscut {

CommandInterrupts::CommandInterrupts(const std::atomic<int>& interrupts, std::FILE* err,
                                     std::string finishing, std::string stopping)
    : interrupts_(interrupts),
      err_(err),
      finishing_(std::move(finishing)),
      stopping_(std::move(stopping)) {
  // A wait polls Stopping, so a second interrupt during a lock wait also prints the stopping
  // message.
  waiting_.stop = [this] { return Stopping(); };
  waiting_.waiting = [this](const std::string& held) {
    std::fprintf(err_, "Waiting: %s (Ctrl-C twice stops without writing)\n", held.c_str());
    std::fflush(err_);
  };
}

bool CommandInterrupts::Finishing() {
  const int now = interrupts_.load();
  if (said_ < 1 && now >= 1) {
    std::fprintf(err_, "%s\n", finishing_.c_str());
    std::fflush(err_);
    said_ = 1;
  }
  return now >= 1;
}

bool CommandInterrupts::Stopping() {
  // Called first so the finishing message always comes before the stopping one, even when both
  // interrupts arrived before any check.
  Finishing();
  const int now = interrupts_.load();
  if (said_ < kInterruptsToStopJobs && now >= kInterruptsToStopJobs) {
    std::fprintf(err_, "%s\n", stopping_.c_str());
    std::fflush(err_);
    said_ = kInterruptsToStopJobs;
  }
  return now >= kInterruptsToStopJobs;
}

const LockWaiting& CommandInterrupts::Waiting() const {
  return waiting_;
}

}  // namespace obscut
