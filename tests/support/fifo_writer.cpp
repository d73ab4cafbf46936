/*
 * Starts a thread that waits for a reader to open the FIFO, writes all of the text in blocking
 * mode and then closes it; if no reader comes, it gives up silently.
 */
#include "support/fifo_writer.h"

#ifndef _WIN32

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace obscut::testing {

FifoWriter::FifoWriter(std::string path, std::string text)
    : thread_([path = std::move(path), text = std::move(text)] {
        int fd = -1;
        // 6000 tries of 10 ms each give the one-minute wait.
        for (int tries = 0; fd < 0 && tries < 6000; ++tries) {
          fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO until a reader opens it
          if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }
        if (fd < 0) {
          return;
        }
        // Clearing O_NONBLOCK makes write wait when the pipe is full instead of failing.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t at = 0; at < text.size();) {
          const ssize_t wrote = write(fd, text.data() + at, text.size() - at);
          // A failed or empty write ends the loop, leaving the text only partly written.
          if (wrote <= 0) {
            break;
          }
          at += static_cast<std::size_t>(wrote);
        }
        close(fd);
      }) {}

}  // namespace obscut::testing

#endif  // _WIN32
