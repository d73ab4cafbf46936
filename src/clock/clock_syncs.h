// The clock synchronisation file: when the recorder's clock was compared with the reference
// (GPS) time, and what each showed. Text, one synchronisation per line:
//
//   # OBS07, deployment and recovery
//   reference instrument
//   2023-07-14T06:00:00.000Z  2023-07-14T06:00:00.2450Z
//   2023-07-29T18:30:00Z      2023-07-29T18:30:01.1230Z
//
// Blank lines and lines whose first non-blank character is '#' are passed over. The first
// other line names the column order, "reference instrument" or "instrument reference" (either
// case): both orders are in use, and a file read the wrong way round silently doubles the
// error it should remove, so a file that does not say is refused. Then two UTC times per line
// (utc_time.h), separated by blanks. Whether the times make sense together is the
// correction's business (clock_correction.h); here each line is read on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace obscut {

struct ClockSync {
  std::int64_t referenceMicros = 0;   // UTC, microseconds since 1970
  std::int64_t instrumentMicros = 0;  // what the recorder's clock showed then
  int line = 0;                       // in the file, from 1
};

// Reads the file's text a line at a time, so a reader can feed it from a file or a buffer.
class ClockSyncParser {
 public:
  // `path` names the file in messages.
  explicit ClockSyncParser(std::string path) : path_(std::move(path)) {}

  // The next line, without its line feed. Fails with a message naming the file and the line.
  Status TakeLine(std::string_view line);

  // The synchronisations, in file order, once every line is taken; fails when the file held
  // no column line or no synchronisation.
  Result<std::vector<ClockSync>> Finish() &&;

 private:
  enum class Order { kUnknown, kReferenceFirst, kInstrumentFirst };

  std::string path_;
  int lineNumber_ = 0;
  int columnLine_ = 0;
  Order order_ = Order::kUnknown;
  std::vector<ClockSync> syncs_;
};

// The longest line the file may hold; a real line is a few dozen characters.
inline constexpr std::size_t kMaxClockSyncLine = 1024;

// Reads the file at `path`. Fails with a message naming the file (and the line, where one is
// at fault) when it cannot be opened, holds a line it cannot read, or holds no synchronisation.
// Raises FileError when the system reports a read error.
Result<std::vector<ClockSync>> ReadClockSyncs(const std::string& path);

}  // namespace obscut
