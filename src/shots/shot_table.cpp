#include "shots/shot_table.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "base/low_bits.h"
#include "base/number_scanner.h"

namespace obscut {
namespace {

// Low 32 or 16 bits of a value read by "%d", as two's complement.
std::int32_t Low32(std::int64_t v) {
  // Converting through uint32 makes the cut well defined: 4294967297 gives 1, and 2147483648 gives
  // -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}
std::int16_t LowSigned16(std::int64_t v) {
  return static_cast<std::int16_t>(Low16(v));
}

// Returns ScanValues' count. ReadShotRecord treats a negative count as a blank line and 0 as a
// line whose first value is not a number.
int Scan(const std::string& line, std::initializer_list<ScanSlot> slots) {
  return ScanValues(line, std::span(slots.begin(), slots.size()));
}

// Which of a line's named values is not a finite number, as the error says it.
std::optional<std::string> NonFiniteValue(
    std::initializer_list<std::pair<const char*, float>> values) {
  for (const auto& [name, value] : values) {
    if (!std::isfinite(value)) {
      // Only the first non-finite value, in the order given, is reported.
      const char* text = std::isnan(value) ? "nan" : value > 0.0f ? "inf" : "-inf";
      return std::string("its ") + name + " is " + text + ", not a finite number";
    }
  }
  return std::nullopt;
}

std::optional<std::string> NonFiniteValue(const ShotRecord& shot) {
  return NonFiniteValue({{"second", shot.shotSecond},
                         {"Y", shot.shotY},
                         {"X", shot.shotX},
                         {"range", shot.range},
                         {"water depth", shot.waterDepth}});
}

}  // namespace

double ShotSecondMicros(const ShotRecord& shot) {
  // The exact microseconds take precedence. Otherwise the float second is scaled without rounding:
  // 5.01499987 gives about 5014999.87.
  if (shot.shotSecondMicros != ShotRecord::kNoExactSecond) {
    return static_cast<double>(shot.shotSecondMicros);
  }
  return static_cast<double>(shot.shotSecond) * 1e6;
}

Result<ShotTable> ShotTable::OpenShotTable(const std::string& path) {
  Result<TextLineReader> reader = TextLineReader::Open(path, kLineBufferSize);
  if (!reader.ok()) {
    return reader.status();
  }
  return ShotTable(std::move(reader).value());
}

bool ShotTable::ChangedWhileRead() const {
  // A negative CurrentLength is not counted as a change.
  const std::int64_t now = reader_.CurrentLength();
  return now >= 0 && now != reader_.length();
}

ShotTable::HeaderResult ShotTable::ReadShotTableHeader() {
  // line_number counts header lines from 1, while lineNumber_ counts lines of the whole file and
  // keeps counting in ReadShotRecord.
  for (int line_number = 1; line_number <= kHeaderLines; ++line_number) {
    const std::optional<std::string> line = reader_.ReadLine();
    if (!line) {
      return HeaderResult::kShort;
    }
    ++lineNumber_;
    // A line that does not parse is no error: what it does not supply keeps its value.
    switch (line_number) {
      case 2:
        Scan(*line, {FloatWithDecimal{&header_.stationY, &decimals_.stationY},
                     FloatWithDecimal{&header_.stationX, &decimals_.stationX}});
        if (auto problem = NonFiniteValue(
                {{"station Y", header_.stationY}, {"station X", header_.stationX}})) {
          lineProblem_ = std::move(*problem);
          return HeaderResult::kError;
        }
        break;
      case 3: {
        // Scanned into 64-bit copies of the current values, so a missing value keeps its old one
        // and a present one is cut to its low 32 bits.
        std::array<std::int64_t, 4> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
          values[i] = header_.line3Values[i];
        }
        Scan(*line, {&values[0], &values[1], &values[2], &values[3]});
        for (std::size_t i = 0; i < values.size(); ++i) {
          header_.line3Values[i] = Low32(values[i]);
        }
        break;
      }
      case 4:
        Scan(*line, {FloatWithDecimal{&header_.line4Value, &decimals_.line4}});
        if (auto problem = NonFiniteValue({{"station's water depth", header_.line4Value}})) {
          lineProblem_ = std::move(*problem);
          return HeaderResult::kError;
        }
        break;
      case 5:
      case 6: {
        std::int32_t& field = line_number == 5 ? header_.line5Value : header_.line6Value;
        std::int64_t value = field;
        Scan(*line, {&value});
        field = Low32(value);
        break;
      }
      default:
        break;  // lines 1 and 7 are not looked at
    }
  }
  return HeaderResult::kRead;
}

ShotTable::ReadResult ShotTable::ReadShotRecord() {
  for (;;) {
    const std::optional<std::string> line = reader_.ReadLine();
    if (!line) {
      return ReadResult::kEndOfTable;
    }
    ++lineNumber_;
    // The integers start from the previous shot's values, and the floats are scanned straight into
    // shot_. A short line therefore keeps the rest of the last shot, and a line that then proves
    // an error has already changed shot_'s floats.
    std::int64_t number = shot_.shotNumber;
    std::int64_t day = shot_.shotDay;
    std::int64_t hour = shot_.shotHour;
    std::int64_t minute = shot_.shotMinute;
    // second starts empty on every line, unlike the decimals kept in decimals_.
    DecimalNumber second;
    const int count =
        Scan(*line, {&number, &day, &hour, &minute, FloatWithDecimal{&shot_.shotSecond, &second},
                     FloatWithDecimal{&shot_.shotY, &decimals_.shotY},
                     FloatWithDecimal{&shot_.shotX, &decimals_.shotX},
                     FloatWithDecimal{&shot_.range, &decimals_.range},
                     FloatWithDecimal{&shot_.waterDepth, &decimals_.waterDepth}});
    if (count < 0) {
      continue;  // only white space: no shot on this line
    }
    // valuesRead_ and lineProblem_ are reset on every non-blank line, so a count of 0 is reported
    // with an empty problem: the line held no shot at all.
    valuesRead_ = count;
    lineProblem_.clear();
    if (count == 0) {
      return ReadResult::kError;
    }
    if (const std::optional<std::string> problem = NonFiniteValue(shot_)) {
      lineProblem_ = *problem;
      return ReadResult::kError;
    }
    // The exact second is refreshed only when the line reaches its fifth value; with fewer values
    // the previous shot's exact second stays.
    if (count >= 5) {
      shot_.shotSecondMicros = ScaledRounded64(second, 6).value_or(ShotRecord::kNoExactSecond);
    }
    // The number's low 32 bits are kept separately: 70000 is 4464 in shot_ but stays 70000 in
    // shotNumberWhole_.
    shot_.shotNumber = LowSigned16(number);
    shotNumberWhole_ = Low32(number);
    shot_.shotDay = LowSigned16(day);
    shot_.shotHour = LowSigned16(hour);
    shot_.shotMinute = LowSigned16(minute);
    return ReadResult::kShot;
  }
}

}  // namespace obscut
