// UTC times as the synchronisation file writes them, and the year the shots are given. The
// expected second counts come from Python's datetime, an independent calendar.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "time/shot_year.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

struct UtcCase {
  const char* text;
  std::optional<std::int64_t> micros;
};

class UtcTimeText : public ::testing::TestWithParam<UtcCase> {};

TEST_P(UtcTimeText, ReadsExactlyTheWrittenFormsAndRefusesTheRest) {
  EXPECT_EQ(ParseUtcMicros(GetParam().text), GetParam().micros) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UtcTimeText,
    ::testing::Values(
        UtcCase{"2023-07-14T06:00:00.000Z", 1689314400000000},
        UtcCase{"2023-07-14T06:00:00.2450Z", 1689314400245000},
        UtcCase{"2023-07-14T06:00:00.245", 1689314400245000},
        UtcCase{"2023-07-14T06:00:00", 1689314400000000},
        UtcCase{"2023-07-14T06:00:00.000001Z", 1689314400000001},
        UtcCase{"2000-02-29T23:59:59.999999Z", 951868799999999}, UtcCase{"1970-01-01T00:00:00Z", 0},
        UtcCase{"1969-12-31T23:59:59Z", -1000000},
        UtcCase{"2069-12-31T12:00:00Z", 3155716800000000},
        // Not a time: seven fraction digits, a point without digits, a lowercase separator,
        // a zone other than Z, a day February does not have, hour 24, a leap second, junk.
        UtcCase{"2023-07-14T06:00:00.0000001Z", std::nullopt},
        UtcCase{"2023-07-14T06:00:00.Z", std::nullopt},
        UtcCase{"2023-07-14t06:00:00Z", std::nullopt},
        UtcCase{"2023-07-14T06:00:00+01:00", std::nullopt},
        UtcCase{"2023-02-29T06:00:00Z", std::nullopt},
        UtcCase{"2100-02-29T06:00:00Z", std::nullopt},
        UtcCase{"2023-07-14T24:00:00Z", std::nullopt},
        UtcCase{"2016-12-31T23:59:60Z", std::nullopt}, UtcCase{"2023-7-14T06:00:00Z", std::nullopt},
        UtcCase{"2023-07-14T06:00:00ZZ", std::nullopt},
        UtcCase{"2023-07-14 06:00:00Z", std::nullopt}, UtcCase{"", std::nullopt}));

TEST(UtcTimeText, IsWrittenBackWithSixFractionDigits) {
  EXPECT_EQ(FormatUtcMicros(1689314400245000), "2023-07-14T06:00:00.245000Z");
  EXPECT_EQ(FormatUtcMicros(-1), "1969-12-31T23:59:59.999999Z");
  EXPECT_EQ(FormatUtcSeconds(825637560.156), "1996-02-29T23:46:00.156Z");
  // Every day of a leap year and of the years around it comes back as it was read.
  for (std::int64_t day = DaysFromCivil(1999, 12, 25); day < DaysFromCivil(2001, 1, 5); ++day) {
    const std::int64_t micros = day * 86400 * kMicrosPerSecond + 12345678;
    EXPECT_EQ(ParseUtcMicros(FormatUtcMicros(micros)), micros);
  }
}

TEST(ShotYear, TwoDigitYearsAreTheSeventiesToTheSixties) {
  EXPECT_EQ(FullYear(70), 1970);
  EXPECT_EQ(FullYear(99), 1999);
  EXPECT_EQ(FullYear(0), 2000);
  EXPECT_EQ(FullYear(69), 2069);
  EXPECT_EQ(FullYear(100), std::nullopt);
  EXPECT_EQ(FullYear(-1), std::nullopt);
}

TEST(ShotYear, ShotTimesAreCountedFromTheFirstOfJanuary) {
  ShotRecord shot;
  shot.shotDay = 60;  // 29 February in a leap year
  shot.shotHour = 23;
  shot.shotMinute = 46;
  shot.shotSecond = 0.5f;
  EXPECT_DOUBLE_EQ(ShotUtcSeconds(shot, 1996), 825637560.5);
  shot.shotDay = 5;
  shot.shotHour = 10;
  shot.shotMinute = 0;
  shot.shotSecond = 0.0f;
  EXPECT_DOUBLE_EQ(ShotUtcSeconds(shot, ShotYear(5, 1996, 360)), 852458400.0);
}

}  // namespace
}  // namespace obscut
