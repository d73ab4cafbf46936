/*
 * Runs another program with posix_spawnp and collects its standard output through a pipe, reads
 * this program's path from /proc/self/exe, and names this process by host and process id.
 * RunChildProgram reads the pipe to its end before it waits for the child, so a child that fills
 * the pipe is not left blocked on it.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/processes.h"

extern char** environ;

namespace obscut {

ChildOutcome RunChildProgram(const std::vector<std::string>& argv) {
  ChildOutcome outcome;
  int pipeEnds[2];
  // O_CLOEXEC keeps both ends out of the child, except where dup2 makes the write end its
  // descriptor 1.
  if (argv.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0) {
    outcome.problem = argv.empty() ? "no program" : std::strerror(errno);
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  std::vector<char*> arguments;
  // Copied because posix_spawnp takes non-const char* arguments.
  std::vector<std::string> copies = argv;
  for (std::string& argument : copies) {
    arguments.push_back(argument.data());
  }
  arguments.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, copies[0].c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must close, or read would never see end of file after the child closes
  // its copy.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    outcome.problem = std::strerror(spawned);
    return outcome;
  }
  outcome.started = true;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
    if (got > 0) {
      outcome.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  // Retried on EINTR, which a counted Ctrl-C can cause because the SIGINT handler is installed
  // without SA_RESTART.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string OwnProgramPath(const std::string& fallback) {
  std::error_code error;
  const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? fallback : own.string();
}

std::string ThisProcessText() {
  char host[256] = {};
  // One byte short of the buffer, so a final zero remains even when a long name is cut.
  gethostname(host, sizeof(host) - 1);
  return "host " + std::string(host) + ", process " + std::to_string(getpid());
}

}  // namespace obscut
