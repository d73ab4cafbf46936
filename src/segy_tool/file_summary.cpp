#include "segy_tool/file_summary.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/string_printf.h"
#include "segy/format/segy_file_reader.h"

namespace obscut {
namespace {

namespace field = segy_layout::trace;

struct ShotSeen {
  std::int32_t number = 0;
  std::int32_t year = 0;  // 0 in a native file, which holds none
  std::int16_t day = 0;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
};

ShotSeen ShotOf(const SegyFileReader& reader, ByteSpan header) {
  const auto signed16 = [&](FieldSpec field) {
    return static_cast<std::int16_t>(reader.Field(header, field));
  };
  ShotSeen shot;
  shot.number = ReadTraceFields(header, reader.byteOrder()).shotNumber;
  if (reader.dialect() == SegyDialect::kStandard) {
    shot.year = signed16(segy_layout::standard::kYear);
  }
  shot.day = signed16(field::kDayOfYear);
  shot.hour = signed16(field::kHour);
  shot.minute = signed16(field::kMinute);
  shot.second = signed16(field::kSecond);
  return shot;
}

std::string ShotText(const ShotSeen& shot) {
  std::string text = StringPrintf("shot %d, day %d %02d:%02d:%02d", shot.number, shot.day,
                                  shot.hour, shot.minute, shot.second);
  return shot.year != 0 ? text + StringPrintf(" of %d", shot.year) : text;
}

}  // namespace

Result<std::string> SummariseSegyFile(const std::string& path) {
  Result<SegyFileReader> opened = SegyFileReader::Open(path);
  if (!opened.ok()) {
    return opened.status();
  }
  SegyFileReader& reader = opened.value();
  const bool standard = reader.dialect() == SegyDialect::kStandard;
  const ByteSpan binary = reader.binaryHeader();
  std::string text = "File: " + path + "\n";
  text += standard ? "Dialect: standard (SEG-Y revision 1, big-endian, EBCDIC text header, "
                     "samples = count - 32768)\n"
                   : "Dialect: native (little-endian, ASCII text header, samples = the "
                     "recorder's unsigned counts)\n";
  text += StringPrintf("Traces: %lld\n", static_cast<long long>(reader.traceCount()));
  text += StringPrintf("Samples per trace: %u\n", static_cast<unsigned>(reader.samplesPerTrace()));
  text += StringPrintf("Sample interval: %u us\n",
                       reader.Field(binary, segy_layout::binary::kSampleInterval));
  if (reader.traceCount() == 0) {
    return text + "No traces, so no shots and no offsets.\n";
  }

  TraceHeaderBytes header{};
  ShotSeen first;
  ShotSeen last;
  double lowest = std::numeric_limits<double>::max();
  double highest = std::numeric_limits<double>::lowest();
  double firstOffset = 0.0;
  double lastOffset = 0.0;
  for (std::int64_t i = 0; i < reader.traceCount(); ++i) {
    if (Status read = reader.ReadTrace(i, header); !read.ok()) {
      return read;
    }
    const ShotSeen shot = ShotOf(reader, header);
    const SegyTraceFields fields = ReadTraceFields(header, reader.byteOrder());
    const double offset = static_cast<double>(fields.rangeMetres) / 1000.0;
    if (i == 0) {
      first = shot;
      firstOffset = offset;
      text += standard ? StringPrintf("Window start: %d ms after each shot\n", fields.delayMs)
                       : "Window start: not recorded (native files give every trace a delay "
                         "of 0)\n";
    }
    last = shot;
    lastOffset = offset;
    lowest = std::min(lowest, offset);
    highest = std::max(highest, offset);
  }
  text += "First shot: " + ShotText(first) + "\n";
  text += "Last shot: " + ShotText(last) + "\n";
  text += StringPrintf("Offsets: %.3f to %.3f (first trace %.3f, last trace %.3f)\n", lowest,
                       highest, firstOffset, lastOffset);
  return text;
}

}  // namespace obscut
