/*
 * Builds the text of `obscut-segy info` for a SEG-Y file. SummariseSegyFile opens the file with
 * rules that take any writer. It falls back to obscut's own reader only for a file of headers with
 * no traces. It writes the file-level lines from the reader's shape, then reads every trace header
 * once, gathering shot numbers, times, offsets and coordinates into ranges and lists, and appends
 * lines built from them. Files obscut wrote also get the older lines: window start, first and last
 * shot with their times, and offsets in kilometres.
 */
#include "segy_tool/file_summary.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "base/string_printf.h"
#include "segy/format/ebcdic.h"
#include "segy/format/segy_file_reader.h"
#include "segy/format/shot_gather.h"
#include "segy/format/trace_offsets.h"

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

// All time fields are read as 16-bit values in the file's byte order; the year is read only from a
// standard file.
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
  // A year of 0 counts as none and is left out, giving text like "shot 12, day 45 03:07:09".
  return shot.year != 0 ? text + StringPrintf(" of %d", shot.year) : text;
}

// Whether obscut wrote the standard file: its text header says so on a card of its own.
bool WrittenByObscut(const SegyFileReader& reader) {
  // A native file counts as obscut's without its text being looked at. A standard one needs the
  // reader's shape to be standard and the marker in its text header, decoded byte by byte as
  // EBCDIC or ASCII.
  if (reader.dialect() == SegyDialect::kNative) {
    return true;
  }
  if (reader.reader().shape().kind != SegyFileKind::kStandard) {
    return false;
  }
  std::string text;
  for (const std::uint8_t byte : reader.textHeader()) {
    text += reader.reader().shape().text == SegyTextKind::kEbcdic ? DecodeEbcdic(byte)
                                                                  : static_cast<char>(byte);
  }
  return text.find("WRITTEN BY OBSCUT ") != std::string::npos;
}

std::string DialectLine(const SegyShape& shape, bool ours) {
  if (shape.kind == SegyFileKind::kObscutNative) {
    return "native (little-endian, ASCII text header, samples = the recorder's unsigned counts)";
  }
  if (shape.kind == SegyFileKind::kSeismicUnix) {
    return "Seismic Unix (no text or binary header; traces of the standard's layout)";
  }
  if (ours) {
    return "standard (SEG-Y revision 1, big-endian, EBCDIC text header, samples = count - 32768)";
  }
  // The revision holds the major number in its high byte and the minor in its low byte. 0x0100
  // reads "standard rev 1", 0x0201 reads "standard rev 2.1", and 0x0300 is reported as other.
  const unsigned major = shape.revision >> 8;
  if (major > 2) {
    return StringPrintf("other (bytes 3501-3502 give revision %u.%u, read as revision 2)", major,
                        shape.revision & 0xFFu);
  }
  const unsigned minor = shape.revision & 0xFFu;
  return minor != 0 ? StringPrintf("standard rev %u.%u (written by another program)", major, minor)
                    : StringPrintf("standard rev %u (written by another program)", major);
}

std::string TextLine(const SegyShape& shape) {
  if (shape.text == SegyTextKind::kNone) {
    return "none";
  }
  return StringPrintf("%s, %d extended text headers",
                      shape.text == SegyTextKind::kEbcdic ? "EBCDIC" : "ASCII",
                      shape.extendedTextHeaders);
}

// The lowest and highest of a header value over the traces.
struct Range {
  // Starting at the extremes lets the first Add set both ends.
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  void Add(double value) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  std::string Text(const char* unit) const {
    return StringPrintf("%.10g to %.10g%s", low, high, unit);
  }
};

// The old summary of obscut's own files, their shots with times and their offsets in km.
struct ObscutLines {
  ShotSeen first;
  ShotSeen last;
  Range offsets;
  double firstOffset = 0.0;
  double lastOffset = 0.0;
};

// Only reached for a file obscut's own reader accepts. So the dialect line is written as obscut's,
// and the interval comes straight from the binary header.
std::string EmptySummary(const std::string& path, const SegyFileReader& reader) {
  std::string text = "File: " + path + "\n";
  text += "Dialect: " + DialectLine(reader.reader().shape(), true) + "\n";
  text += "Traces: 0\n";
  text += StringPrintf("Samples per trace: %zu\n", reader.samplesPerTrace());
  text += StringPrintf("Sample interval: %u us\n",
                       reader.Field(reader.binaryHeader(), segy_layout::binary::kSampleInterval));
  return text + "No traces, so no shots and no offsets.\n";
}

}  // namespace

Result<std::string> SummariseSegyFile(const std::string& path) {
  Result<SegyFileReader> opened = SegyFileReader::Open(path, SegyReadRules::kAnyWriter);
  if (!opened.ok()) {
    // obscut's own file of headers only, which no other reading takes.
    Result<SegyFileReader> empty = SegyFileReader::Open(path);
    if (!empty.ok() || empty.value().traceCount() != 0) {
      return opened.status();
    }
    return EmptySummary(path, empty.value());
  }
  SegyFileReader& reader = opened.value();
  const SegyShape& shape = reader.reader().shape();
  const bool ours = WrittenByObscut(reader);
  const bool standard = reader.dialect() == SegyDialect::kStandard;
  std::string text = "File: " + path + "\n";
  text += "Dialect: " + DialectLine(shape, ours) + "\n";
  text += StringPrintf("Byte order: %s\n",
                       shape.byteOrder == ByteOrder::kBigEndian ? "big-endian" : "little-endian");
  text += StringPrintf("Sample format: %u (%s)\n", static_cast<unsigned>(shape.sampleFormat),
                       SampleFormatName(shape.sampleFormat));
  text += "Text header: " + TextLine(shape) + "\n";
  text += StringPrintf("Traces: %zu\n", shape.traceCount);
  text += StringPrintf("Samples per trace: %zu\n", shape.samplesPerTrace);
  // obscut's files give the interval from the binary header in whole microseconds; others show the
  // interval the reader worked out for the shape.
  if (ours) {
    text += StringPrintf("Sample interval: %u us\n",
                         reader.Field(reader.binaryHeader(), segy_layout::binary::kSampleInterval));
  } else {
    text += StringPrintf("Sample interval: %.10g us\n", shape.sampleIntervalSeconds * 1e6);
  }
  text += StringPrintf("First sample: %.10g s after the shot\n", shape.firstSampleSeconds);
  if (!shape.note.empty()) {
    text += "Note: " + shape.note + "\n";
  }

  // One header buffer is reused for every trace; the first trace that ReadTrace refuses ends the
  // summary with its status.
  TraceHeaderBytes header{};
  ObscutLines old;
  Range shots;
  Range sourceX;
  Range sourceY;
  Range groupX;
  Range groupY;
  std::set<std::int32_t> distinctShots;
  std::vector<std::int32_t> shotNumbers;
  std::vector<TracePlace> places;
  places.reserve(shape.traceCount);
  for (std::size_t i = 0; i < shape.traceCount; ++i) {
    if (Status read = reader.ReadTrace(static_cast<std::int64_t>(i), header); !read.ok()) {
      return read;
    }
    const SegyTraceFields fields = ReadTraceFields(header, reader.byteOrder());
    const ShotSeen shot = ShotOf(reader, header);
    // The range field in metres is turned into km for the older lines, so 1500 m shows as 1.500.
    const double offsetKm = static_cast<double>(fields.rangeMetres) / 1000.0;
    if (i == 0) {
      old.first = shot;
      old.firstOffset = offsetKm;
      if (ours) {
        // The window start is taken from the first trace only, since obscut gives every trace of a
        // standard file the same delay.
        text += standard ? StringPrintf("Window start: %d ms after each shot\n", fields.delayMs)
                         : "Window start: not recorded (native files give every trace a delay "
                           "of 0)\n";
      }
    }
    old.last = shot;
    old.lastOffset = offsetKm;
    old.offsets.Add(offsetKm);
    // Shot numbers go into a range, into a set for the distinct count and into a list for the
    // gather test, each from the same field.
    shots.Add(fields.shotNumber);
    distinctShots.insert(fields.shotNumber);
    shotNumbers.push_back(fields.shotNumber);
    places.push_back(ReadTracePlace(header, reader.byteOrder()));
    sourceX.Add(places.back().sourceX);
    sourceY.Add(places.back().sourceY);
    groupX.Add(places.back().groupX);
    groupY.Add(places.back().groupY);
  }
  if (ours) {
    text += "First shot: " + ShotText(old.first) + "\n";
    text += "Last shot: " + ShotText(old.last) + "\n";
    text += StringPrintf("Offsets: %.3f to %.3f (first trace %.3f, last trace %.3f)\n",
                         old.offsets.low, old.offsets.high, old.firstOffset, old.lastOffset);
  }
  text +=
      "Shot numbers (bytes 9-12): " + shots.Text("") +
      StringPrintf(", %zu distinct%s\n", distinctShots.size(),
                   IsShotGather(shotNumbers) ? ": a shot gather (traces share shot numbers)" : "");
  Range offsetMetres;
  for (const TracePlace& place : places) {
    offsetMetres.Add(place.offset);
  }
  text += "Offsets (bytes 37-40): " + offsetMetres.Text(" m") + "\n";
  text += "Source x, y (bytes 73-80, scaled): " + sourceX.Text("") + ", " + sourceY.Text("") + "\n";
  text += "Receiver x, y (bytes 81-88, scaled): " + groupX.Text("") + ", " + groupY.Text("") + "\n";
  // OffsetsOfTraces chooses what places the traces. When that is trace order there are no metres
  // to show, so no range is printed.
  const TraceOffsets drawn = OffsetsOfTraces(places);
  Range drawnRange;
  for (const double metres : drawn.metres) {
    drawnRange.Add(metres);
  }
  text += "Traces placed by: " + OffsetSourceName(drawn.source) +
          (drawn.source == OffsetSource::kTraceOrder ? "\n" : ", " + drawnRange.Text(" m") + "\n");
  return text;
}

}  // namespace obscut
