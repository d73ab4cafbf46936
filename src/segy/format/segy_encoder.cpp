#include "segy/format/segy_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/field_layout.h"
#include "segy/format/sample_conversion.h"
#include "segy/format/sample_loops.h"
#include "time/shot_year.h"

namespace obscut {
namespace {

namespace layout = segy_layout;
constexpr ByteOrder kNativeOrder = ByteOrder::kLittleEndian;
constexpr ByteOrder kStandardOrder = ByteOrder::kBigEndian;

// Every native field of `native`, in its place, turned to big-endian; then the fixed fields.
template <std::size_t N, std::size_t M>
void ToStandard(ByteSpan native, const FieldSpec (&fields)[N], const FixedField (&fixed)[M],
                MutableByteSpan out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  for (const FieldSpec field : fields) {
    StoreField(out, field, LoadField(native, field, kNativeOrder), kStandardOrder);
  }
  for (const FixedField& entry : fixed) {
    StoreField(out, entry.field, static_cast<std::uint32_t>(entry.value), kStandardOrder);
  }
}

// One sample of a standard file: the value less the zero value, low 16 bits (for the
// recorder's counts, the count with its top bit flipped is count - 32768); no data is 0.
// Without a branch, as a 16-bit word whose bytes in memory are the file's (most significant
// first).
inline std::uint16_t StandardSampleBits(std::int32_t value, std::uint16_t zero,
                                        std::uint8_t recorded) {
  // In 16 bits from the start, which the compiler vectorises 16 lanes wide.
  const auto shifted = static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) - zero);
  const auto bits = static_cast<std::uint16_t>(shifted * (recorded != 0));
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint16_t>((bits >> 8) | (bits << 8));
  }
  return bits;
}

}  // namespace

namespace sample_loops {

// The samples in blocks of a fixed count, which the compiler vectorises at the usual
// optimisation level (as the frame decoding does), then the rest one by one. A function of
// its own, so that the compiler knows the buffers do not overlap (__restrict says so).
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
void EncodeStandardPortable(const std::int32_t* __restrict values,
                            const std::uint8_t* __restrict recorded, std::uint16_t zero,
                            std::size_t count, std::uint8_t* __restrict out) {
  constexpr std::size_t kBlock = 16;
  const std::size_t blocks = count / kBlock;
  std::uint16_t block[kBlock];
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t k = 0; k < kBlock; ++k) {
      const std::size_t i = b * kBlock + k;
      block[k] = StandardSampleBits(values[i], zero, recorded[i]);
    }
    std::memcpy(out + 2 * b * kBlock, block, sizeof block);
  }
  for (std::size_t i = blocks * kBlock; i < count; ++i) {
    const std::uint16_t bits = StandardSampleBits(values[i], zero, recorded[i]);
    std::memcpy(out + 2 * i, &bits, sizeof bits);
  }
}

#if defined(__SSE2__)
// The compiler narrows the 32-bit values of the loop above lane by lane, which takes half
// again the instructions of the 16-bit loop; here the narrowing is a pack, and the mask of
// unrecorded samples comes from one comparison of sixteen bytes, widened to 16-bit lanes by
// unpacking it with itself.
void EncodeStandardSse2(const std::int32_t* __restrict values,
                        const std::uint8_t* __restrict recorded, std::uint16_t zero,
                        std::size_t count, std::uint8_t* __restrict out) {
  constexpr std::size_t kStep = 16;
  const __m128i zeroValue = _mm_set1_epi16(static_cast<short>(zero));
  const __m128i none = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    const __m128i unrecorded =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(recorded + i)), none);
    const __m128i first = _mm_sub_epi16(LoadLow16(values + i), zeroValue);
    const __m128i second = _mm_sub_epi16(LoadLow16(values + i + 8), zeroValue);
    StoreLanes(out + 2 * i,
               SwapLaneBytes(_mm_andnot_si128(_mm_unpacklo_epi8(unrecorded, unrecorded), first)));
    StoreLanes(out + 2 * i + 16,
               SwapLaneBytes(_mm_andnot_si128(_mm_unpackhi_epi8(unrecorded, unrecorded), second)));
  }
  EncodeStandardPortable(values + i, recorded + i, zero, count - i, out + 2 * i);
}
#endif

}  // namespace sample_loops

namespace {

// 4-byte samples of a standard file, most significant byte first: the value less the zero
// value as a two's-complement integer (wrapping as 32 bits do) or as the nearest float.
void EncodeWideSamples(std::span<const std::int32_t> values, std::span<const std::uint8_t> recorded,
                       std::int32_t zero, SegySampleFormat format, bool floatBits,
                       MutableByteSpan out) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint32_t bits = 0;
    if (recorded[i] != 0) {
      if (format == SegySampleFormat::kIeeeFloat && floatBits) {
        bits = static_cast<std::uint32_t>(values[i]);
      } else if (format == SegySampleFormat::kIeeeFloat) {
        const auto value = static_cast<double>(static_cast<std::int64_t>(values[i]) - zero);
        bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
      } else {
        bits = static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(zero);
      }
    }
    StoreBE32(out, 4 * i, bits);
  }
}

}  // namespace

SegyEncoder::SegyEncoder(SegyOutputOptions options) : options_(std::move(options)) {}

ByteOrder SegyEncoder::byteOrder() const {
  return options_.dialect == SegyDialect::kStandard ? kStandardOrder : kNativeOrder;
}

BinaryHeaderBytes SegyEncoder::BinaryHeader(const BinaryHeaderBytes& native) const {
  if (options_.dialect == SegyDialect::kNative) {
    return native;
  }
  BinaryHeaderBytes standard;
  ToStandard(native, layout::binary::kAllFields, layout::standard::kBinaryFixed, standard);
  StoreField(standard, layout::binary::kSampleFormat,
             static_cast<std::uint32_t>(options_.sampleFormat), kStandardOrder);
  return standard;
}

void SegyEncoder::TraceHeader(const TraceHeaderBytes& native, std::uint32_t traceIndex,
                              const TraceGeometry& geometry, std::span<std::uint8_t> out,
                              std::optional<std::int32_t> wholeShotNumber) const {
  if (options_.dialect == SegyDialect::kNative) {
    std::copy(native.begin(), native.end(), out.begin());
    return;
  }
  namespace field = layout::standard;
  out = out.first(layout::kTraceHeaderSize);  // the samples that may follow are not ours
  ToStandard(native, layout::trace::kAllFields, field::kTraceFixed, out);
  const std::uint32_t sequence = traceIndex + 1;
  StoreField(out, field::kSequenceInLine, sequence, kStandardOrder);
  StoreField(out, field::kSequenceInReel, sequence, kStandardOrder);
  if (wholeShotNumber) {
    StoreField(out, field::kFieldRecord, static_cast<std::uint32_t>(*wholeShotNumber),
               kStandardOrder);
  }
  StoreField(out, field::kDelay,
             static_cast<std::uint32_t>(WindowStartMilliseconds(options_.minTime)), kStandardOrder);
  const auto store = [&](FieldSpec place, std::int32_t value) {
    StoreField(out, place, static_cast<std::uint32_t>(value), kStandardOrder);
  };
  store(field::kOffset, geometry.offsetMetres);
  store(field::kSourceWaterDepth, geometry.sourceWaterDepth);
  store(field::kGroupWaterDepth, geometry.groupWaterDepth);
  store(field::kSourceX, geometry.sourceX);
  store(field::kSourceY, geometry.sourceY);
  store(field::kGroupX, geometry.groupX);
  store(field::kGroupY, geometry.groupY);
  if (options_.startYear > 0) {
    const auto shotDay =
        static_cast<std::int16_t>(LoadField(native, layout::trace::kDayOfYear, kNativeOrder));
    StoreField(out, field::kYear,
               static_cast<std::uint32_t>(ShotYear(shotDay, options_.startYear, options_.startDay)),
               kStandardOrder);
  }
}

std::size_t SegyEncoder::BytesPerSample() const {
  return obscut::BytesPerSample(options_.sampleFormat);
}

std::size_t SegyEncoder::TraceBytes(std::size_t samplesPerTrace) const {
  return layout::kTraceHeaderSize + BytesPerSample() * samplesPerTrace;
}

void SegyEncoder::Samples(std::span<const std::int32_t> values,
                          std::span<const std::uint8_t> recorded,
                          std::span<std::uint8_t> out) const {
  if (out.size() < values.size() * BytesPerSample() || recorded.size() < values.size()) {
    throw std::length_error("trace samples beyond their bytes");
  }
  if (options_.dialect == SegyDialect::kNative) {
    ConvertSamples(values, out);
    return;
  }
  if (options_.sampleFormat == SegySampleFormat::kInt16) {
#if defined(__SSE2__)
    sample_loops::EncodeStandardSse2(
#else
    sample_loops::EncodeStandardPortable(
#endif
        values.data(), recorded.data(), static_cast<std::uint16_t>(options_.zeroValue),
        values.size(), out.data());
    return;
  }
  EncodeWideSamples(values, recorded, options_.zeroValue, options_.sampleFormat, options_.floatBits,
                    out);
}

std::array<std::uint8_t, 2> SegyEncoder::TraceCount(std::uint16_t count) const {
  std::array<std::uint8_t, 2> bytes{};
  StoreField(bytes, FieldSpec{0, 2}, count, byteOrder());
  return bytes;
}

}  // namespace obscut
