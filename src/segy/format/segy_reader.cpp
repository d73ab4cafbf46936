/*
 * Works out how a SEG-Y file is laid out and turns its trace bytes into numbers. Check reads the
 * 3600 header bytes through a byte source. Under the obscut rules it accepts only the two obscut
 * dialects; otherwise it tries the standard reading and then Seismic Unix's headerless layout.
 * Each path fills the SegyShape that TraceOffset, CheckTrace, Header, DecodeSamples and SampleText
 * all read. Refusals are worded by Refusal according to the rules the reader was built with.
 */
#include "segy/format/segy_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/string_printf.h"
#include "segy/format/segy_layout.h"
#include "segy/format/trace_geometry.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

// The sample formats of the standard (revision 2 codes) that are turned into numbers.
// clang-format off
struct SampleFormat { std::uint16_t code; std::size_t bytes; const char* name; };
// Codes 4, 13 and 14 have no entry, so FindFormat returns null for them and CheckStandard refuses
// the file, listing the codes that are read.
constexpr SampleFormat kReadFormats[] = {
    {1, 4, "4-byte IBM floats"},
    {2, 4, "4-byte integers"},
    {3, 2, "2-byte integers"},
    {5, 4, "4-byte IEEE floats"},
    {6, 8, "8-byte IEEE floats"},
    {7, 3, "3-byte integers"},
    {8, 1, "1-byte integers"},
    {9, 8, "8-byte integers"},
    {10, 4, "4-byte unsigned integers"},
    {11, 2, "2-byte unsigned integers"},
    {12, 8, "8-byte unsigned integers"},
    {15, 3, "3-byte unsigned integers"},
    {16, 1, "1-byte unsigned integers"},
};
// clang-format on

const SampleFormat* FindFormat(std::uint16_t code) {
  // Linear search over the static table. The pointer it returns stays valid for the life of the
  // program.
  for (const SampleFormat& format : kReadFormats) {
    if (format.code == code) {
      return &format;
    }
  }
  return nullptr;
}

// Builds "1, 2, 3, 5, ..." for refusal messages; a separator comes before every code except the
// first.
std::string FormatList() {
  std::string list;
  for (const SampleFormat& format : kReadFormats) {
    list += (list.empty() ? "" : ", ") + std::to_string(format.code);
  }
  return list;
}

// Format codes 1 to 16 are the standard's; the byte order in which bytes 3225-3226 read as
// one of them is the file's, big-endian first (segyio tells a file's byte order the same way).
bool IsFormatCode(std::uint32_t code) {
  // Tests only the range. Whether a code in it is actually decoded is decided by FindFormat.
  return code >= 1 && code <= 16;
}

// An IBM System/360 single: sign, a base-16 exponent biased by 64, a 24-bit fraction. By the
// formula, so that an unnormalised value (a fraction whose top digit is 0) is exact too.
double IbmToDouble(std::uint32_t bits) {
  // A zero fraction gives 0.0 whatever the sign and exponent bits are.
  const std::uint32_t fraction = bits & 0x00FFFFFFu;
  if (fraction == 0) {
    return 0.0;
  }
  const int exponent = static_cast<int>((bits >> 24) & 0x7F) - 64;
  // The value is fraction × 16^exponent / 2^24. Example: 0x41100000 has exponent 0x41 - 64 = 1 and
  // fraction 2^20, so ldexp(2^20, 4 - 24) gives 1.0.
  const double value = std::ldexp(static_cast<double>(fraction), 4 * exponent - 24);
  return (bits & 0x80000000u) != 0 ? -value : value;
}

// `width` bytes from `at` as an unsigned number, in the file's byte order.
template <std::size_t kWidth>
std::uint64_t LoadUnsigned(const std::uint8_t* at, bool bigEndian) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kWidth; ++i) {
    // In big-endian order the first byte gets the highest shift. For a width of 2, the bytes 01 02
    // give 0x0102 big-endian and 0x0201 little-endian.
    const std::size_t shift = 8 * (bigEndian ? kWidth - 1 - i : i);
    value |= static_cast<std::uint64_t>(at[i]) << shift;
  }
  return value;
}

template <typename Out>
void Decode(const SegyShape& shape, std::span<const std::uint8_t> sampleBytes, std::span<Out> out) {
  // Precondition: sampleBytes holds at least out.size() samples. Only that many are decoded, so
  // trailing bytes are ignored.
  const std::uint8_t* bytes = sampleBytes.first(out.size() * shape.bytesPerSample).data();
  const bool big = shape.byteOrder == ByteOrder::kBigEndian;
  // One loop per encoding: the choice is made once a trace, not once a sample.
  const auto convert = [&]<std::size_t kWidth>(auto value) {
    // The width is a template argument, so each load has a fixed length. The value function maps
    // the raw bits to the sample's own type before the cast to Out.
    for (std::size_t k = 0; k < out.size(); ++k) {
      out[k] = static_cast<Out>(value(LoadUnsigned<kWidth>(bytes + kWidth * k, big)));
    }
  };
  // as(T{}) truncates the raw bits to T, so for signed types the top bit becomes the sign:
  // 0xFFFFFFFF as int32_t is -1.
  const auto as = [](auto type) {
    return [](std::uint64_t bits) { return static_cast<decltype(type)>(bits); };
  };
  // Format 3 has no case of its own and goes to default, like any code without a case.
  switch (shape.sampleFormat) {
    case 1:
      convert.template operator()<4>(
          [](std::uint64_t bits) { return IbmToDouble(static_cast<std::uint32_t>(bits)); });
      break;
    case 2:
      convert.template operator()<4>(as(std::int32_t{}));
      break;
    case 5:
      convert.template operator()<4>([](std::uint64_t bits) {
        return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      });
      break;
    case 6:
      convert.template operator()<8>(
          [](std::uint64_t bits) { return std::bit_cast<double>(bits); });
      break;
    case 7:
      // Example: 0xFFFFFF shifts to 0xFFFFFF00, which is -256 as int32, and the arithmetic shift
      // back gives -1. 0x7FFFFF stays 8388607.
      convert.template operator()<3>([](std::uint64_t bits) {
        // The 24 bits moved to the top of a signed 32-bit value and back, sign and all.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) << 8) >> 8;
      });
      break;
    case 8:
      convert.template operator()<1>(as(std::int8_t{}));
      break;
    case 9:
      convert.template operator()<8>(as(std::int64_t{}));
      break;
    case 10:
      convert.template operator()<4>(as(std::uint32_t{}));
      break;
    case 11:
      convert.template operator()<2>(as(std::uint16_t{}));
      break;
    case 12:
      convert.template operator()<8>(as(std::uint64_t{}));
      break;
    case 15:
      convert.template operator()<3>(as(std::uint32_t{}));
      break;
    case 16:
      convert.template operator()<1>(as(std::uint8_t{}));
      break;
    // The same two bytes 00 80 little-endian decode as 32768 in a native file and as -32768 in a
    // little-endian standard file.
    default:
      // The native counts are unsigned: read as signed, mid-scale would wrap from 32767 to
      // -32768. A standard file's are two's complement.
      if (shape.dialect == SegyDialect::kNative) {
        convert.template operator()<2>(as(std::uint16_t{}));
      } else {
        convert.template operator()<2>(as(std::int16_t{}));
      }
      break;
  }
}

// EBCDIC or ASCII, by which of the two the text header's bytes read as more characters of.
// The EBCDIC space (0x40, '@' in ASCII) counts for EBCDIC alone.
SegyTextKind TextKindOf(std::span<const std::uint8_t> text) {
  // Bytes 0x81 to 0xA9 and 0xC1 to 0xF9 count as EBCDIC letters and digits. No byte counts for
  // both kinds, and zero bytes count for neither, so an all-zero header ties and reads as ASCII.
  std::size_t ebcdic = 0;
  std::size_t ascii = 0;
  for (const std::uint8_t byte : text) {
    const bool letterOrDigit = (byte >= 0x81 && byte <= 0xA9) || (byte >= 0xC1 && byte <= 0xF9);
    ebcdic += (byte == 0x40 || letterOrDigit) ? 1 : 0;
    ascii += (byte >= 0x20 && byte <= 0x7E && byte != 0x40) ? 1 : 0;
  }
  return ebcdic > ascii ? SegyTextKind::kEbcdic : SegyTextKind::kAscii;
}

// A native file's text header: the recorder's 320 bytes, then only zero bytes.
bool IsRecorderText(std::span<const std::uint8_t> text) {
  // Only bytes from 320 onward are tested, and the first 320 may hold anything. The span must be
  // at least 320 bytes long; here it is always the 3200-byte text header.
  return std::all_of(text.begin() + layout::kCopiedTextSize, text.end(),
                     [](std::uint8_t byte) { return byte == 0; });
}

// Makes one call to the source and returns the count it gives; callers compare that count with
// what they asked for.
std::size_t ReadFully(const SegyByteSource& source, std::uint64_t offset,
                      std::span<std::uint8_t> out) {
  return source(offset, out);
}

// In seconds, so 4 ms.
constexpr double kSeismicUnixDefaultInterval = 0.004;

}  // namespace

// Returns null for any code the table does not decode.
const char* SampleFormatName(std::uint16_t code) {
  const SampleFormat* format = FindFormat(code);
  return format == nullptr ? nullptr : format->name;
}

// The span does not own its bytes, so they must outlive the returned source. An offset at or past
// the end gives 0 bytes, which callers see as a short file.
SegyByteSource BytesSource(std::span<const std::uint8_t> bytes) {
  return [bytes](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
    if (offset >= bytes.size()) {
      return 0;
    }
    // Example: with 100 bytes, a read of 240 at offset 90 copies and returns 10.
    const std::size_t count =
        std::min<std::uint64_t>(out.size(), bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(out.data(), bytes.data() + offset, count);
    return count;
  };
}

// standardise takes obscut's own files only, and says so, without a full stop (its command
// line adds what follows); the other readings take any writer's file, in whole sentences.
std::string SegyReader::Refusal(const std::string& why) const {
  // Under kAnyWriter the text is "<path> cannot be read as SEG-Y: <why>." Under the obscut rules
  // it is NotWrittenByObscut's wording, with no full stop.
  return rules_ == SegyReadRules::kAnyWriter ? path_ + " cannot be read as SEG-Y: " + why + "."
                                             : NotWrittenByObscut(path_, why);
}

Result<SegyReader> SegyReader::Check(std::string path, const SegyByteSource& source,
                                     std::uint64_t fileLength, SegyReadRules rules) {
  SegyReader reader(std::move(path), rules);
  std::vector<std::uint8_t> head(layout::kFirstTraceOffset);
  // head shrinks to the bytes read, so a short file yields a short head, which both header checks
  // refuse.
  head.resize(ReadFully(source, 0, head));
  // Under kObscutDialects there is no standard or Seismic Unix fallback, so a refused file is
  // refused here.
  if (rules == SegyReadRules::kObscutDialects) {
    if (Status checked = reader.CheckObscutDialects(head, fileLength); !checked.ok()) {
      return checked;
    }
    return reader;
  }
  Status standard = reader.CheckStandard(head, source, fileLength);
  if (standard.ok()) {
    return reader;
  }
  // No file headers that fit: a Seismic Unix file, or the reason the headers give.
  SegyReader su(reader.path_, rules);
  if (su.TakeSeismicUnix(source, fileLength)) {
    return su;
  }
  // When neither layout fits, the standard reading's reason is the one reported.
  return standard;
}

Status SegyReader::CheckObscutDialects(std::span<const std::uint8_t> head,
                                       std::uint64_t fileLength) {
  const auto length = static_cast<unsigned long long>(fileLength);
  // Both the bytes actually read and the stated length must cover the file headers.
  if (head.size() < layout::kFirstTraceOffset || fileLength < layout::kFirstTraceOffset) {
    return Status::Failed(
        Refusal(StringPrintf("its %llu bytes do not hold the %zu of the file headers", length,
                             layout::kFirstTraceOffset)));
  }
  const ByteSpan binary = head.subspan(layout::kBinaryHeaderOffset, layout::kBinaryHeaderSize);
  const SegyBinaryFields fields = ReadBinaryFields(binary);
  shape_.dialect = fields.dialect;
  shape_.kind = fields.dialect == SegyDialect::kNative ? SegyFileKind::kObscutNative
                                                       : SegyFileKind::kStandard;
  shape_.byteOrder = DialectByteOrder(fields.dialect);
  shape_.sampleFormat = fields.sampleFormat;
  shape_.binaryIntervalMicros = fields.sampleIntervalMicros;
  // Only code 3 is taken, in whichever byte order ReadBinaryFields chose. The two raw bytes are
  // shown so a reader can see the value in either order.
  if (shape_.sampleFormat != layout::binary::kFormatTwoByteInteger) {
    const std::size_t at = layout::binary::kSampleFormat.offset;
    return Status::Failed(Refusal(StringPrintf(
        "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
        "are %02X %02X)",
        binary[at], binary[at + 1])));
  }
  shape_.samplesPerTrace = fields.samplesPerTrace;
  if (shape_.samplesPerTrace == 0) {
    return Status::Failed(Refusal("its binary header gives 0 samples per trace"));
  }
  const std::size_t traceBytes = TraceBytes();
  // The subtraction cannot wrap, because the length was tested above. Example: with 2240-byte
  // traces, a file of 3600 + 3 × 2240 = 10320 bytes holds 3 traces, and one more byte is refused.
  const std::uint64_t traceArea = fileLength - layout::kFirstTraceOffset;
  if (traceArea % traceBytes != 0) {
    return Status::Failed(Refusal(
        StringPrintf("its %llu bytes are not the %zu of the file headers and whole traces "
                     "of %zu bytes (%zu samples)",
                     length, layout::kFirstTraceOffset, traceBytes, shape_.samplesPerTrace)));
  }
  // A file of the headers alone passes here with 0 traces, unlike CheckStandard.
  shape_.traceCount = static_cast<std::size_t>(traceArea / traceBytes);
  return Status::Ok();
}

Status SegyReader::CheckStandard(std::span<const std::uint8_t> head, const SegyByteSource& source,
                                 std::uint64_t fileLength) {
  const auto length = static_cast<unsigned long long>(fileLength);
  if (head.size() < layout::kFirstTraceOffset || fileLength < layout::kFirstTraceOffset) {
    return Status::Failed(
        Refusal(StringPrintf("%llu bytes are fewer than the %zu of the file headers", length,
                             layout::kFirstTraceOffset)));
  }
  const ByteSpan text = head.first(layout::kTextHeaderSize);
  const ByteSpan binary = head.subspan(layout::kBinaryHeaderOffset, layout::kBinaryHeaderSize);
  const FieldSpec formatField = layout::binary::kSampleFormat;
  SegyShape& shape = shape_;
  // No two bytes read as 1 to 16 in both orders, since one order needs the first byte to be 0 and
  // the other needs the second. The order found is therefore unambiguous.
  if (IsFormatCode(LoadField(binary, formatField, ByteOrder::kBigEndian))) {
    shape.byteOrder = ByteOrder::kBigEndian;
  } else if (IsFormatCode(LoadField(binary, formatField, ByteOrder::kLittleEndian))) {
    shape.byteOrder = ByteOrder::kLittleEndian;
  } else {
    const std::size_t at = formatField.offset;
    return Status::Failed(Refusal(StringPrintf(
        "its sample format code (bytes 3225-3226, %02X %02X) is none of the standard's 1 to 16 "
        "in either byte order, and it is no Seismic Unix file either",
        binary[at], binary[at + 1])));
  }
  const auto field = [&](FieldSpec at) { return LoadField(binary, at, shape.byteOrder); };
  shape.sampleFormat = static_cast<std::uint16_t>(field(formatField));
  // The revision holds the major number in its high byte and the minor in its low byte, so 0x0100
  // is 1.0 and revision2 tests the high byte.
  shape.revision = static_cast<std::uint16_t>(field(layout::read::kRevision));
  shape.binaryIntervalMicros = static_cast<std::uint16_t>(field(layout::binary::kSampleInterval));
  // obscut's native files: little-endian 2-byte counts under the recorder's own text.
  const bool native = shape.byteOrder == ByteOrder::kLittleEndian &&
                      shape.sampleFormat == layout::binary::kFormatTwoByteInteger &&
                      shape.revision == 0 && IsRecorderText(text);
  // Only a file that is little-endian, code 3, revision 0 and zero after byte 320 of its text is
  // native. Any other little-endian file is read as a standard one in that order.
  shape.dialect = native ? SegyDialect::kNative : SegyDialect::kStandard;
  shape.kind = native ? SegyFileKind::kObscutNative : SegyFileKind::kStandard;
  shape.text = native ? SegyTextKind::kAscii : TextKindOf(text);
  const SampleFormat* format = FindFormat(shape.sampleFormat);
  // This refusal uses path_ directly, so its wording is the same under either rule.
  if (format == nullptr) {
    return Status::Failed(path_ + " holds samples in format " + std::to_string(shape.sampleFormat) +
                          ", which is not read; the formats read are " + FormatList() + ".");
  }
  shape.bytesPerSample = format->bytes;
  const bool revision2 = (shape.revision >> 8) >= 2;
  const auto extended = static_cast<std::int16_t>(field(layout::read::kExtendedTextHeaders));
  // Any negative count is refused. Each positive one moves the first trace on by 3200 bytes; for
  // example, 2 extended headers put it at 3600 + 6400 = 10000.
  if (extended < 0) {
    return Status::Failed(Refusal(
        "its binary header gives a variable count of extended text headers (bytes 3505-3506 "
        "are -1), which is not read"));
  }
  shape.extendedTextHeaders = extended;
  if (revision2 && field(layout::read::kExtraTraceHeaders) != 0) {
    return Status::Failed(Refusal(StringPrintf(
        "its traces carry %u additional trace headers each (bytes 3507-3510, revision 2.1), "
        "which are not read",
        field(layout::read::kExtraTraceHeaders))));
  }
  shape.firstTraceOffset =
      layout::kFirstTraceOffset + static_cast<std::uint64_t>(extended) * layout::kTextHeaderSize;
  if (shape.firstTraceOffset > fileLength) {
    return Status::Failed(Refusal(StringPrintf(
        "its %d extended text headers run past its end (%llu bytes)", extended, length)));
  }
  std::array<std::uint8_t, layout::kTraceHeaderSize> first{};
  // When no whole trace header follows the headers, first stays all zero and its fields read as 0.
  const bool hasFirst =
      ReadFully(source, shape.firstTraceOffset, first) == layout::kTraceHeaderSize;
  const SegyTraceFields firstFields = Fields(first);

  std::uint64_t samples = field(layout::binary::kSamplesPerTrace);
  // A revision 2 file's 32-bit sample count, when it is non-zero, replaces the 16-bit one, so
  // counts above 65535 can be read.
  if (revision2 && field(layout::read::kExtendedSamples) != 0) {
    samples = field(layout::read::kExtendedSamples);
  }
  // The first trace's count is used only when the header count is 0. A disagreement otherwise
  // keeps the header count and records a note; for native files nothing is recorded.
  if (samples == 0 && hasFirst) {
    samples = firstFields.sampleCount;  // what segyio and Seismic Unix fall back to
  } else if (hasFirst && !native && firstFields.sampleCount != 0 &&
             firstFields.sampleCount != samples) {
    shape.note = StringPrintf(
        "the first trace header gives %u samples, the binary header %llu: read by the binary "
        "header, as segyio and Seismic Unix read it",
        static_cast<unsigned>(firstFields.sampleCount), static_cast<unsigned long long>(samples));
  }
  if (samples == 0) {
    return Status::Failed(Refusal("its binary header gives 0 samples per trace"));
  }
  shape.samplesPerTrace = static_cast<std::size_t>(samples);
  // CountTraces refuses a length that is not the headers plus whole traces.
  if (Status counted = CountTraces(fileLength); !counted.ok()) {
    return counted;
  }
  if (shape.traceCount == 0) {
    return Status::Failed(path_ + " holds no traces.");
  }
  // The 8 bytes at offset 72 of the binary header are assembled in the file's byte order and
  // reinterpreted as a double. The value is used only when it is finite and positive and the
  // 16-bit interval is 0.
  if (revision2) {
    double interval = 0.0;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const std::size_t shift = 8 * (shape.byteOrder == ByteOrder::kBigEndian ? 7 - i : i);
      bits |= static_cast<std::uint64_t>(binary[layout::read::kExtendedIntervalAt + i]) << shift;
    }
    interval = std::bit_cast<double>(bits);
    if (std::isfinite(interval) && interval > 0.0 && shape.binaryIntervalMicros == 0) {
      // Microseconds to seconds: 7812.5 becomes 0.0078125. Once this is set, TakeFirstTrace skips
      // choosing an interval.
      shape.sampleIntervalSeconds = interval * 1e-6;
    }
  }
  return TakeFirstTrace(first);
}

bool SegyReader::TakeSeismicUnix(const SegyByteSource& source, std::uint64_t fileLength) {
  std::array<std::uint8_t, layout::kTraceHeaderSize> first{};
  // A Seismic Unix file starts with a trace header at offset 0, so a source that cannot give 240
  // bytes is not one.
  if (ReadFully(source, 0, first) != layout::kTraceHeaderSize) {
    return false;
  }
  // Seismic Unix writes its traces in the machine's byte order: the order in which the first
  // trace's sample count makes the file whole traces, big-endian first.
  for (const ByteOrder order : {ByteOrder::kBigEndian, ByteOrder::kLittleEndian}) {
    const SegyTraceFields fields = ReadTraceFields(first, order);
    // A zero sample count, or an interval with its top bit set, rules out this byte order, and the
    // next order is tried.
    if (fields.sampleCount == 0 || static_cast<std::int16_t>(fields.sampleIntervalMicros) < 0) {
      continue;
    }
    // Samples are taken as 4-byte IEEE floats (format 5). Example: 1000 samples make 240 + 4000 =
    // 4240-byte traces, so a 42400-byte file holds 10.
    const std::uint64_t traceBytes = layout::kTraceHeaderSize + 4ull * fields.sampleCount;
    if (fileLength % traceBytes != 0) {
      continue;
    }
    // The shape is reset so that nothing from an earlier reading remains.
    shape_ = SegyShape{};
    shape_.dialect = SegyDialect::kStandard;
    shape_.kind = SegyFileKind::kSeismicUnix;
    shape_.byteOrder = order;
    shape_.text = SegyTextKind::kNone;
    shape_.sampleFormat = 5;
    shape_.bytesPerSample = 4;
    shape_.samplesPerTrace = fields.sampleCount;
    shape_.firstTraceOffset = 0;
    shape_.traceCount = static_cast<std::size_t>(fileLength / traceBytes);
    if (fields.sampleIntervalMicros == 0) {
      // Seismic Unix's programs draw such a file at their default dt of 4 ms.
      shape_.sampleIntervalSeconds = kSeismicUnixDefaultInterval;
      shape_.note = "its traces give no sample interval: read at Seismic Unix's default of 4000 us";
    }
    // The first byte order that fits decides the result, and the other order is not tried after
    // it.
    return TakeFirstTrace(first).ok();
  }
  return false;
}

Status SegyReader::CountTraces(std::uint64_t fileLength) {
  const std::size_t traceBytes = TraceBytes();
  // Precondition: firstTraceOffset is no more than fileLength, which CheckStandard tests before
  // calling.
  const std::uint64_t traceArea = fileLength - shape_.firstTraceOffset;
  if (traceArea % traceBytes != 0) {
    const auto length = static_cast<unsigned long long>(fileLength);
    const auto headers = static_cast<unsigned long long>(shape_.firstTraceOffset);
    return Status::Failed(Refusal(StringPrintf(
        "%llu bytes are not the %llu bytes of the file headers and whole traces of %zu bytes "
        "(%zu samples)",
        length, headers, traceBytes, shape_.samplesPerTrace)));
  }
  shape_.traceCount = static_cast<std::size_t>(traceArea / traceBytes);
  return Status::Ok();
}

// Example: 1000 samples of 4 bytes give 240 + 4000 = 4240.
std::size_t SegyReader::TraceBytes() const {
  return layout::kTraceHeaderSize + shape_.bytesPerSample * shape_.samplesPerTrace;
}

// Traces count from 0. With the first trace at 3600 and 4240-byte traces, trace 2 starts at 3600 +
// 8480 = 12080.
std::uint64_t SegyReader::TraceOffset(std::uint64_t trace) const {
  return shape_.firstTraceOffset + trace * TraceBytes();
}

// Under kAnyWriter, standard and Seismic Unix files pass whatever their trace header says. Native
// files, and every file under kObscutDialects, must match the binary header's count.
Status SegyReader::CheckTrace(std::uint64_t trace, std::span<const std::uint8_t> header) const {
  // The count is read from the header's first 240 bytes in the file's byte order.
  const unsigned count = Fields(header).sampleCount;
  if (count == shape_.samplesPerTrace ||
      (rules_ == SegyReadRules::kAnyWriter && shape_.dialect == SegyDialect::kStandard)) {
    // Another writer's trace header may say anything: its length is the binary header's,
    // which the file's size has confirmed, as segyio and Seismic Unix read it.
    return Status::Ok();
  }
  const auto number = static_cast<unsigned long long>(trace + 1);
  // The two rules word the refusal differently, and only the obscut wording gives the trace's own
  // count.
  if (rules_ == SegyReadRules::kObscutDialects) {
    return Status::Failed(Refusal(StringPrintf("trace %llu has %u samples, the binary header %zu",
                                               number, count, shape_.samplesPerTrace)));
  }
  return Status::Failed(
      Refusal(StringPrintf("trace %llu does not have the %zu samples of the "
                           "binary header",
                           number, shape_.samplesPerTrace)));
}

// The interval, where the binary header left it to the traces, and the delay. The float of
// bytes 181-184 keeps a native file's exact interval (7812.5 us at 128 samples per second,
// where the 16-bit fields say 7812; at 10 per second they cannot hold 100000 at all). obscut
// always writes it; from another writer those bytes mean something else.
Status SegyReader::TakeFirstTrace(std::span<const std::uint8_t> header) {
  const SegyTraceFields first = Fields(header);
  // Skipped when CheckStandard or TakeSeismicUnix has already set an interval.
  if (shape_.sampleIntervalSeconds == 0.0) {
    // Both 16-bit intervals are read as signed, so a value above 32767 counts as not positive in
    // the standard branch.
    const auto binary = static_cast<std::int16_t>(shape_.binaryIntervalMicros);
    const auto trace = static_cast<std::int16_t>(first.sampleIntervalMicros);
    double micro = 0.0;
    // A native file takes the trace's 16-bit interval, or the binary one when that is 0, and then
    // the float overrides either. Example: 7812 and 7812.5 give 7812.5 us, which is 0.0078125 s.
    if (shape_.dialect == SegyDialect::kNative) {
      micro = first.sampleIntervalMicros != 0 ? first.sampleIntervalMicros
                                              : shape_.binaryIntervalMicros;
      const double exact = first.sampleIntervalFloat;
      if (std::isfinite(exact) && exact > 0.0) {
        micro = exact;
      }
    } else if (binary > 0) {
      // A standard file prefers the binary header's interval and falls back to the trace's only
      // when the binary one is not positive. A disagreement is noted only when no earlier note
      // exists.
      micro = binary;
      if (trace > 0 && trace != binary && shape_.note.empty()) {
        shape_.note = StringPrintf(
            "the first trace header gives an interval of %d us, the binary header %d us: read "
            "by the binary header",
            trace, binary);
      }
    } else if (trace > 0) {
      micro = trace;
    }
    // This catches an interval left at 0, so the file is refused for having no sample interval.
    if (!(micro > 0.0)) {
      return Status::Failed(Refusal("it gives no sample interval"));
    }
    shape_.sampleIntervalSeconds = micro * 1e-6;
  }
  // Native files leave firstSampleSeconds as it was, since their delay field is written as 0.
  if (shape_.dialect == SegyDialect::kStandard) {
    double delayMs = first.delayMs;
    // Revision 2 scales bytes 105-110 by bytes 215-216; earlier files hold whole ms.
    if ((shape_.revision >> 8) >= 2) {
      // Example: a delay of 5 with a time scalar of -10 gives 0.5 ms, and a scalar of 0 leaves 5
      // ms.
      delayMs = ScaledValue(first.delayMs,
                            static_cast<std::int16_t>(Field(header, layout::read::kTimeScalar)));
    }
    shape_.firstSampleSeconds = delayMs / 1000.0;
  }
  return Status::Ok();
}

SegyTraceHeader SegyReader::Header(std::span<const std::uint8_t> header) const {
  const SegyTraceFields fields = Fields(header);
  SegyTraceHeader out;
  out.shotNumber = fields.shotNumber;
  std::int64_t rangeMetres = fields.rangeMetres;
  if (shape_.dialect == SegyDialect::kNative) {
    // The native field is the range truncated from single precision, often a metre short of
    // the table's: the table's metre where only one can have given it.
    rangeMetres = TableValueFromTruncated(rangeMetres, 1000.0).value_or(rangeMetres);
  }
  // Metres to kilometres: 12345 becomes 12.345.
  out.rangeKm = static_cast<double>(rangeMetres) / 1000.0;
  // A depth scalar of -10 turns decimetres into metres, and a scalar of 0 leaves the field as it
  // is.
  out.waterDepthMetres = ScaledValue(fields.waterDepth, fields.depthScalar);
  return out;
}

void SegyReader::DecodeSamples(std::span<const std::uint8_t> sampleBytes,
                               std::span<float> out) const {
  // Both overloads share Decode; the float overload narrows 8-byte formats.
  Decode(shape_, sampleBytes, out);
}

void SegyReader::DecodeSamples(std::span<const std::uint8_t> sampleBytes,
                               std::span<double> out) const {
  Decode(shape_, sampleBytes, out);
}

std::string SegyReader::SampleText(std::span<const std::uint8_t> sampleBytes, std::size_t k) const {
  const std::span<const std::uint8_t> bytes =
      sampleBytes.subspan(k * shape_.bytesPerSample, shape_.bytesPerSample);
  const bool big = shape_.byteOrder == ByteOrder::kBigEndian;
  switch (shape_.sampleFormat) {
    // The 64-bit integer formats are printed straight from their bits, because a double carries 53
    // bits of precision and would round large values.
    case 9:
      return std::to_string(static_cast<std::int64_t>(LoadUnsigned<8>(bytes.data(), big)));
    case 12:
      return std::to_string(LoadUnsigned<8>(bytes.data(), big));
    default:
      break;
  }
  double value = 0.0;
  // Every other format decodes one sample into a double through the same path as whole traces.
  DecodeSamples(bytes, std::span(&value, 1));
  switch (shape_.sampleFormat) {
    case 1:
    case 5:
      // Float formats are printed at 9 significant digits after narrowing to float, 8-byte doubles
      // at 17, and integer formats with no decimals.
      return StringPrintf("%.9g", static_cast<double>(static_cast<float>(value)));
    case 6:
      return StringPrintf("%.17g", value);
    default:
      return StringPrintf("%.0f", value);
  }
}

}  // namespace obscut
