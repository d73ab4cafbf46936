// The shot table: a text file of seven header lines and then one line per shot.
//
//   line 1   ignored
//   line 2   "%f%f"        stationY stationX
//   line 3   "%d%d%d%d"    four integers for the SEG-Y binary header
//   line 4   "%f"          one value for the SEG-Y binary header
//   line 5   "%d"          one integer for the SEG-Y binary header
//   line 6   "%d"          one integer for the SEG-Y binary header
//   line 7   ignored
//   shots    "%d%d%d%d%f%f%f%f%f"
//            shotNumber shotDay shotHour shotMinute shotSecond shotY shotX range waterDepth
//
// Every read takes at most 399 characters, so a longer line counts as two or more lines.
// Values follow sscanf's rules; a value a line does not supply keeps its earlier value. A
// shot line whose second, position, range or water depth is not a finite number in single
// precision ("nan", "inf", 1e39) is an error, naming the value (ShotTable::lineProblem), and
// so is such a station position (line 2) or station's water depth (line 4).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/decimal_number.h"
#include "platform/text_line_reader.h"

namespace obscut {

struct ShotTableHeader {
  float stationY = 0.0f;
  float stationX = 0.0f;
  std::array<std::int32_t, 4> line3Values{};
  float line4Value = 0.0f;
  std::int32_t line5Value = 0;
  std::int32_t line6Value = 0;
};

struct ShotRecord {
  // The integers keep the low 16 bits of the value read: 40000 is held as -25536.
  std::int16_t shotNumber = 0;
  std::int16_t shotDay = 0;
  std::int16_t shotHour = 0;
  std::int16_t shotMinute = 0;
  float shotSecond = 0.0f;
  float shotY = 0.0f;
  float shotX = 0.0f;
  float range = 0.0f;
  float waterDepth = 0.0f;
  // The second as the table's text gives it, in whole microseconds (rounded half away from
  // zero), where shotSecond is the nearest single-precision value (5.015 is held as
  // 5.01499987). kNoExactSecond when the text was no plain decimal number. Exact placement and
  // the UTC time of a shot count from this (ShotSecondMicros); the native placement and the
  // headers keep shotSecond, as they always have.
  std::int64_t shotSecondMicros = kNoExactSecond;

  static constexpr std::int64_t kNoExactSecond = std::numeric_limits<std::int64_t>::min();
};

// The decimal text of the values that outputs keep at the table's resolution, which single
// precision loses (it holds 578.1230 as 578.1229858): the station's position and line 4 of the
// header, the position, range and water depth of the current shot line.
struct ShotTableDecimals {
  DecimalNumber stationY;
  DecimalNumber stationX;
  DecimalNumber line4;
  DecimalNumber shotY;
  DecimalNumber shotX;
  DecimalNumber range;
  DecimalNumber waterDepth;
};

class ShotTable {
 public:
  static constexpr std::size_t kLineBufferSize = 400;
  static constexpr int kHeaderLines = 7;
  static constexpr int kShotLineValues = 9;

  enum class ReadResult { kShot, kEndOfTable, kError };
  enum class HeaderResult { kRead, kShort, kError };

  // Opens the table for reading; when it cannot be opened, fails with the path and the
  // system's reason.
  static Result<ShotTable> OpenShotTable(const std::string& path);
  // The table read from `reader` (ShotTableSource: a pipe's bytes read before).
  static ShotTable FromReader(TextLineReader reader) { return ShotTable(std::move(reader)); }

  // Reads the seven header lines: kShort when the table ends before the seventh, kError at a
  // line holding a value that is not a finite number (lineNumber() and lineProblem() say
  // which).
  [[nodiscard]] HeaderResult ReadShotTableHeader();

  // Reads the next shot line into shot(). A line whose first value is not a number is an
  // error, and so is one holding a value that is not a finite number (lineProblem() says
  // which). A line of nothing but white space is passed over: it holds no shot.
  [[nodiscard]] ReadResult ReadShotRecord();

  // Of the last kError (of a shot line or a header line): which value of the line was no finite
  // number ("its second is nan, not a finite number"); empty when the line held no shot at all.
  const std::string& lineProblem() const { return lineProblem_; }

  const ShotTableHeader& header() const { return header_; }
  const ShotRecord& shot() const { return shot_; }
  // The decimal text of header() and shot(), read with them.
  const ShotTableDecimals& decimals() const { return decimals_; }

  // Of the last line ReadShotRecord took: its number in the file (from 1; a line longer than
  // the buffer counts as several, as it is read) and how many of the nine values it held.
  std::int64_t lineNumber() const { return lineNumber_; }
  int valuesRead() const { return valuesRead_; }
  // The current shot's number with its low 32 bits, where shot() keeps 16: what the
  // standard's 32-bit field record holds whole (40000 stays 40000).
  std::int32_t shotNumberWhole() const { return shotNumberWhole_; }

  // Whether the file's length is no longer what it was when it was opened: another program
  // wrote to it or cut it while it was read, so what was read may not be the whole table.
  bool ChangedWhileRead() const;

  // How far reading has come, for progress displays.
  std::int64_t bytesRead() const { return reader_.bytesRead(); }
  std::int64_t length() const { return reader_.length(); }

  void Close() { reader_.Close(); }

 private:
  explicit ShotTable(TextLineReader reader) : reader_(std::move(reader)) {}

  TextLineReader reader_;
  ShotTableHeader header_;
  ShotRecord shot_;
  ShotTableDecimals decimals_;
  std::int64_t lineNumber_ = 0;
  int valuesRead_ = 0;
  std::int32_t shotNumberWhole_ = 0;
  std::string lineProblem_;
};

// The shot's second in microseconds: exactly the table's text to the microsecond (a whole
// number, which a double holds exactly), else shotSecond's value (a record made without a
// table's text).
double ShotSecondMicros(const ShotRecord& shot);

}  // namespace obscut
