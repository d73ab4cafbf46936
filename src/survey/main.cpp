// obscut-survey: every station of every line of a survey, converted in parallel, resumable.
#include <atomic>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/interrupts.h"
#include "platform/system.h"
#include "survey/survey_command.h"

int main(int argc, char** argv) {
  static std::atomic<int> interrupts{0};
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // The commands with work to finish whole count the user's Ctrl-C; the others (looks at the
  // survey) end at the first as usual.
  if (!arguments.empty() && (arguments[0] == "run" || arguments[0] == "pick" ||
                             arguments[0] == "relocate" || arguments[0] == "export")) {
    obscut::CountInterrupts(interrupts);
  }
  return obscut::RunSurveyCommand(arguments, stdout, stderr, obscut::IsTerminal(stderr),
                                  interrupts);
}
