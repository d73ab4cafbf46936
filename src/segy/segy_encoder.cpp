#include "segy/segy_encoder.h"

#include <algorithm>
#include <utility>

#include "base/field_layout.h"
#include "recorder/start_time.h"
#include "segy/sample_conversion.h"
#include "segy/standard_text_header.h"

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

std::int32_t Signed(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);
}

}  // namespace

SegyEncoder::SegyEncoder(SegyOutputOptions options) : options_(std::move(options)) {}

ByteOrder SegyEncoder::byteOrder() const {
  return options_.dialect == SegyDialect::kStandard ? kStandardOrder : kNativeOrder;
}

std::vector<std::uint8_t> SegyEncoder::TextHeader(std::span<const std::uint8_t> recorderText,
                                                  int channel, const BinaryHeaderBytes& native,
                                                  float exactIntervalUs) const {
  if (options_.dialect == SegyDialect::kNative) {
    return {recorderText.begin(), recorderText.end()};
  }
  namespace field = layout::binary;
  StandardTextFacts facts;
  facts.channel = channel;
  facts.minTime = options_.minTime;
  facts.samplesPerTrace =
      static_cast<std::uint16_t>(LoadField(native, field::kSamplesPerTrace, kNativeOrder));
  facts.sampleIntervalUs =
      static_cast<std::uint16_t>(LoadField(native, field::kSampleInterval, kNativeOrder));
  facts.exactIntervalUs = exactIntervalUs;
  facts.stationY10000 = Signed(LoadField(native, field::kStationY, kNativeOrder));
  facts.stationX10000 = Signed(LoadField(native, field::kStationX, kNativeOrder));
  facts.clockNote = options_.clockNote;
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
                              std::span<std::uint8_t> out) const {
  if (options_.dialect == SegyDialect::kNative) {
    std::copy(native.begin(), native.end(), out.begin());
    return;
  }
  namespace field = layout::standard;
  ToStandard(native, layout::trace::kAllFields, field::kTraceFixed, out);
  const std::uint32_t sequence = traceIndex + 1;
  StoreField(out, field::kSequenceInLine, sequence, kStandardOrder);
  StoreField(out, field::kSequenceInReel, sequence, kStandardOrder);
  StoreField(out, field::kDelay,
             static_cast<std::uint32_t>(WindowStartMilliseconds(options_.minTime)), kStandardOrder);
  if (options_.startYear > 0) {
    const auto shotDay =
        static_cast<std::int16_t>(LoadField(native, layout::trace::kDayOfYear, kNativeOrder));
    StoreField(out, field::kYear,
               static_cast<std::uint32_t>(ShotYear(shotDay, options_.startYear, options_.startDay)),
               kStandardOrder);
  }
}

void SegyEncoder::Samples(std::span<const std::uint16_t> counts,
                          std::span<const std::uint8_t> recorded,
                          std::span<std::uint8_t> out) const {
  if (options_.dialect == SegyDialect::kNative) {
    ConvertSamples(counts, out);
    return;
  }
  // Count - 32768 is the count with its top bit flipped; no data is mid-scale, 0. Without a
  // branch, so that the loop runs as fast as the native copy.
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto value = static_cast<std::uint16_t>((counts[i] ^ 0x8000u) * (recorded[i] != 0));
    out[2 * i] = static_cast<std::uint8_t>(value >> 8);
    out[2 * i + 1] = static_cast<std::uint8_t>(value);
  }
}

std::array<std::uint8_t, 2> SegyEncoder::TraceCount(std::uint16_t count) const {
  std::array<std::uint8_t, 2> bytes{};
  StoreField(bytes, FieldSpec{0, 2}, count, byteOrder());
  return bytes;
}

}  // namespace obscut
