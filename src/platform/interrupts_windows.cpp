// Ctrl-C as the console's control event; interrupts_posix.cpp has POSIX systems' signal.
#include <windows.h>

#include "platform/interrupts.h"

namespace obscut {
namespace {

std::atomic<int>* g_count = nullptr;

BOOL WINAPI CountInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    return FALSE;
  }
  // Handled for the first two; the third goes on to the default handler, which ends the
  // program.
  return g_count->fetch_add(1) + 1 <= 2 ? TRUE : FALSE;
}

}  // namespace

void CountInterrupts(std::atomic<int>& count) {
  g_count = &count;
  SetConsoleCtrlHandler(CountInterrupt, TRUE);
}

}  // namespace obscut
