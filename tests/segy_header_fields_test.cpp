// The header fields both SEG-Y readers take, and the dialect told by the sample format code.

#include "segy/format/segy_header_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "base/field_layout.h"
#include "segy/format/segy_layout.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

// One parameterized case: the two bytes put at the sample format field, in file order, and the
// dialect and format code that ReadBinaryFields must derive from them alone.
struct FormatBytesCase {
  std::string name;
  std::uint8_t first;   // byte 3225
  std::uint8_t second;  // byte 3226
  SegyDialect dialect;
  std::uint16_t sampleFormat;
};

class DialectTest : public ::testing::TestWithParam<FormatBytesCase> {};

// In these cases a big-endian reading of 1, 3 or 16 gives kStandard, while 0 and 17 give kNative
// with the code read little-endian. For example, bytes 0x00 0x11 read big-endian are 17, which is
// past 16, so the code comes back as 0x1100.
TEST_P(DialectTest, ByteOrderOfTheFormatCodeTellsTheDialect) {
  const FormatBytesCase& c = GetParam();
  std::array<std::uint8_t, layout::kBinaryHeaderSize> binary{};
  binary[layout::binary::kSampleFormat.offset] = c.first;
  binary[layout::binary::kSampleFormat.offset + 1] = c.second;
  // The other fields are read in the byte order found.
  const ByteOrder order = DialectByteOrder(c.dialect);
  // These two fields are stored in the order the expected dialect implies, so they only read back
  // right if ReadBinaryFields picks that order. 40000 is above the int16 range, so the check also
  // shows that the count is read unsigned.
  StoreField(binary, layout::binary::kSamplesPerTrace, 40000, order);
  StoreField(binary, layout::binary::kSampleInterval, 7812, order);

  const SegyBinaryFields fields = ReadBinaryFields(binary);
  EXPECT_EQ(fields.dialect, c.dialect);
  EXPECT_EQ(fields.sampleFormat, c.sampleFormat);
  EXPECT_EQ(fields.samplesPerTrace, 40000);
  EXPECT_EQ(fields.sampleIntervalMicros, 7812);
}

INSTANTIATE_TEST_SUITE_P(
    FormatBytes, DialectTest,
    ::testing::Values(
        FormatBytesCase{"NativeCounts", 0x03, 0x00, SegyDialect::kNative, 3},
        FormatBytesCase{"StandardInt16", 0x00, 0x03, SegyDialect::kStandard, 3},
        FormatBytesCase{"StandardIbmFloat", 0x00, 0x01, SegyDialect::kStandard, 1},
        FormatBytesCase{"HighestStandardCode", 0x00, 0x10, SegyDialect::kStandard, 16},
        FormatBytesCase{"BeyondTheStandardCodes", 0x00, 0x11, SegyDialect::kNative, 0x1100},
        FormatBytesCase{"NoCode", 0x00, 0x00, SegyDialect::kNative, 0},
        FormatBytesCase{"LittleEndianIeeeFloat", 0x05, 0x00, SegyDialect::kNative, 5}),
    [](const ::testing::TestParamInfo<FormatBytesCase>& param) { return param.param.name; });

// Negative values go in as the two's-complement bit patterns of unsigned casts, so ReadTraceFields
// must sign-extend them to pass. 65535 in the sample count must still come back unsigned.
TEST(TraceFieldsTest, ReadsEveryFieldSignedInEitherByteOrder) {
  for (const ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
    SCOPED_TRACE(order == ByteOrder::kLittleEndian ? "little-endian" : "big-endian");
    std::array<std::uint8_t, layout::kTraceHeaderSize> header{};
    namespace field = layout::trace;
    StoreField(header, field::kFieldRecord, static_cast<std::uint32_t>(-12), order);
    StoreField(header, field::kRange, static_cast<std::uint32_t>(-45678), order);
    StoreField(header, field::kWaterDepth, 3120, order);
    StoreField(header, field::kDepthScalar, static_cast<std::uint16_t>(-10), order);
    StoreField(header, field::kDelay, static_cast<std::uint16_t>(-250), order);
    StoreField(header, field::kSampleCount, 65535, order);
    StoreField(header, field::kSampleInterval, 7812, order);
    // bit_cast stores the float's own bit pattern, so the reader has to reinterpret the raw 4
    // bytes rather than convert an integer.
    StoreField(header, field::kSampleIntervalFloat, std::bit_cast<std::uint32_t>(7812.5f), order);

    const SegyTraceFields fields = ReadTraceFields(header, order);
    EXPECT_EQ(fields.shotNumber, -12);
    EXPECT_EQ(fields.rangeMetres, -45678);
    EXPECT_EQ(fields.waterDepth, 3120);
    EXPECT_EQ(fields.depthScalar, -10);
    EXPECT_EQ(fields.delayMs, -250);
    EXPECT_EQ(fields.sampleCount, 65535);
    EXPECT_EQ(fields.sampleIntervalMicros, 7812);
    EXPECT_EQ(fields.sampleIntervalFloat, 7812.5f);
  }
}

// The message is the path, a fixed phrase, a colon and then the reason word for word.
TEST(NotWrittenByObscutTest, NamesTheFileAndTheReason) {
  EXPECT_EQ(
      NotWrittenByObscut("/data/a.sgy", "its 0 bytes do not hold the 3600 of the file headers"),
      "/data/a.sgy is not a SEG-Y file written by obscut: its 0 bytes do not hold the 3600 "
      "of the file headers");
}

}  // namespace
}  // namespace obscut
