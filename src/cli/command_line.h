// What every command of obscut answers alike on its command line: the exit codes, the
// --version line and the message for a wrong command line.
#pragma once

#include <cstdio>
#include <string>

namespace obscut::cli {

inline constexpr int kExitDone = 0;    // the work was done
inline constexpr int kExitFailed = 1;  // the work stopped: a file problem, a stop with a message
inline constexpr int kExitUsage = 2;   // a wrong command line; nothing was done

// Prints "<program> <version>" on its own line, as --version answers.
void PrintVersion(std::FILE* out, const char* program);

// Prints "<program>: <problem>" and where to read more on `err`; returns kExitUsage.
int UsageError(std::FILE* err, const char* program, const std::string& problem);

}  // namespace obscut::cli
