// Processes: another program run to its end, its standard output read back (a scheduler's
// submit command); the path of this program itself; this process named for others.
#pragma once

#include <string>
#include <vector>

namespace obscut {

struct ChildOutcome {
  bool started = false;  // false: the program was not found or could not be run
  int exitCode = -1;     // its exit status; -1 when a signal ended it
  std::string output;    // what it wrote to its standard output
  std::string problem;   // why it was not started
};

// Runs `argv` (argv[0] found on PATH), its standard input empty and its standard error the
// caller's, and waits for it. POSIX systems only: on Windows it is never started.
ChildOutcome RunChildProgram(const std::vector<std::string>& argv);

// The absolute path of the running program's executable, or `fallback` when it cannot be
// told.
std::string OwnProgramPath(const std::string& fallback);

// "host NAME, process N": which process this is, for a lock's holder shown on another machine.
std::string ThisProcessText();

}  // namespace obscut
