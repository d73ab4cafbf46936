// What every command of obscut answers alike on its command line: the exit codes, the
// --version line, the message for a wrong command line, and what a read command line asks
// for (cli/command_parser.h reads it).
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace obscut::cli {

inline constexpr int kExitDone = 0;    // the work was done
inline constexpr int kExitFailed = 1;  // the work stopped: a file problem, a stop with a message
inline constexpr int kExitUsage = 2;   // a wrong command line; nothing was done

// Prints "<program> <version>" on its own line, as --version answers.
void PrintVersion(std::FILE* out, const char* program);

// Prints "<program>: <problem>" and where to read more on `err`; returns kExitUsage.
int UsageError(std::FILE* err, const char* program, const std::string& problem);

// What a command line asks for: the work, the help, the version, or nothing but a problem.
enum class Action { kRun, kHelp, kVersion, kUsageError };

struct Parsed {
  Action action = Action::kRun;
  std::string problem;  // for kUsageError: what is wrong, naming the option
  // For a value missing at the end of the line: the option as typed ("--output"), so that a
  // command with its own wording can say it; `problem` has the common one.
  std::string valueMissingFor;
};

// What the program does for an answer other than kRun: prints the help or the version on
// `out`, or the problem on `err`, and gives the exit status; nothing for kRun.
std::optional<int> Answer(const Parsed& parsed, const char* program,
                          const std::function<std::string()>& help, std::FILE* out, std::FILE* err);

}  // namespace obscut::cli
