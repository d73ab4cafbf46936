// The shot table's values at its own resolution: decimal text scaled and rounded exactly, the
// positions, offsets and depths of a standard file made of them, and what a native file's
// truncated values still tell of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/decimal_number.h"
#include "base/fixed_column.h"
#include "segy/format/trace_geometry.h"
#include "segy/output/segy_headers.h"
#include "segy/output/table_geometry.h"
#include "shots/shot_table.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

TEST(DecimalNumber, ScalesTheTextExactlyAndRoundsHalvesAwayFromZero) {
  struct Case {
    const char* text;
    int power;
    std::optional<std::int32_t> expected;
  };
  const std::vector<Case> cases = {
      {"578.1230", 4, 5781230},  // single precision gives 578.12299
      {"59.952", 3, 59952},      // single precision gives 59951.99966
      {"-59.952", 3, -59952},
      {"4.35", 3, 4350},
      {"0.00005", 4, 1},  // a half goes away from zero
      {"-0.00005", 4, -1},
      {"0.000049999", 4, 0},
      {"4937.12505", 4, 49371251},
      {"10000.0001", 4, 100000001},  // 10 000 km of northing in decimetres
      {"+3120.", 1, 31200},
      {".5", 0, 1},
      {"1e3", 1, 10000},
      {"2.5E-1", 1, 3},
      {"0", 4, 0},
      {"-0.0", 4, 0},
      {"000123.4500", 1, 1235},
      {"123456789012345678901234", -20, 1235},  // digits beyond 18 are dropped
      {"214748.3647", 4, 2147483647},
      {"214748.3648", 4, std::nullopt},  // beyond 32 bits
      {"1e400", 0, std::nullopt},
      {"0x1p3", 0, std::nullopt},  // not plain decimal text: the caller falls back
      {"inf", 0, std::nullopt},
      {"nan", 0, std::nullopt},
      {"1.2.3", 0, std::nullopt},
      {"", 0, std::nullopt},
      {"-", 0, std::nullopt},
      {"1e", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " x 10^" + std::to_string(c.power));
    EXPECT_EQ(ScaledRounded(ParseDecimalNumber(c.text), c.power), c.expected);
  }
}

// 64 bits hold what 32 do not: a second to the microsecond, a day's worth of them and more.
TEST(DecimalNumber, ScalesBeyond32BitsWhereAskedTo) {
  EXPECT_EQ(ScaledRounded64(ParseDecimalNumber("214748.3648"), 4), 2147483648);
  EXPECT_EQ(ScaledRounded64(ParseDecimalNumber("-86400.0000005"), 6), -86400000001);
  EXPECT_EQ(ScaledRounded64(ParseDecimalNumber("9.3e12"), 6), std::nullopt);  // beyond 64 bits
  EXPECT_EQ(ScaledRounded64(ParseDecimalNumber("nan"), 6), std::nullopt);
}

// A column of 10 with 3 decimals, as tx.in's and FAST's: the sign counts, and a value that
// rounds up to another digit does not fit.
TEST(FixedColumn, HoldsWhatPrintfWritesWithinTheWidth) {
  struct Case {
    double value;
    bool fits;
  };
  const Case cases[] = {
      {999999.999, true},    {999999.9995, false}, {1e6, false},
      {-99999.999, true},    {-99999.9996, false}, {0.0, true},
      {-0.0004, true},       {1e308, false},       {std::numeric_limits<double>::infinity(), false},
      {std::nan(""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FitsFixedColumn(c.value, 10, 3), c.fits);
  }
}

TEST(TableGeometry, StandardValuesComeFromTheTablesTextNotItsSinglePrecision) {
  testing::ScratchDir dir;
  testing::WriteText(dir.File("shots.txt"),
                     "line\n4937.5000 612.2501\n1 2 3 4\n3000.45\n5\n6\ncaption\n"
                     "1 5 12 0 1.5 4937.1251 578.1230 -59.952 1234.55 trailing text\n"
                     "2 5 12 1 1.5 0x1p3\n");
  Result<ShotTable> opened = ShotTable::OpenShotTable(dir.File("shots.txt"));
  ASSERT_TRUE(opened.ok());
  ShotTable& table = opened.value();
  ASSERT_EQ(table.ReadShotTableHeader(), ShotTable::HeaderResult::kRead);
  ASSERT_EQ(table.ReadShotRecord(), ShotTable::ReadResult::kShot);
  TraceGeometry g = TableGeometry(table.shot(), table.header(), table.decimals()).value();
  EXPECT_EQ(g.sourceX, 5781230);  // the shot, decimetres
  EXPECT_EQ(g.sourceY, 49371251);
  EXPECT_EQ(g.groupX, 6122501);  // the station
  EXPECT_EQ(g.groupY, 49375000);
  EXPECT_EQ(g.offsetMetres, -59952);
  EXPECT_EQ(g.sourceWaterDepth, 12346);  // 1234.55 m: a half, away from zero
  EXPECT_EQ(g.groupWaterDepth, 30005);
  // The native trace header of the same shot: truncated from single precision.
  TraceHeaderBytes native{};
  SetTraceHeaderShotFields(native, 0, table.shot(), table.header());
  EXPECT_EQ(static_cast<std::int32_t>(LoadLE32(native, 36)), -59951);
  EXPECT_EQ(static_cast<std::int32_t>(LoadLE32(native, 80)), 578122);

  // Text that is no plain decimal number is rounded from the value read; a value the line
  // does not give keeps the previous line's, text and all.
  ASSERT_EQ(table.ReadShotRecord(), ShotTable::ReadResult::kShot);
  g = TableGeometry(table.shot(), table.header(), table.decimals()).value();
  EXPECT_EQ(g.sourceY, 80000);  // 0x1p3 km is 8 km
  EXPECT_EQ(g.sourceX, 5781230);
  EXPECT_EQ(g.offsetMetres, -59952);
}

// A value a standard header's 32-bit field cannot hold is refused with the shot and the value,
// never held at the field's end (a relocated station at 1e300 km was INT_MAX).
TEST(TableGeometry, RefusesAValueNoFieldCanHold) {
  struct Case {
    const char* name;
    std::string shotLine;
    std::optional<RelocatedReceiver> receiver;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a shot X of 214748.3648 km", "7 5 12 0 1.5 100.0 214748.3648 1.0 2800.0", std::nullopt,
       "Shot 7: its X of 214748.3648 km does not fit a standard SEG-Y header's 32-bit field."},
      {"a range of -2147483.6485 km", "7 5 12 0 1.5 100.0 200.0 -2147483.6485 2800.0", std::nullopt,
       "Shot 7: its range of -2147483.6485 km does not fit a standard SEG-Y header's 32-bit "
       "field."},
      {"a water depth of 3e30 m", "7 5 12 0 1.5 100.0 200.0 1.0 3e30", std::nullopt,
       "Shot 7: its water depth of 3e+30 m does not fit a standard SEG-Y header's 32-bit field."},
      {"a relocated station at 1e300 km", "7 5 12 0 1.5 100.0 200.0 1.0 2800.0",
       RelocatedReceiver{{1e300, 200.4}, 3012.4, std::nullopt},
       "Shot 7: its relocated station Y of 1e+300 km does not fit a standard SEG-Y header's "
       "32-bit field."},
      {"the edge of the field", "7 5 12 0 1.5 -214748.3647 214748.3647 2147483.647 214748364.7",
       std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDir dir;
    testing::WriteText(
        dir.File("shots.txt"),
        "line\n100.0000 200.0000\n1 2 3 4\n3000.0\n1\n3\ncaption\n" + c.shotLine + "\n");
    Result<ShotTable> opened = ShotTable::OpenShotTable(dir.File("shots.txt"));
    ASSERT_TRUE(opened.ok());
    ShotTable& table = opened.value();
    ASSERT_EQ(table.ReadShotTableHeader(), ShotTable::HeaderResult::kRead);
    ASSERT_EQ(table.ReadShotRecord(), ShotTable::ReadResult::kShot);
    const Result<TraceGeometry> g =
        c.receiver ? TableGeometry(table.shot(), table.header(), table.decimals(), *c.receiver)
                   : TableGeometry(table.shot(), table.header(), table.decimals());
    if (c.message.empty()) {
      EXPECT_TRUE(g.ok()) << g.message();
    } else {
      ASSERT_FALSE(g.ok());
      EXPECT_EQ(g.message(), c.message);
    }
  }
}

// A relocated station: the receiver's fields from the relocation, the shot's from the table,
// and the offset the distance between them, signed along the profile where there is one and
// as the table's range where there is none (the two differ for a shot between the table's
// station and the relocated one).
TEST(TableGeometry, ARelocatedReceiverTakesItsPlaceAndDepthAndSignsTheOffsetBySide) {
  testing::ScratchDir dir;
  testing::WriteText(dir.File("shots.txt"),
                     "line\n100.0000 200.0000\n1 2 3 4\n3000.0\n1\n3\ncaption\n"
                     "1 5 12 0 1.5 100.0000 198.5000 -1.5000 2800.0\n"
                     "2 5 12 1 1.5 100.0000 201.2000 1.2000 2900.0\n"
                     "3 5 12 2 1.5 100.0000 200.1000 0.1000 2950.0\n");
  struct Case {
    const char* name;
    std::optional<MapPoint> profileFrom;  // to the profile's second point, (100, 210) or back
    bool reversed;
    std::int32_t offsets[3];
  };
  // Receiver at (100.3, 200.4): 1923.5 m, 854.4 m and 424.3 m from the three shots.
  const std::vector<Case> cases = {
      {"no profile: the range's sign", std::nullopt, false, {-1924, 854, 424}},
      {"profile towards x", MapPoint{100.0, 190.0}, false, {-1924, 854, -424}},
      {"profile against x", MapPoint{100.0, 190.0}, true, {1924, -854, 424}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelocatedReceiver receiver{{100.3, 200.4}, 3012.4, std::nullopt};
    if (c.profileFrom) {
      const MapPoint far{100.0, 210.0};
      Result<Profile> profile = c.reversed ? Profile::FromPoints(far, *c.profileFrom)
                                           : Profile::FromPoints(*c.profileFrom, far);
      ASSERT_TRUE(profile.ok());
      receiver.profile = profile.value();
    }
    Result<ShotTable> opened = ShotTable::OpenShotTable(dir.File("shots.txt"));
    ASSERT_TRUE(opened.ok());
    ShotTable& table = opened.value();
    ASSERT_EQ(table.ReadShotTableHeader(), ShotTable::HeaderResult::kRead);
    for (const std::int32_t offset : c.offsets) {
      ASSERT_EQ(table.ReadShotRecord(), ShotTable::ReadResult::kShot);
      const TraceGeometry fromTable =
          TableGeometry(table.shot(), table.header(), table.decimals()).value();
      const TraceGeometry g =
          TableGeometry(table.shot(), table.header(), table.decimals(), receiver).value();
      EXPECT_EQ(g.offsetMetres, offset);
      EXPECT_EQ(g.groupY, 1003000);  // decimetres
      EXPECT_EQ(g.groupX, 2004000);
      EXPECT_EQ(g.groupWaterDepth, 30124);  // decimetres
      EXPECT_EQ(g.sourceX, fromTable.sourceX);
      EXPECT_EQ(g.sourceY, fromTable.sourceY);
      EXPECT_EQ(g.sourceWaterDepth, fromTable.sourceWaterDepth);
    }
  }
}

TEST(TableGeometry, ANativeFilesTruncatedValueGivesTheTablesWhereOnlyOneCan) {
  struct Case {
    std::int64_t truncated;
    double scale;
    std::optional<std::int64_t> table;
  };
  const std::vector<Case> cases = {
      {4349, 1000.0, 4350},  // 4.35 km in single precision is 4.3499999
      {-3349, 1000.0, -3350},
      {1000, 1000.0, 1000},
      {0, 1000.0, 0},
      {451234, 10000.0, 451234},
      {-59951, 1000.0, std::nullopt},  // -59.951 and -59.952 km both truncate to it
      {578122, 1000.0, std::nullopt},
      {5781229, 10000.0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.truncated) + " at " + std::to_string(c.scale));
    EXPECT_EQ(TableValueFromTruncated(c.truncated, c.scale), c.table);
  }
}

}  // namespace
}  // namespace obscut
