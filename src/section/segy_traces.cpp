#include "section/segy_traces.h"

#include <bit>
#include <cmath>

#include "segy/segy_header_fields.h"
#include "segy/segy_layout.h"
#include "segy/trace_geometry.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

// The sample formats of the standard this reader turns into numbers.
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

std::string NotOurs(const std::string& path, const std::string& why) {
  return NotWrittenByObscut(path, why) + ".";
}

std::string FormatList() {
  std::string list;
  for (const SampleFormat& format : kReadFormats) {
    list += (list.empty() ? "" : ", ") + std::to_string(format.code) + " (" + format.name + ")";
  }
  return list;
}

}  // namespace

SegyTraceFields SegyTraces::TraceFields(std::size_t trace) const {
  return ReadTraceFields(bytes_.subspan(TraceOffset(trace), layout::kTraceHeaderSize),
                         DialectByteOrder(shape_.dialect));
}

Result<SegyTraces> SegyTraces::Parse(const std::string& path, std::span<const std::uint8_t> bytes,
                                     const DoneWith& doneWith) {
  if (bytes.size() < layout::kFirstTraceOffset) {
    return Result<SegyTraces>::Failed(
        NotOurs(path, std::to_string(bytes.size()) + " bytes are fewer than the " +
                          std::to_string(layout::kFirstTraceOffset) + " of the file headers"));
  }
  const ByteSpan binary = bytes.subspan(layout::kBinaryHeaderOffset, layout::kBinaryHeaderSize);
  const SegyBinaryFields fields = ReadBinaryFields(binary);
  SegyShape shape;
  shape.dialect = fields.dialect;
  shape.sampleFormat = fields.sampleFormat;
  if (shape.dialect == SegyDialect::kStandard) {
    const SampleFormat* format = FindFormat(shape.sampleFormat);
    if (format == nullptr) {
      return Result<SegyTraces>::Failed(
          path + " holds samples in format " + std::to_string(shape.sampleFormat) +
          ", which is not drawn; the formats drawn are " + FormatList() + ".");
    }
    shape.bytesPerSample = format->bytes;
  } else {
    // Little-endian: obscut's own files, whose samples are always 2-byte counts.
    if (shape.sampleFormat != layout::binary::kFormatTwoByteInteger) {
      return Result<SegyTraces>::Failed(
          NotOurs(path, "its sample format code is " + std::to_string(shape.sampleFormat) +
                            ", not 3 (2-byte integers, least significant byte first)"));
    }
  }
  SegyTraces traces(bytes, shape);
  SegyShape& s = traces.shape_;
  s.samplesPerTrace = fields.samplesPerTrace;
  if (s.samplesPerTrace == 0) {
    return Result<SegyTraces>::Failed(NotOurs(path, "its binary header gives 0 samples per trace"));
  }
  const std::size_t traceBytes = traces.TraceBytes();
  const std::size_t traceArea = bytes.size() - layout::kFirstTraceOffset;
  if (traceArea % traceBytes != 0) {
    return Result<SegyTraces>::Failed(NotOurs(
        path, std::to_string(bytes.size()) + " bytes are not the " +
                  std::to_string(layout::kFirstTraceOffset) +
                  " bytes of the file headers and whole traces of " + std::to_string(traceBytes) +
                  " bytes (" + std::to_string(s.samplesPerTrace) + " samples)"));
  }
  s.traceCount = traceArea / traceBytes;
  if (s.traceCount == 0) {
    return Result<SegyTraces>::Failed(path + " holds no traces.");
  }

  // Every trace must say it has the binary header's length; a standard file may leave the
  // field at 0.
  constexpr std::size_t kReleaseEvery = 256;
  for (std::size_t i = 0; i < s.traceCount; ++i) {
    const std::uint16_t count = traces.TraceFields(i).sampleCount;
    if (count != s.samplesPerTrace && !(count == 0 && s.dialect == SegyDialect::kStandard)) {
      return Result<SegyTraces>::Failed(
          NotOurs(path, "trace " + std::to_string(i + 1) + " does not have the " +
                            std::to_string(s.samplesPerTrace) + " samples of the binary header"));
    }
    if (doneWith && (i + 1) % kReleaseEvery == 0) {
      const std::size_t from = traces.TraceOffset(i + 1 - kReleaseEvery);
      doneWith(from, traces.TraceOffset(i + 1) - from);
    }
  }
  if (doneWith) {
    doneWith(layout::kFirstTraceOffset, traceArea);
  }

  // The interval: the float of bytes 181-184 keeps the exact value (7812.5 us at 128 samples
  // per second, where the 16-bit fields say 7812; at 10 per second they cannot hold 100000
  // at all). obscut always writes it; from another writer those bytes mean something else,
  // so there it counts only when it agrees with the 16-bit field.
  const SegyTraceFields first = traces.TraceFields(0);
  double micro = first.sampleIntervalMicros;
  if (micro == 0.0) {
    micro = fields.sampleIntervalMicros;
  }
  const double exact = first.sampleIntervalFloat;
  if (std::isfinite(exact) && exact > 0.0 &&
      (s.dialect == SegyDialect::kNative || std::fabs(exact - micro) < 1.0)) {
    micro = exact;
  }
  if (micro <= 0.0) {
    return Result<SegyTraces>::Failed(NotOurs(path, "it gives no sample interval"));
  }
  s.sampleIntervalSeconds = micro * 1e-6;
  if (s.dialect == SegyDialect::kStandard) {
    s.firstSampleSeconds = first.delayMs / 1000.0;
  }
  return traces;
}

std::size_t SegyTraces::TraceBytes() const {
  return layout::kTraceHeaderSize + shape_.bytesPerSample * shape_.samplesPerTrace;
}

std::size_t SegyTraces::TraceOffset(std::size_t trace) const {
  return layout::kFirstTraceOffset + trace * TraceBytes();
}

SegyTraceHeader SegyTraces::Header(std::size_t trace) const {
  const SegyTraceFields fields = TraceFields(trace);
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

void SegyTraces::ReadSamples(std::size_t trace, std::size_t first, std::span<float> out) const {
  DecodeSamples(
      bytes_.subspan(TraceOffset(trace) + layout::kTraceHeaderSize + first * shape_.bytesPerSample,
                     out.size() * shape_.bytesPerSample),
      out);
}

void SegyTraces::DecodeSamples(std::span<const std::uint8_t> sampleBytes,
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
