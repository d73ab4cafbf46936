// The standard SEG-Y dialect: which windows it takes, the shot year, the EBCDIC cards, the
// header and sample bytes made from the native ones, reading files of either dialect, and the
// command lines of obscut-segy and of obscut-batch's --segy-format. Whole runs, read back with
// segyio, are checked by tests/segyio/check_standard.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.h"
#include "batch/batch_options.h"
#include "platform/file_error.h"
#include "recording/raw/start_time.h"
#include "segy/format/ebcdic.h"
#include "segy/format/segy_dialect.h"
#include "segy/format/segy_encoder.h"
#include "segy/format/segy_file_reader.h"
#include "segy/output/standard_text_header.h"
#include "segy/output/trace_fits.h"
#include "segy_tool/segy_tool_command.h"
#include "segy_tool/standardise.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// ---------------------------------------------------------------------------------------------
// Which windows a standard file takes.

struct FitCase {
  // Each case is one window and rate checked against one dialect; name becomes the generated
  // test's suffix, so it must be unique and hold only letters, digits and underscores.
  const char* name;
  SegyDialect dialect;
  float minTime;
  float maxTime;
  float sampleRate;
  const char* message;  // empty when the traces fit
  // kMiniseedRun keeps the same limits but changes the advice that ends each message, as the
  // miniSEED cases below show.
  LimitAdvice advice = LimitAdvice::kRun;
};

class TraceFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TraceFitTest, RefusesWhatTheDialectCannotHoldWithAMessageThatSaysWhatToDo) {
  const FitCase& c = GetParam();
  // The sample count is the window times the rate: 327.67 s at 100 samples/s is 32767, the last
  // that fits, and 327.68 s is 32768. The interval is a million over the rate: 30.52 samples/s
  // gives about 32765 µs, which fits, while 20 samples/s gives 50000, over the signed 16-bit
  // limit.
  const Status fits = CheckTraceFits(c.dialect, c.minTime, c.maxTime, c.sampleRate, c.advice);
  EXPECT_EQ(fits.message(), c.message);
  // The message is compared whole, and ok() must agree with it: a refusal needs text and a pass
  // needs none.
  EXPECT_EQ(fits.ok(), std::string(c.message).empty());
}

// The cases also show the order of the checks. The 70000 samples would break the 32767 limit too,
// yet the message is about the 60000-sample trace, so that range is checked first. At 2e6
// samples/s the 20000 samples of 0.01 s fit, so only the interval, shown as 0 µs, is refused.
INSTANTIATE_TEST_SUITE_P(
    Windows, TraceFitTest,
    ::testing::Values(
        FitCase{"NativeTakesLongTraces", SegyDialect::kNative, 0.0f, 400.0f, 100.0f, ""},
        FitCase{"NativeTakesLongIntervals", SegyDialect::kNative, 0.0f, 60.0f, 10.0f, ""},
        FitCase{"LongestStandardTrace", SegyDialect::kStandard, 0.0f, 327.67f, 100.0f, ""},
        FitCase{"OneSampleTooMany", SegyDialect::kStandard, 0.0f, 327.68f, 100.0f,
                "Traces of 32768 samples do not fit a standard SEG-Y file (at most 32767): "
                "shorten the window or use --segy-format native"},
        FitCase{"FortyThousandSamples", SegyDialect::kStandard, -0.5f, 399.5f, 100.0f,
                "Traces of 40000 samples do not fit a standard SEG-Y file (at most 32767): "
                "shorten the window or use --segy-format native"},
        FitCase{"BeyondEveryTrace", SegyDialect::kStandard, 0.0f, 700.0f, 100.0f,
                "Time window of 70000 samples does not fit a trace (0 to 60000 samples)"},
        FitCase{"IntervalOverSigned16Bits", SegyDialect::kStandard, 0.0f, 60.0f, 20.0f,
                "A sample interval of 50000 microseconds (20 samples/s) does not fit a standard "
                "SEG-Y file (1 to 32767): use --segy-format native"},
        FitCase{"LongestInterval", SegyDialect::kStandard, 0.0f, 60.0f, 30.52f, ""},
        // miniSEED is written standard only: the advice never offers the native format.
        FitCase{"MiniseedChannelOfOneSamplePerSecond", SegyDialect::kStandard, 0.0f, 60.0f, 1.0f,
                "A sample interval of 1000000 microseconds (1 samples/s) does not fit a standard "
                "SEG-Y file (1 to 32767): miniSEED is written as standard SEG-Y only, so convert "
                "channels recorded at 31 samples/s or more (choose them with --channels, or "
                "channels in the survey file's station)",
                LimitAdvice::kMiniseedRun},
        FitCase{"MiniseedTraceTooLong", SegyDialect::kStandard, 0.0f, 327.68f, 100.0f,
                "Traces of 32768 samples do not fit a standard SEG-Y file (at most 32767): "
                "shorten the window",
                LimitAdvice::kMiniseedRun},
        FitCase{"MiniseedWindowStartTooLate", SegyDialect::kStandard, 40.0f, 60.0f, 100.0f,
                "A window starting 40 s after the shot does not fit a standard SEG-Y file (at "
                "most 32.767 s either side): move the window",
                LimitAdvice::kMiniseedRun},
        FitCase{"IntervalBelowOneMicrosecond", SegyDialect::kStandard, 0.0f, 0.01f, 2e6f,
                "A sample interval of 0 microseconds (2e+06 samples/s) does not fit a standard "
                "SEG-Y file (1 to 32767): use --segy-format native"},
        FitCase{"EarliestWindowStart", SegyDialect::kStandard, -32.767f, 0.0f, 100.0f, ""},
        FitCase{"WindowStartTooLate", SegyDialect::kStandard, 40.0f, 60.0f, 100.0f,
                "A window starting 40 s after the shot does not fit a standard SEG-Y file (at "
                "most 32.767 s either side): move the window or use --segy-format native"}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------
// The shot year: the shot table gives days only.

RecorderHeader HeaderStartingAt(const std::string& startText) {
  // Only the recorder start text is set, from offset 192 of the header bytes, where StartYear
  // reads it; every other byte keeps its default.
  RecorderHeader header;
  std::copy(startText.begin(), startText.end(), header.bytes.begin() + 192);
  return header;
}

// Together these fix the pivot: 70 to 99 land in the 1900s and 00 to 69 in the 2000s.
TEST(ShotYear, TwoDigitYearsFallIntoTheCenturiesAroundTheRecorders) {
  EXPECT_EQ(StartYear(HeaderStartingAt("05 Jan 96 12:00:00")), 1996);
  EXPECT_EQ(StartYear(HeaderStartingAt("05 Jan 70 12:00:00")), 1970);
  EXPECT_EQ(StartYear(HeaderStartingAt("05 Jan 69 12:00:00")), 2069);
  EXPECT_EQ(StartYear(HeaderStartingAt("05 Jan 00 12:00:00")), 2000);
  EXPECT_EQ(StartYear(HeaderStartingAt("05 Jan 23 12:00:00")), 2023);
}

// ShotYear takes the shot's day, the start year and the start day. Traced: with a start on day
// 200, shot day 17 is 183 days earlier, more than half a year, so it falls in 1997. Day 18 is 182
// days earlier, so it stays in 1996.
TEST(ShotYear, ADayMoreThanHalfAYearBeforeTheStartIsInTheNextYear) {
  EXPECT_EQ(ShotYear(5, 1996, 360), 1997);    // a deployment over New Year
  EXPECT_EQ(ShotYear(17, 1996, 200), 1997);   // 183 days before the start
  EXPECT_EQ(ShotYear(18, 1996, 200), 1996);   // 182 days before: a shot before the start
  EXPECT_EQ(ShotYear(200, 1996, 17), 1996);   // after the start
  EXPECT_EQ(ShotYear(360, 1996, 360), 1996);  // on the start day
}

// ---------------------------------------------------------------------------------------------
// EBCDIC cards.

TEST(Ebcdic, PrintableAsciiTakesCodePage037AndTheRestBecomesBlankOrQuestionMark) {
  // The input mixes printable ASCII with NUL, newline, 0x80 and DEL so each class of byte is hit;
  // out has one byte per input character.
  const std::string text = std::string("A z0 [|]") + '\0' + '\n' + "\x80\x7f";
  std::vector<std::uint8_t> out(text.size());
  EncodeEbcdic(text, out);
  // By position: A, space, z, 0, space, then [ | ] as BA 4F BB. NUL and newline become 40, the
  // blank, and 0x80 and DEL become 6F, the question mark.
  const std::vector<std::uint8_t> wanted = {0xC1, 0x40, 0xA9, 0xF0, 0x40, 0xBA,
                                            0x4F, 0xBB, 0x40, 0x40, 0x6F, 0x6F};
  EXPECT_EQ(out, wanted);
}

// The station coordinates are in ten-thousandths, so 451234 prints as 45.1234 and -202500 as
// -20.2500. The interval is stored whole as 7812 µs, while the exact 7812.5 µs is 128 samples per
// second.
StandardTextFacts Facts(const std::vector<std::uint8_t>& recorderText) {
  StandardTextFacts facts;
  facts.channel = 3;
  facts.minTime = -0.5f;
  facts.samplesPerTrace = 7681;
  facts.sampleIntervalUs = 7812;
  facts.exactIntervalUs = 7812.5f;
  facts.stationY10000 = 451234;
  facts.stationX10000 = -202500;
  facts.clockNote = kNoClockCorrection;
  facts.geometryNote = kGeometryFromTable;
  facts.placementNote = kExactPlacementNote;
  facts.recorderText = recorderText;
  return facts;
}

// Forty cards of 80 characters make the 3200-byte textual header. Each card starts with C and a
// number right-aligned in two places, so the first is "C 1 " and the last "C40 ".
TEST(StandardTextHeader, FortyCardsNumberedFromC1ToC40EndTextualHeader) {
  const std::vector<std::uint8_t> recorder(320, 'x');
  const std::string cards = StandardTextCards(Facts(recorder));
  ASSERT_EQ(cards.size(), 3200u);
  for (int i = 0; i < 40; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "C%2d ", i + 1);
    EXPECT_EQ(cards.substr(80 * static_cast<std::size_t>(i), 4), number);
  }
  // The last card's text is 22 characters, padded with 58 blanks to fill its 80.
  EXPECT_EQ(cards.substr(3120), "C40 END TEXTUAL HEADER" + std::string(58, ' '));
}

// The recorder text starts with its start time and ends with Z, so both the first and the last of
// its 320 characters can be found in the cards.
TEST(StandardTextHeader, StatesTheFileAndFoldsTheRecorderTextIntoCards) {
  std::vector<std::uint8_t> recorder(320, ' ');
  const std::string start = "05 Jan 96 12:00:00 station OBS07";
  std::copy(start.begin(), start.end(), recorder.begin());
  recorder[319] = 'Z';
  const std::string cards = StandardTextCards(Facts(recorder));
  // Cards are counted from 1, as in their C numbers.
  const auto card = [&](int n) { return cards.substr(80 * static_cast<std::size_t>(n - 1), 80); };
  EXPECT_EQ(card(3).substr(0, 55), "C 3 RECORDER CHANNEL 3; STATION Y 45.1234 X -20.2500 (S");
  EXPECT_NE(card(4).find("WINDOW FROM -0.5 S AFTER EACH SHOT TIME"), std::string::npos);
  EXPECT_NE(card(5).find("7681 SAMPLES A TRACE EVERY 7812 US (EXACTLY 7812.5 US, 128 SAMPLES/S)"),
            std::string::npos);
  // Where the positions, offsets and depths are, in which units, and where they come from.
  EXPECT_EQ(card(8).substr(0, 71),
            "C 8 SOURCE = SHOT X/Y: TRACE BYTES 73-80; RECEIVER = STATION X/Y: 81-88");
  EXPECT_EQ(card(9).substr(0, 62),
            "C 9 X/Y IN DM: SCALAR -10 IN BYTES 71-72, UNITS METRES (89-90)");
  EXPECT_EQ(card(10).substr(0, 58), "C10 OFFSET (SIGNED RANGE), WHOLE METRES: TRACE BYTES 37-40");
  EXPECT_EQ(card(11).substr(0, 77),
            "C11 WATER DEPTH AT SHOT: 61-64, AT STATION: 65-68, IN DM: SCALAR -10 IN 69-70");
  // Each note starts after the four-character card number and is compared at its own length.
  EXPECT_EQ(card(12).substr(4, sizeof kGeometryFromTable - 1), kGeometryFromTable);
  EXPECT_EQ(card(13).substr(4, sizeof kExactPlacementNote - 1), kExactPlacementNote);
  EXPECT_EQ(card(16).substr(4, sizeof kNoClockCorrection - 1), kNoClockCorrection);
  // The recorder text begins on card 18, after the fixed cards.
  EXPECT_EQ(card(18).substr(4, start.size()), start);
  // 320 characters take four cards of 76 and 16 on a fifth.
  EXPECT_EQ(card(22).substr(4, 16), std::string(15, ' ') + "Z");
  // Card 23 is the first card after the recorder text and holds only its number.
  EXPECT_EQ(card(23), "C23" + std::string(77, ' '));
}

TEST(StandardTextHeader, TheWidestValuesStillFitTheirCards) {
  const std::vector<std::uint8_t> recorder(320, ' ');
  StandardTextFacts facts = Facts(recorder);
  // -2147483647 - 1 is the smallest 32-bit int, written this way because 2147483648 alone does not
  // fit an int. Divided by 10000 it prints as -214748.3648, the widest coordinate.
  facts.stationY10000 = -2147483647 - 1;
  facts.stationX10000 = -2147483647 - 1;
  facts.samplesPerTrace = 32767;
  facts.sampleIntervalUs = 32767;
  // The exact interval is printed to one decimal, 32767.1, and the rate as a million over it,
  // 30.5184 samples/s.
  facts.exactIntervalUs = 32767.123f;
  facts.minTime = -32.767f;
  const std::string cards = StandardTextCards(facts);
  EXPECT_NE(cards.find("STATION Y -214748.3648 X -214748.3648 (SHOT TABLE)"), std::string::npos);
  EXPECT_NE(cards.find("32767 SAMPLES A TRACE EVERY 32767 US (EXACTLY 32767.1 US, 30.5184 "
                       "SAMPLES/S)"),
            std::string::npos);
  EXPECT_NE(cards.find("WINDOW FROM -32.767 S AFTER EACH SHOT TIME (DELAY, TRACE BYTES 109-110, "
                       "MS)"),
            std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Header and sample bytes.

SegyOutputOptions Standard() {
  // The start year and day decide the shot year in the trace headers, and minTime becomes the
  // delay: -0.5 s is -500 ms.
  SegyOutputOptions options;
  options.dialect = SegyDialect::kStandard;
  options.minTime = -0.5f;
  options.startYear = 1996;
  options.startDay = 360;
  return options;
}

TEST(SegyEncoder, NativeBytesPassThroughUnchanged) {
  // Default options give the native dialect, whose encoder copies headers as they are and writes
  // the samples and the trace count little-endian.
  const SegyEncoder native(SegyOutputOptions{});
  BinaryHeaderBytes binary{};
  TraceHeaderBytes trace{};
  for (std::size_t i = 0; i < trace.size(); ++i) {
    // Distinct byte patterns make any moved or altered byte show up in the comparisons.
    trace[i] = static_cast<std::uint8_t>(i * 7);
    binary[i] = static_cast<std::uint8_t>(i * 3);
  }
  EXPECT_EQ(native.BinaryHeader(binary), binary);
  std::vector<std::uint8_t> out(240);
  TraceGeometry geometry;
  geometry.sourceX = 123456;
  // A geometry is given, yet the native trace header ignores it: the output equals the input
  // bytes.
  native.TraceHeader(trace, 5, geometry, out);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), trace.begin()));
  const std::vector<std::int32_t> counts = {0, 1, 32768, 65535};
  const std::vector<std::uint8_t> recorded = {0, 1, 1, 1};
  std::vector<std::uint8_t> samples(8);
  native.Samples(counts, recorded, samples);
  // Counts are written as they are in two little-endian bytes: 32768 is 00 80, 65535 is FF FF, and
  // the trace count 0x1234 comes out 34 12.
  EXPECT_EQ(samples, (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x00, 0x00, 0x80, 0xFF, 0xFF}));
  EXPECT_EQ(native.TraceCount(0x1234), (std::array<std::uint8_t, 2>{0x34, 0x12}));
}

// Fields are swapped to big-endian: 7812 is 1E 84 and 7681 is 1E 01. Offsets 62 and 84 are only
// byte-swapped, so -5 stays FF FB and 451234 becomes 00 06 E2 A2.
TEST(SegyEncoder, StandardBinaryHeaderIsBigEndianWithTheRevisionFields) {
  BinaryHeaderBytes native{};
  StoreLE16(native, 12, 3);       // traces
  StoreLE16(native, 16, 7812);    // interval
  StoreLE16(native, 20, 7681);    // samples
  StoreLE16(native, 24, 3);       // format
  StoreLE16(native, 62, 0xFFFB);  // shot table line 5: -5
  StoreLE32(native, 84, 451234);  // station Y x 10000
  const BinaryHeaderBytes standard = SegyEncoder(Standard()).BinaryHeader(native);
  const auto at = [&](std::size_t offset, std::size_t width) {
    return std::vector<std::uint8_t>(
        standard.begin() + static_cast<std::ptrdiff_t>(offset),
        standard.begin() + static_cast<std::ptrdiff_t>(offset + width));
  };
  EXPECT_EQ(at(12, 2), (std::vector<std::uint8_t>{0x00, 0x03}));
  EXPECT_EQ(at(16, 2), (std::vector<std::uint8_t>{0x1E, 0x84}));
  EXPECT_EQ(at(20, 2), (std::vector<std::uint8_t>{0x1E, 0x01}));
  EXPECT_EQ(at(24, 2), (std::vector<std::uint8_t>{0x00, 0x03}));
  // The encoder sets measurement units to 1 here, although the native header leaves it zero.
  EXPECT_EQ(at(54, 2), (std::vector<std::uint8_t>{0x00, 0x01}));  // metres
  EXPECT_EQ(at(62, 2), (std::vector<std::uint8_t>{0xFF, 0xFB}));
  EXPECT_EQ(at(84, 4), (std::vector<std::uint8_t>{0x00, 0x06, 0xE2, 0xA2}));
  // Bytes 300-305 hold the revision 01 00, a fixed-length trace flag of 1 and zero extended
  // textual headers, none of them present in the native header.
  EXPECT_EQ(at(300, 6), (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x01, 0x00, 0x00}));
}

// The native fields that the standard file takes from elsewhere carry different, truncated values,
// so each check shows which source was used.
TEST(SegyEncoder, StandardTraceHeaderNumbersFromOneAndAddsScalarDelayYearAndUtc) {
  TraceHeaderBytes native{};
  StoreLE32(native, 0, 7);  // native sequence: traces before this one
  StoreLE32(native, 4, 7);
  StoreLE32(native, 36, static_cast<std::uint32_t>(-1500));   // range, truncated
  StoreLE32(native, 60, 3120);                                // water depth, metres
  StoreLE32(native, 72, 612250);                              // station X, truncated
  StoreLE32(native, 80, static_cast<std::uint32_t>(-20250));  // shot X, truncated
  StoreLE16(native, 158, 5);             // day 5: the next year after a day-360 start
  StoreLE16(native, 166, 2);             // GMT
  StoreLEFloat32(native, 180, 7812.5f);  // the unrounded interval
  // The positions, offset and depths come from the table's text, not from the native fields.
  TraceGeometry geometry;
  geometry.sourceX = -202501;  // the shot, decimetres
  geometry.sourceY = 49371250;
  geometry.groupX = 6122504;  // the station
  geometry.groupY = 49375000;
  geometry.offsetMetres = -1501;
  geometry.sourceWaterDepth = 31203;  // decimetres
  geometry.groupWaterDepth = 30004;
  // 0xEE marks any byte the encoder leaves untouched; the zero check from 200 shows that it writes
  // those bytes.
  std::vector<std::uint8_t> out(240, 0xEE);
  // The 7 passed here matches the native count of traces before this one; both standard sequence
  // fields read 8, numbered from one.
  SegyEncoder(Standard()).TraceHeader(native, 7, geometry, out);
  const auto at = [&](std::size_t offset, std::size_t width) {
    return std::vector<std::uint8_t>(out.begin() + static_cast<std::ptrdiff_t>(offset),
                                     out.begin() + static_cast<std::ptrdiff_t>(offset + width));
  };
  const auto signed32 = [&](std::size_t offset) {
    return static_cast<std::int32_t>(LoadBE32(out, offset));
  };
  const auto signed16 = [&](std::size_t offset) {
    return static_cast<std::int16_t>(LoadBE16(out, offset));
  };
  EXPECT_EQ(at(0, 8), (std::vector<std::uint8_t>{0, 0, 0, 8, 0, 0, 0, 8}));
  EXPECT_EQ(signed32(36), -1501);    // offset, metres
  EXPECT_EQ(signed32(60), 31203);    // water depth at the shot
  EXPECT_EQ(signed32(64), 30004);    // at the station
  // In SEG-Y a negative scalar divides, so -10 turns the stored decimetres into metres.
  EXPECT_EQ(signed16(68), -10);      // depths in decimetres
  EXPECT_EQ(signed16(70), -10);      // positions in decimetres
  EXPECT_EQ(signed32(72), -202501);  // source = the shot
  EXPECT_EQ(signed32(76), 49371250);
  EXPECT_EQ(signed32(80), 6122504);  // receiver group = the station
  EXPECT_EQ(signed32(84), 49375000);
  // A coordinate units code of 1 means lengths in metres.
  EXPECT_EQ(at(88, 2), (std::vector<std::uint8_t>{0x00, 0x01}));
  // -500 as a two's complement 16-bit value is 65036, FE 0C.
  EXPECT_EQ(at(108, 2), (std::vector<std::uint8_t>{0xFE, 0x0C}));              // -500 ms
  // 1997 is 07 CD. Day 5 comes after a day-360 start in 1996, so it is placed in the next year.
  EXPECT_EQ(at(156, 4), (std::vector<std::uint8_t>{0x07, 0xCD, 0x00, 0x05}));  // 1997, day 5
  // The native GMT code 2 becomes 4, the code SEG-Y gives to UTC.
  EXPECT_EQ(at(166, 2), (std::vector<std::uint8_t>{0x00, 0x04}));
  // The unrounded interval that the native header keeps at 180 is not carried over.
  EXPECT_EQ(at(180, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(at(200, 40), std::vector<std::uint8_t>(40, 0));  // nothing else is set
}

// Counts 0 to 65535 map to -32768 to 32767 as signed big-endian: 0 becomes 80 00, 32768 becomes 00
// 00 and 65535 becomes 7F FF. Samples marked as not recorded become 0, mid-scale, whatever their
// count, so 1234 gives 00 00.
TEST(SegyEncoder, StandardSamplesAreCountMinus32768AndNoDataIsMidScale) {
  const std::vector<std::int32_t> counts = {0, 1, 32767, 32768, 65535, 0, 1234};
  const std::vector<std::uint8_t> recorded = {1, 1, 1, 1, 1, 0, 0};
  std::vector<std::uint8_t> out(2 * counts.size());
  SegyEncoder(Standard()).Samples(counts, recorded, out);
  const std::vector<std::uint8_t> wanted = {0x80, 0x00, 0x80, 0x01, 0xFF, 0xFF, 0x00,
                                            0x00, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(out, wanted);
  // The trace count goes big-endian, 12 34.
  EXPECT_EQ(SegyEncoder(Standard()).TraceCount(0x1234), (std::array<std::uint8_t, 2>{0x12, 0x34}));
}

// ---------------------------------------------------------------------------------------------
// Reading files of either dialect.

std::vector<std::uint8_t> NativeFile(std::uint16_t samples, std::size_t traces) {
  // The file is 3600 header bytes and then, per trace, 240 header bytes and two bytes a sample;
  // the textual header stays zero.
  std::vector<std::uint8_t> bytes(3600 + traces * (240 + 2 * samples));
  StoreLE16(bytes, 3200 + 16, 10000);  // 100 samples per second
  StoreLE16(bytes, 3200 + 20, samples);
  StoreLE16(bytes, 3200 + 24, 3);
  for (std::size_t i = 0; i < traces; ++i) {
    // Each trace header repeats the sample count at 114 and the interval as a float at 180,
    // little-endian like the binary header.
    StoreLE16(bytes, 3600 + i * (240 + 2 * samples) + 114, samples);
    StoreLEFloat32(bytes, 3600 + i * (240 + 2 * samples) + 180, 10000.0f);
  }
  return bytes;
}

struct BadFileCase {
  const char* name;
  std::size_t length;   // the native file of 10 samples and 2 traces cut to this
  std::size_t patchAt;  // a byte set to 0x77, or 0 for none
  const char* messageEnd;
};

class SegyReaderBadFileTest : public ::testing::TestWithParam<BadFileCase> {};

// Every trace is read after a good Open, so a fault is caught whether Open or ReadTrace finds it;
// the loop stops at the first failure.
TEST_P(SegyReaderBadFileTest, RefusesWithAMessageNamingTheFile) {
  const BadFileCase& c = GetParam();
  ScratchDir dir;
  std::vector<std::uint8_t> bytes = NativeFile(10, 2);
  bytes.resize(c.length);
  if (c.patchAt != 0) {
    bytes[c.patchAt] = 0x77;
  }
  const std::string path = dir.File("bad.sgy");
  WriteBytes(path, bytes);
  Result<SegyFileReader> reader = SegyFileReader::Open(path);
  Status status = reader.status();
  if (reader.ok()) {
    std::vector<std::uint8_t> trace(reader.value().traceBytes());
    for (std::int64_t i = 0; i < reader.value().traceCount() && status.ok(); ++i) {
      status = reader.value().ReadTrace(i, trace);
    }
  }
  EXPECT_EQ(status.message(), path + " is not a SEG-Y file written by obscut: " + c.messageEnd);
}

// 4120 is 3600 plus two traces of 260 bytes each (240 of header and 10 two-byte samples), so 4119
// leaves part of a trace. 0x77 at 3224 spoils the format bytes, and at the second trace's byte 114
// it makes that trace's count 119. The message counts traces from 1.
INSTANTIATE_TEST_SUITE_P(
    Files, SegyReaderBadFileTest,
    ::testing::Values(
        BadFileCase{"Empty", 0, 0, "its 0 bytes do not hold the 3600 of the file headers"},
        BadFileCase{"OnlyTheTraceCountPatch", 3214, 0,
                    "its 3214 bytes do not hold the 3600 of the file headers"},
        BadFileCase{"OtherSampleFormat", 4120, 3224,
                    "its sample format code is neither 3 little-endian nor 3 big-endian (bytes "
                    "3225-3226 are 77 00)"},
        BadFileCase{"PartOfATrace", 4119, 0,
                    "its 4119 bytes are not the 3600 of the file headers and whole traces of "
                    "260 bytes (10 samples)"},
        BadFileCase{"TraceOfAnotherLength", 4120, 3600 + 260 + 114,
                    "trace 2 has 119 samples, the binary header 10"}),
    [](const ::testing::TestParamInfo<BadFileCase>& param) {
      return std::string(param.param.name);
    });

// A missing file throws FileError, while a file that is there but malformed comes back as a failed
// status.
TEST(SegyReader, AFileThatIsNotThereRaisesFileError) {
  ScratchDir dir;
  EXPECT_THROW(static_cast<void>(SegyFileReader::Open(dir.File("missing.sgy"))), FileError);
}

TEST(SegyReader, TellsTheDialectsApartByTheSampleFormatBytes) {
  ScratchDir dir;
  std::vector<std::uint8_t> bytes = NativeFile(10, 2);
  WriteBytes(dir.File("native.sgy"), bytes);
  // Swapping the format bytes gives 00 03, big-endian format 3, which marks the standard dialect.
  // The sample count bytes are swapped too, so the standard reading still finds 10 samples; no
  // traces are read here.
  std::swap(bytes[3224], bytes[3225]);  // 00 03
  std::swap(bytes[3220], bytes[3221]);
  WriteBytes(dir.File("standard.sgy"), bytes);
  Result<SegyFileReader> native = SegyFileReader::Open(dir.File("native.sgy"));
  Result<SegyFileReader> standard = SegyFileReader::Open(dir.File("standard.sgy"));
  ASSERT_TRUE(native.ok() && standard.ok());
  EXPECT_EQ(native.value().dialect(), SegyDialect::kNative);
  EXPECT_EQ(standard.value().dialect(), SegyDialect::kStandard);
  EXPECT_EQ(native.value().traceCount(), 2);
  EXPECT_EQ(standard.value().samplesPerTrace(), 10);
}

// ---------------------------------------------------------------------------------------------
// obscut-segy's command line.

struct CommandOutcome {
  int status;
  std::string out;
  std::string err;
};

// The command wrote up to the stream's end, so the stream is rewound before reading; it is closed
// once read.
std::string ReadStream(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[512];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    text.append(buffer, got);
  }
  std::fclose(stream);
  return text;
}

// Output and errors go to temporary files so both can be compared whole; the views point into
// arguments, which outlives the call.
CommandOutcome RunSegyTool(const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = RunSegyToolCommand(views, out, err);
  return {status, ReadStream(out), ReadStream(err)};
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* problem;
};

class SegyToolUsageTest : public ::testing::TestWithParam<UsageCase> {};

// A usage error writes one problem line and a pointer to --help on the error stream, writes
// nothing on standard output, and exits with kSegyToolExitUsage.
TEST_P(SegyToolUsageTest, AWrongCommandLineExitsWith2AndSaysWhatIsWrong) {
  const UsageCase& c = GetParam();
  const CommandOutcome outcome = RunSegyTool(c.arguments);
  EXPECT_EQ(outcome.status, kSegyToolExitUsage);
  EXPECT_EQ(outcome.err, std::string("obscut-segy: ") + c.problem +
                             "\nTry 'obscut-segy --help' for more information.\n");
  EXPECT_EQ(outcome.out, "");
}

// Option values are taken both from the following argument and after =; an option given last, with
// nothing after it, lacks its value.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SegyToolUsageTest,
    ::testing::Values(UsageCase{"NoCommand", {}, "a command is needed: info, dump or standardise"},
                      UsageCase{"UnknownCommand",
                                {"convert"},
                                "unknown command convert (info, dump or standardise)"},
                      UsageCase{"InfoWithoutFiles", {"info"}, "info needs at least one FILE"},
                      UsageCase{"StandardiseWithOneFile",
                                {"standardise", "a.sgy"},
                                "standardise needs IN and OUT, 1 file names were given"},
                      UsageCase{"StandardiseWithThreeFiles",
                                {"standardise", "a.sgy", "b.sgy", "c.sgy"},
                                "standardise needs IN and OUT, 3 file names were given"},
                      UsageCase{"ChannelFive",
                                {"standardise", "--channel", "5", "a.sgy", "b.sgy"},
                                "--channel: '5' is not one of 1 to 4"},
                      UsageCase{"MinTimeNotANumber",
                                {"standardise", "--min-time=-1s", "a.sgy", "b.sgy"},
                                "--min-time: '-1s' is not a number"},
                      UsageCase{"MinTimeWithoutValue",
                                {"standardise", "a.sgy", "b.sgy", "--min-time"},
                                "option --min-time needs a value"},
                      UsageCase{"UnknownOption",
                                {"standardise", "--year", "1996", "a.sgy", "b.sgy"},
                                "unknown option --year"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

TEST(SegyTool, HelpAndVersionExitWith0) {
  EXPECT_EQ(RunSegyTool({"--help"}).status, kSegyToolExitDone);
  EXPECT_NE(RunSegyTool({"--help"}).out.find("obscut-segy standardise"), std::string::npos);
  // rfind from position 0 can only match at the start, so this checks that the version line begins
  // with the tool's name.
  EXPECT_EQ(RunSegyTool({"--version"}).out.rfind("obscut-segy ", 0), 0u);
}

TEST(SegyTool, ChannelComesFromTheRunsOutputName) {
  // The channel is the digit 1 to 4 after ch, right before a lowercase .sgy, and directories are
  // ignored. ch5, .SGY, no ch at all, or h alone give nullopt.
  EXPECT_EQ(ChannelFromName("out/line1ch3.sgy"), 3);
  EXPECT_EQ(ChannelFromName("ch1.sgy"), 1);
  EXPECT_EQ(ChannelFromName("line1ch5.sgy"), std::nullopt);
  EXPECT_EQ(ChannelFromName("line1ch3.SGY"), std::nullopt);
  EXPECT_EQ(ChannelFromName("line1.sgy"), std::nullopt);
  EXPECT_EQ(ChannelFromName("h3.sgy"), std::nullopt);
}

// Each failure must exit with kSegyToolExitFailed and leave nothing behind; the last case must
// succeed, to show that a good run leaves only its output.
TEST(SegyTool, AFailedStandardiseLeavesNothingBehind) {
  ScratchDir dir;
  WriteBytes(dir.File("linech1.sgy"), std::vector<std::uint8_t>(100, 1));
  WriteBytes(dir.File("goodch2.sgy"), NativeFile(10, 2));
  WriteBytes(dir.File("longch1.sgy"), NativeFile(40000, 1));
  std::vector<std::uint8_t> slow = NativeFile(10, 1);
  // Only the trace header's float interval changes. The refusal quotes 50000 µs, so the tool takes
  // the interval from there and not from the binary header's 10000.
  StoreLEFloat32(slow, 3600 + 180, 50000.0f);  // 20 samples per second
  WriteBytes(dir.File("slowch1.sgy"), slow);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"standardise", dir.File("linech1.sgy"), dir.File("out.sgy")},
       dir.File("linech1.sgy") +
           " is not a SEG-Y file written by obscut: its 100 bytes do not hold the 3600 of the "
           "file headers\n"},
      {{"standardise", dir.File("goodch2.sgy"), dir.File("missing/out.sgy")},
       dir.File("missing/out.sgy.part")},
      {{"standardise", dir.File("goodch2.sgy"), dir.path().string() + "/./goodch2.sgy"},
       dir.path().string() + "/./goodch2.sgy is the input file itself: give another name\n"},
      {{"standardise", dir.File("longch1.sgy"), dir.File("out.sgy")},
       dir.File("longch1.sgy") +
           ": Traces of 40000 samples do not fit a standard SEG-Y file (at most 32767): keep "
           "the native file\n"},
      {{"standardise", dir.File("slowch1.sgy"), dir.File("out.sgy")},
       dir.File("slowch1.sgy") +
           ": A sample interval of 50000 microseconds (20 samples/s) does not fit a standard "
           "SEG-Y file (1 to 32767): keep the native file\n"},
      {{"standardise", "--min-time", "40", dir.File("goodch2.sgy"), dir.File("out.sgy")},
       dir.File("goodch2.sgy") +
           ": A window starting 40 s after the shot does not fit a standard SEG-Y file (at most "
           "32.767 s either side): give the --min-time it was cut with, or keep the native "
           "file\n"},
      {{"standardise", dir.File("goodch2.sgy"), dir.File("renamed.sgy")}, ""},
  };
  for (const Case& c : cases) {
    const CommandOutcome outcome = RunSegyTool(c.arguments);
    if (c.message.empty()) {
      EXPECT_EQ(outcome.status, kSegyToolExitDone) << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.status, kSegyToolExitFailed);
    // Errors are compared by prefix, so text after the expected message is allowed.
    EXPECT_EQ(outcome.err.substr(0, c.message.size()), c.message);
  }
  // The failures left neither the output nor its temporary; the success only its output.
  std::vector<std::string> names;
  // The listing shows that no out.sgy or out.sgy.part survived the failures.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"goodch2.sgy", "linech1.sgy", "longch1.sgy",
                                             "renamed.sgy", "slowch1.sgy"}));
  // The input is left byte for byte as it was written.
  EXPECT_EQ(ReadBytes(dir.File("goodch2.sgy")), NativeFile(10, 2));
}

// survey.sgy has no chN in its name, so the channel must be given; --channel is taken both with a
// space and with =.
TEST(SegyTool, StandardiseNeedsTheChannelWhenTheNameDoesNotSayIt) {
  ScratchDir dir;
  WriteBytes(dir.File("survey.sgy"), NativeFile(10, 2));
  const CommandOutcome unnamed =
      RunSegyTool({"standardise", dir.File("survey.sgy"), dir.File("out.sgy")});
  EXPECT_EQ(unnamed.status, kSegyToolExitFailed);
  EXPECT_EQ(unnamed.err, "The recorder channel of " + dir.File("survey.sgy") +
                             " is not in its name (\"...ch1.sgy\" to \"...ch4.sgy\"): give "
                             "--channel 1 to 4\n");
  const CommandOutcome named =
      RunSegyTool({"standardise", "--channel", "2", dir.File("survey.sgy"), dir.File("out.sgy")});
  EXPECT_EQ(named.status, kSegyToolExitDone) << named.err;
  const CommandOutcome again =
      RunSegyTool({"standardise", "--channel=2", dir.File("out.sgy"), dir.File("again.sgy")});
  EXPECT_EQ(again.err, dir.File("out.sgy") + " is a standard file already\n");
}

// ---------------------------------------------------------------------------------------------
// obscut-batch --segy-format.

BatchArguments ParseBatch(std::vector<std::string> extra) {
  // These are the fixed required arguments; each case adds only --segy-format forms after the
  // station name.
  std::vector<std::string> arguments = {"--shot-table", "shots.txt", "--output", "out", "OBS1"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  return ParseBatchArguments(views);
}

TEST(BatchSegyFormat, NativeUnlessToldAndOnlyTheTwoNames) {
  EXPECT_EQ(ParseBatch({}).request.dialect, SegyDialect::kNative);
  EXPECT_EQ(ParseBatch({"--segy-format", "native"}).request.dialect, SegyDialect::kNative);
  EXPECT_EQ(ParseBatch({"--segy-format", "standard"}).request.dialect, SegyDialect::kStandard);
  EXPECT_EQ(ParseBatch({"--segy-format=standard"}).request.dialect, SegyDialect::kStandard);
  // Names are matched exactly: a capital letter, another name or an empty value after = is a usage
  // error that quotes the value.
  for (const std::string bad : {"Standard", "rev1", ""}) {
    const BatchArguments parsed = ParseBatch({"--segy-format=" + bad});
    EXPECT_EQ(parsed.action, BatchArguments::Action::kUsageError);
    EXPECT_EQ(parsed.problem, "--segy-format: '" + bad + "' is not one of native, standard");
  }
  // With no = and nothing after it, the option has no value at all, which is a different problem
  // from an empty value.
  EXPECT_EQ(ParseBatch({"--segy-format"}).problem, "option --segy-format needs a value");
  // The usage text must list the option.
  EXPECT_NE(BatchUsage("obscut-batch").find("--segy-format F"), std::string::npos);
}

}  // namespace
}  // namespace obscut
