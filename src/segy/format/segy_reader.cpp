#include "segy/format/segy_reader.h"

#include <bit>
#include <cmath>
#include <utility>

#include "base/string_printf.h"
#include "segy/format/segy_layout.h"
#include "segy/format/trace_geometry.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

// The sample formats of the standard that are turned into numbers.
// clang-format off
struct SampleFormat { std::uint16_t code; std::size_t bytes; const char* name; };
constexpr SampleFormat kReadFormats[] = {
    {1, 4, "4-byte IBM floats"},
    {2, 4, "4-byte integers"},
    {3, 2, "2-byte integers"},
    {5, 4, "4-byte IEEE floats"},
    {8, 1, "1-byte integers"},
};
// clang-format on

const SampleFormat* FindFormat(std::uint16_t code) {
  for (const SampleFormat& format : kReadFormats) {
    if (format.code == code) {
      return &format;
    }
  }
  return nullptr;
}

std::string FormatList() {
  std::string list;
  for (const SampleFormat& format : kReadFormats) {
    list += (list.empty() ? "" : ", ") + std::to_string(format.code) + " (" + format.name + ")";
  }
  return list;
}

// An IBM System/360 single: sign, a base-16 exponent biased by 64, a 24-bit fraction.
float IbmToFloat(std::uint32_t bits) {
  const std::uint32_t fraction = bits & 0x00FFFFFFu;
  if (fraction == 0) {
    return 0.0f;
  }
  const int exponent = static_cast<int>((bits >> 24) & 0x7F) - 64;
  const double value = std::ldexp(static_cast<double>(fraction), 4 * exponent - 24);
  return static_cast<float>((bits & 0x80000000u) != 0 ? -value : value);
}

}  // namespace

const char* SampleFormatName(std::uint16_t code) {
  const SampleFormat* format = FindFormat(code);
  return format == nullptr ? nullptr : format->name;
}

// obscut-segy's messages end without a full stop (its command line adds what follows); the
// viewer's are whole sentences. Both sets are what users and their scripts have seen so far.
std::string SegyReader::Refusal(const std::string& why) const {
  const std::string message = NotWrittenByObscut(path_, why);
  return rules_ == SegyReadRules::kAnyWriter ? message + "." : message;
}

Result<SegyReader> SegyReader::Check(std::string path, std::span<const std::uint8_t> head,
                                     std::uint64_t fileLength, SegyReadRules rules) {
  SegyReader reader(std::move(path), rules);
  const bool ours = rules == SegyReadRules::kObscutDialects;
  const auto length = static_cast<unsigned long long>(fileLength);
  if (head.size() < layout::kFirstTraceOffset || fileLength < layout::kFirstTraceOffset) {
    return Status::Failed(
        reader.Refusal(ours ? StringPrintf("its %llu bytes do not hold the %zu of the file headers",
                                           length, layout::kFirstTraceOffset)
                            : StringPrintf("%llu bytes are fewer than the %zu of the file headers",
                                           length, layout::kFirstTraceOffset)));
  }
  const ByteSpan binary = head.subspan(layout::kBinaryHeaderOffset, layout::kBinaryHeaderSize);
  const SegyBinaryFields fields = ReadBinaryFields(binary);
  SegyShape& shape = reader.shape_;
  shape.dialect = fields.dialect;
  shape.sampleFormat = fields.sampleFormat;
  shape.binaryIntervalMicros = fields.sampleIntervalMicros;
  constexpr std::uint16_t kCounts = layout::binary::kFormatTwoByteInteger;
  if (ours && shape.sampleFormat != kCounts) {
    const std::size_t at = layout::binary::kSampleFormat.offset;
    return Status::Failed(reader.Refusal(StringPrintf(
        "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
        "are %02X %02X)",
        binary[at], binary[at + 1])));
  }
  if (shape.dialect == SegyDialect::kStandard) {
    const SampleFormat* format = FindFormat(shape.sampleFormat);
    if (format == nullptr) {
      return Status::Failed(reader.path_ + " holds samples in format " +
                            std::to_string(shape.sampleFormat) +
                            ", which is not drawn; the formats drawn are " + FormatList() + ".");
    }
    shape.bytesPerSample = format->bytes;
  } else if (shape.sampleFormat != kCounts) {
    // Little-endian: obscut's own files, whose samples are always 2-byte counts.
    return Status::Failed(
        reader.Refusal("its sample format code is " + std::to_string(shape.sampleFormat) +
                       ", not 3 (2-byte integers, least significant byte first)"));
  }
  shape.samplesPerTrace = fields.samplesPerTrace;
  // A trace of no samples is nothing to show or convert, and no file obscut writes.
  if (shape.samplesPerTrace == 0) {
    return Status::Failed(reader.Refusal("its binary header gives 0 samples per trace"));
  }
  const std::size_t traceBytes = reader.TraceBytes();
  const std::uint64_t traceArea = fileLength - layout::kFirstTraceOffset;
  if (traceArea % traceBytes != 0) {
    return Status::Failed(reader.Refusal(
        ours ? StringPrintf("its %llu bytes are not the %zu of the file headers and whole traces "
                            "of %zu bytes (%zu samples)",
                            length, layout::kFirstTraceOffset, traceBytes, shape.samplesPerTrace)
             : StringPrintf("%llu bytes are not the %zu bytes of the file headers and whole "
                            "traces of %zu bytes (%zu samples)",
                            length, layout::kFirstTraceOffset, traceBytes, shape.samplesPerTrace)));
  }
  shape.traceCount = static_cast<std::size_t>(traceArea / traceBytes);
  if (shape.traceCount == 0 && !ours) {
    return Status::Failed(reader.path_ + " holds no traces.");
  }
  return reader;
}

std::size_t SegyReader::TraceBytes() const {
  return layout::kTraceHeaderSize + shape_.bytesPerSample * shape_.samplesPerTrace;
}

std::uint64_t SegyReader::TraceOffset(std::uint64_t trace) const {
  return layout::kFirstTraceOffset + trace * TraceBytes();
}

Status SegyReader::CheckTrace(std::uint64_t trace, std::span<const std::uint8_t> header) const {
  const unsigned count = Fields(header).sampleCount;
  if (count == shape_.samplesPerTrace) {
    return Status::Ok();
  }
  const auto number = static_cast<unsigned long long>(trace + 1);
  if (rules_ == SegyReadRules::kObscutDialects) {
    return Status::Failed(Refusal(StringPrintf("trace %llu has %u samples, the binary header %zu",
                                               number, count, shape_.samplesPerTrace)));
  }
  // Another writer's standard file may leave the field at 0: its length is the binary
  // header's, which the file's size has confirmed.
  if (count == 0 && shape_.dialect == SegyDialect::kStandard) {
    return Status::Ok();
  }
  return Status::Failed(
      Refusal(StringPrintf("trace %llu does not have the %zu samples of the "
                           "binary header",
                           number, shape_.samplesPerTrace)));
}

Status SegyReader::TakeFirstTrace(std::span<const std::uint8_t> header) {
  const SegyTraceFields first = Fields(header);
  double micro = first.sampleIntervalMicros;
  if (micro == 0.0) {
    micro = shape_.binaryIntervalMicros;
  }
  const double exact = first.sampleIntervalFloat;
  if (std::isfinite(exact) && exact > 0.0 &&
      (shape_.dialect == SegyDialect::kNative || std::fabs(exact - micro) < 1.0)) {
    micro = exact;
  }
  if (micro <= 0.0 && rules_ == SegyReadRules::kAnyWriter) {
    return Status::Failed(Refusal("it gives no sample interval"));
  }
  shape_.sampleIntervalSeconds = micro * 1e-6;
  if (shape_.dialect == SegyDialect::kStandard) {
    shape_.firstSampleSeconds = first.delayMs / 1000.0;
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
  out.rangeKm = static_cast<double>(rangeMetres) / 1000.0;
  double depth = fields.waterDepth;
  const std::int16_t scalar = fields.depthScalar;
  if (scalar > 0) {
    depth *= scalar;
  } else if (scalar < 0) {
    depth /= -static_cast<double>(scalar);
  }
  out.waterDepthMetres = depth;
  return out;
}

void SegyReader::DecodeSamples(std::span<const std::uint8_t> sampleBytes,
                               std::span<float> out) const {
  const ByteSpan samples = sampleBytes.first(out.size() * shape_.bytesPerSample);
  // One loop per encoding: the choice is made once a trace, not once a sample.
  const auto convert = [&](auto sample) {
    for (std::size_t k = 0; k < out.size(); ++k) {
      out[k] = sample(k);
    }
  };
  switch (shape_.sampleFormat) {
    case 1:
      convert([&](std::size_t k) { return IbmToFloat(LoadBE32(samples, 4 * k)); });
      break;
    case 2:
      convert([&](std::size_t k) {
        return static_cast<float>(static_cast<std::int32_t>(LoadBE32(samples, 4 * k)));
      });
      break;
    case 5:
      convert([&](std::size_t k) { return std::bit_cast<float>(LoadBE32(samples, 4 * k)); });
      break;
    case 8:
      convert(
          [&](std::size_t k) { return static_cast<float>(static_cast<std::int8_t>(samples[k])); });
      break;
    default:
      // The native counts are unsigned: read as signed, mid-scale would wrap from 32767 to
      // -32768. A standard file's are two's complement.
      if (shape_.dialect == SegyDialect::kNative) {
        convert([&](std::size_t k) { return static_cast<float>(LoadLE16(samples, 2 * k)); });
      } else {
        convert([&](std::size_t k) {
          return static_cast<float>(static_cast<std::int16_t>(LoadBE16(samples, 2 * k)));
        });
      }
      break;
  }
}

}  // namespace obscut
