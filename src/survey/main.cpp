// obscut-survey: every station of every line of a survey, converted in parallel, resumable.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "survey/survey_command.h"

namespace {

std::atomic<int> g_interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free count");

// Counts Ctrl-C; after the second a third ends the program at once, as users expect.
void CountInterrupt(int) {
  if (g_interrupts.fetch_add(1) + 1 >= 2) {
    signal(SIGINT, SIG_DFL);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // Only a run has jobs to let finish; other commands end at the first Ctrl-C as usual.
  if (!arguments.empty() && arguments[0] == "run") {
    struct sigaction action {};
    action.sa_handler = CountInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
  }
  return obscut::RunSurveyCommand(arguments, stdout, stderr, obscut::IsTerminal(stderr),
                                  g_interrupts);
}
