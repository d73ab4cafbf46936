// The user's Ctrl-C in a command that works through stations or files one at a time
// (relocate, export), taken as a run takes it: at the first, the one at hand is finished and
// what is done is written whole, then the command stops; at the second it stops without
// writing. Each message is said once, on the command's error stream.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "survey/file_lock.h"

namespace obscut {

class CommandInterrupts {
 public:
  // `finishing` is said at the first interrupt, `stopping` at the second.
  CommandInterrupts(const std::atomic<int>& interrupts, std::FILE* err, std::string finishing,
                    std::string stopping);
  CommandInterrupts(const CommandInterrupts&) = delete;  // the waits refer to this object
  CommandInterrupts& operator=(const CommandInterrupts&) = delete;

  // Whether the user asked to stop once or more: no new station or file is started.
  bool Finishing();
  // Whether the user asked twice: nothing more is written.
  bool Stopping();

  // A wait for another program's lock that tells the user what it waits for, and is given up
  // at the second interrupt. This object must outlive the waits.
  const LockWaiting& Waiting() const;

 private:
  const std::atomic<int>& interrupts_;
  std::FILE* err_;
  std::string finishing_;
  std::string stopping_;
  int said_ = 0;
  LockWaiting waiting_;
};

}  // namespace obscut
