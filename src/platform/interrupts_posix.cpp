// Ctrl-C as the signal SIGINT; interrupts_windows.cpp has Windows's console events.
#include <signal.h>

#include "platform/interrupts.h"

namespace obscut {
namespace {

std::atomic<int>* g_count = nullptr;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free count");

void CountInterrupt(int) {
  if (g_count->fetch_add(1) + 1 >= 2) {
    signal(SIGINT, SIG_DFL);
  }
}

}  // namespace

void CountInterrupts(std::atomic<int>& count) {
  g_count = &count;
  struct sigaction action {};
  action.sa_handler = CountInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace obscut
