/*
 * Turns the headers and samples a run builds in the native layout into the bytes of the dialect
 * its options choose. A native file gets everything back unchanged. In a standard file, each
 * header field is reread from the native little-endian bytes and stored big-endian, with fixed
 * fields added, and the trace sequence, delay, geometry and year written in. Its text header is
 * built from facts drawn from the native binary header, and its samples are shifted into signed
 * 16-bit values.
 */
#include "segy/segy_encoder.h"

#include <algorithm>
#include <utility>

#include "base/field_layout.h"
#include "segy/sample_conversion.h"
#include "segy/standard_text_header.h"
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
  // The output is zeroed first, so bytes that no listed field covers are 0. Fixed fields go last,
  // so they win over any native field at the same place.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  for (const FieldSpec field : fields) {
    StoreField(out, field, LoadField(native, field, kNativeOrder), kStandardOrder);
  }
  for (const FixedField& entry : fixed) {
    StoreField(out, entry.field, static_cast<std::uint32_t>(entry.value), kStandardOrder);
  }
}

// Reinterprets the bits as two's complement, so 0xFFFFFFFF is -1.
std::int32_t Signed(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}

// One sample of a standard file, most significant byte first: the count with its top bit
// flipped is count - 32768; no data is mid-scale, 0. Without a branch.
inline void EncodeStandardSample(std::int32_t count, std::uint8_t recorded, std::uint8_t* out) {
  // Only the low 16 bits of the count are kept. Count 32768 gives 0x0000, 0 gives 0x8000 (-32768
  // read signed) and 65535 gives 0x7FFF (32767). Multiplying by (recorded != 0) makes an
  // unrecorded sample 0.
  const auto value = static_cast<std::uint16_t>(
      ((static_cast<std::uint32_t>(count) & 0xFFFFu) ^ 0x8000u) * (recorded != 0));
  out[0] = static_cast<std::uint8_t>(value >> 8);
  out[1] = static_cast<std::uint8_t>(value);
}

// The samples in blocks of a fixed count, which the compiler vectorises at the usual
// optimisation level (as the frame decoding does), then the rest one by one. A function of
// its own, so that the compiler knows the buffers do not overlap (__restrict says so).
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
void EncodeStandardSamples(const std::int32_t* __restrict counts,
                           const std::uint8_t* __restrict recorded, std::size_t count,
                           std::uint8_t* __restrict out) {
  // For 40 samples, two blocks cover 0 to 31 and the tail loop covers 32 to 39. out must hold 2
  // bytes per sample, and recorded one flag per sample.
  constexpr std::size_t kBlock = 16;
  const std::size_t blocks = count / kBlock;
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t k = 0; k < kBlock; ++k) {
      const std::size_t i = b * kBlock + k;
      EncodeStandardSample(counts[i], recorded[i], out + 2 * i);
    }
  }
  for (std::size_t i = blocks * kBlock; i < count; ++i) {
    EncodeStandardSample(counts[i], recorded[i], out + 2 * i);
  }
}

}  // namespace

SegyEncoder::SegyEncoder(SegyOutputOptions options) : options_(std::move(options)) {}

ByteOrder SegyEncoder::byteOrder() const {
  return options_.dialect == SegyDialect::kStandard ? kStandardOrder : kNativeOrder;
}

std::vector<std::uint8_t> SegyEncoder::TextHeader(std::span<const std::uint8_t> recorderText,
                                                  int channel, const BinaryHeaderBytes& native,
                                                  float exactIntervalUs) const {
  // A native text header is the recorder's text as it stands.
  if (options_.dialect == SegyDialect::kNative) {
    return {recorderText.begin(), recorderText.end()};
  }
  namespace field = layout::binary;
  StandardTextFacts facts;
  facts.channel = channel;
  facts.minTime = options_.minTime;
  // Sample count, interval and station place are read from the native binary header, which is
  // little-endian whatever the dialect.
  facts.samplesPerTrace =
      static_cast<std::uint16_t>(LoadField(native, field::kSamplesPerTrace, kNativeOrder));
  facts.sampleIntervalUs =
      static_cast<std::uint16_t>(LoadField(native, field::kSampleInterval, kNativeOrder));
  facts.exactIntervalUs = exactIntervalUs;
  facts.stationY10000 = Signed(LoadField(native, field::kStationY, kNativeOrder));
  facts.stationX10000 = Signed(LoadField(native, field::kStationX, kNativeOrder));
  facts.clockNote = options_.clockNote;
  facts.geometryNote = options_.geometryNote;
  facts.placementNote = options_.placementNote;
  facts.recorderText = recorderText;
  const auto cards = MakeStandardTextHeader(facts);
  return {cards.begin(), cards.end()};
}

BinaryHeaderBytes SegyEncoder::BinaryHeader(const BinaryHeaderBytes& native) const {
  if (options_.dialect == SegyDialect::kNative) {
    return native;
  }
  BinaryHeaderBytes standard;
  ToStandard(native, layout::binary::kAllFields, layout::standard::kBinaryFixed, standard);
  return standard;
}

void SegyEncoder::TraceHeader(const TraceHeaderBytes& native, std::uint32_t traceIndex,
                              const TraceGeometry& geometry, std::span<std::uint8_t> out,
                              std::optional<std::int32_t> wholeShotNumber) const {
  if (options_.dialect == SegyDialect::kNative) {
    // The whole native header is copied, so out must hold at least its size.
    std::copy(native.begin(), native.end(), out.begin());
    return;
  }
  namespace field = layout::standard;
  out = out.first(layout::kTraceHeaderSize);  // the samples that may follow are not ours
  ToStandard(native, layout::trace::kAllFields, field::kTraceFixed, out);
  // Sequence numbers count from 1, where traceIndex counts from 0.
  const std::uint32_t sequence = traceIndex + 1;
  StoreField(out, field::kSequenceInLine, sequence, kStandardOrder);
  StoreField(out, field::kSequenceInReel, sequence, kStandardOrder);
  // Without a whole shot number, the field record keeps what ToStandard copied from the native
  // header.
  if (wholeShotNumber) {
    StoreField(out, field::kFieldRecord, static_cast<std::uint32_t>(*wholeShotNumber),
               kStandardOrder);
  }
  // A negative start is stored as the two's complement of its milliseconds, so -1500 reads back as
  // -1500 from the signed field.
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
  // A start year of 0 or less leaves the year field as ToStandard wrote it. Otherwise the year
  // comes from the trace's day of year together with the run's start year and day.
  if (options_.startYear > 0) {
    const auto shotDay =
        static_cast<std::int16_t>(LoadField(native, layout::trace::kDayOfYear, kNativeOrder));
    StoreField(out, field::kYear,
               static_cast<std::uint32_t>(ShotYear(shotDay, options_.startYear, options_.startDay)),
               kStandardOrder);
  }
}

void SegyEncoder::Samples(std::span<const std::int32_t> counts,
                          std::span<const std::uint8_t> recorded,
                          std::span<std::uint8_t> out) const {
  if (options_.dialect == SegyDialect::kNative) {
    ConvertSamples(counts, out);
    return;
  }
  // The standard path reads recorded as one flag per sample, so it must hold counts.size()
  // entries; the native path ignores it.
  EncodeStandardSamples(counts.data(), recorded.data(), counts.size(), out.data());
}

std::array<std::uint8_t, 2> SegyEncoder::TraceCount(std::uint16_t count) const {
  std::array<std::uint8_t, 2> bytes{};
  // The two bytes follow the dialect's byte order: 300 is 2C 01 in a native file and 01 2C in a
  // standard one.
  StoreField(bytes, FieldSpec{0, 2}, count, byteOrder());
  return bytes;
}

}  // namespace obscut
