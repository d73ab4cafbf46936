/*
 * Answers what every obscut command shares on its command line: the version line, the usage error,
 * and the choice between help, version, error and going on with the run. OBSCUT_VERSION must come
 * from the build, or the file does not compile.
 */
#include "cli/command_line.h"

#ifndef OBSCUT_VERSION
#error "OBSCUT_VERSION must name the program's version"
#endif

namespace obscut::cli {

void PrintVersion(std::FILE* out, const char* program) {
  std::fprintf(out, "%s %s\n", program, OBSCUT_VERSION);
}

int UsageError(std::FILE* err, const char* program, const std::string& problem) {
  std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", program, problem.c_str(),
               program);
  return kExitUsage;
}

// The help is built only when asked for, through `help`, since building it may declare a whole
// parser.
std::optional<int> Answer(const Parsed& parsed, const char* program,
                          const std::function<std::string()>& help, std::FILE* out,
                          std::FILE* err) {
  switch (parsed.action) {
    case Action::kHelp:
      std::fputs(help().c_str(), out);
      return kExitDone;
    case Action::kVersion:
      PrintVersion(out, program);
      return kExitDone;
    case Action::kUsageError:
      return UsageError(err, program, parsed.problem);
    // kRun leaves the switch and gives nothing, as does any value outside the enum.
    case Action::kRun:
      break;
  }
  return std::nullopt;
}

}  // namespace obscut::cli
