// Feeds a FIFO as a shell's `<(...)` does, for tests that give a program a pipe. POSIX only.
#pragma once

#ifndef _WIN32

#include <string>
#include <thread>

namespace obscut::testing {

// Writes `text` into the FIFO at `path` on its own thread once a reader opens it, and closes
// it. It waits at most a minute for a reader, so that a program that never opens the FIFO
// fails its test instead of hanging it.
class FifoWriter {
 public:
  FifoWriter(std::string path, std::string text);
  ~FifoWriter() { thread_.join(); }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::thread thread_;
};

}  // namespace obscut::testing

#endif  // _WIN32
