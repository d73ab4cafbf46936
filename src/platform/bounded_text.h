// Reading a whole text file that a user brings (picks, tx.in, a clock synchronisation file, a
// survey file) within limits that no real file of its kind reaches, so that a hostile or
// mistaken path (a FIFO, a link to /dev/zero, a file of gigabytes on one line) gives a clear
// message instead of a hang or all the memory.
//
// - Only a regular file is read; a FIFO, a device or a folder is refused before any byte
//   is read (a FIFO is opened without waiting for a writer), a folder with the system's
//   reason.
// - A file larger than `maxBytes` is refused with its size.
// - A line longer than `maxLineBytes` is refused with its line number.
// - A UTF-8 byte-order mark at the very start (as Windows editors write) is dropped, so the
//   first line reads as it looks; line ends stay as they are, and CheckedTextLines hands out
//   lines without their LF or CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace obscut {

struct TextLimits {
  std::int64_t maxBytes = 64 * 1024 * 1024;
  std::size_t maxLineBytes = 64 * 1024;
};

// The text of `path` (without a leading byte-order mark), or a message naming the path and why
// it was not read.
Result<std::string> ReadBoundedText(const std::string& path, const TextLimits& limits = {});

// The same checks on text already in memory (a fuzzer's bytes, a test's text): the text
// without its byte-order mark, or the message naming `path` and the long line.
Result<std::string> CheckBoundedText(const std::string& path, std::string text,
                                     const TextLimits& limits = {});

// `text` cut into lines: LF or CR LF end a line, a final line without an end counts, a final
// line end makes no empty line after it.
std::vector<std::string_view> TextLines(std::string_view text);

// The message when `path` names something other than a regular file or a folder (a FIFO, a
// device), found without opening it; nothing for a regular file, a folder (which the open
// refuses with its own reason) or no file at all. With `pipesToo`, a FIFO or pipe is taken
// as well: a reader that streams line by line can take `--shot-table <(sed ... shots.txt)`.
std::optional<std::string> NotARegularFile(const std::string& path, bool pipesToo = false);

// `text` without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace obscut
