// The user's interrupts (Ctrl-C) counted instead of ending the program, for a program that
// lets running work finish on the first.
#pragma once

#include <atomic>

namespace obscut {

// From now on each Ctrl-C adds one to `count` (which must outlive the program's run); after
// the second, a third ends the program at once, as users expect.
void CountInterrupts(std::atomic<int>& count);

}  // namespace obscut
