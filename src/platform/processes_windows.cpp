/*
 * Gives the Windows forms of the process services: no child program is run, the executable's path
 * comes from GetModuleFileNameA, and the host name comes from GetComputerNameA.
 */
#include <windows.h>

#include <string>

#include "platform/processes.h"

namespace obscut {

ChildOutcome RunChildProgram(const std::vector<std::string>& /*argv*/) {
  ChildOutcome outcome;
  outcome.problem = "not available on Windows";
  return outcome;
}

std::string OwnProgramPath(const std::string& fallback) {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  // A length equal to the buffer's size means the path was cut, so the fallback is returned
  // instead.
  return length > 0 && length < sizeof(path) ? std::string(path, length) : fallback;
}

std::string ThisProcessText() {
  char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = sizeof(host);
  GetComputerNameA(host, &length);
  return "host " + std::string(host) + ", process " + std::to_string(GetCurrentProcessId());
}

}  // namespace obscut
