// The clock of synthetic surveys: start time texts and shot days must be what the converter's
// own calendar makes of them, across midnight, month ends, leap days and the year's end.
#include <gtest/gtest.h>

#include <string>

#include "recording/raw/start_time.h"
#include "survey_files/recorder_writer.h"
#include "survey_files/shot_table_writer.h"
#include "survey_files/survey_calendar.h"

namespace obscut {
namespace {

// Puts the clock text into a recorder header, encodes it and reads the start time back the way the
// converter does. This checks the calendar against the converter's own reading.
RecorderStartTime ParsedBack(const std::string& text) {
  RecorderHeaderFields fields;
  fields.asciiHeader = text;
  return ParseStartTime(EncodeRecorderHeader(fields));
}

// Each case parses a time, formats it back unchanged, then formats one second later. Day numbers
// count from 1 on 1 January: 01 Mar 96 is 31 + 29 + 1 = 61, and 29 Feb 00 is day 60 because year
// 00 is a leap year.
TEST(SurveyCalendar, OneSecondLaterCrossesMidnightMonthsAndLeapDays) {
  struct Case {
    const char* before;
    const char* after;  // one second later
    int dayAfter;
  };
  const Case cases[] = {
      {"29 Feb 96 23:59:59", "01 Mar 96 00:00:00", 61},
      {"28 Feb 97 23:59:59", "01 Mar 97 00:00:00", 60},
      {"28 Feb 00 23:59:59", "29 Feb 00 00:00:00", 60},
      {"31 Jan 97 23:59:59", "01 Feb 97 00:00:00", 32},
      {"30 Nov 96 23:59:59", "01 Dec 96 00:00:00", 336},
      {"05 Jul 96 12:59:59", "05 Jul 96 13:00:00", 187},
      {"31 Dec 95 23:59:58", "31 Dec 95 23:59:59", 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const auto before = ParseClockText(c.before);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(ClockText(before->year, before->seconds), c.before);
    EXPECT_EQ(ClockText(before->year, before->seconds + 1), c.after);

    const RecorderStartTime read = ParsedBack(ClockText(before->year, before->seconds + 1));
    EXPECT_EQ(read.fileDay, c.dayAfter);
    // Rebuilding seconds from the parsed day, hour, minute and second must give the same count, so
    // ClockSeconds and ClockText use one calendar.
    EXPECT_EQ(ClockSeconds(read.fileDay, read.fileHour, read.fileMinute, read.fileSecond),
              before->seconds + 1);
  }
}

// The text must have the exact layout: a real date and time, two-digit fields, a capitalised
// month, single spaces and nothing after the seconds.
TEST(SurveyCalendar, RefusesTextsThatAreNotARealTime) {
  const char* const texts[] = {
      "30 Feb 96 00:00:00",  "29 Feb 97 00:00:00",
      "00 Jan 96 00:00:00",  "32 Jan 96 00:00:00",
      "31 Apr 96 00:00:00",  "05 jan 96 00:00:00",
      "05 Jan 96 24:00:00",  "05 Jan 96 12:60:00",
      "05 Jan 96 12:00:60",  " 5 Jan 96 12:00:00",
      "05 Jan 96 12:00:0",   "05-Jan-96 12:00:00",
      "05 Jan 96 12:00:00 ", "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseClockText(text).has_value());
  }
}

TEST(SurveyCalendar, LastDayOfYearFollowsTheRecordersLeapYears) {
  EXPECT_EQ(LastDayOfYear(96), 366);
  // Year 00 counts as a leap year, like 96.
  EXPECT_EQ(LastDayOfYear(0), 366);
  EXPECT_EQ(LastDayOfYear(97), 365);
}

TEST(ShotTableWriter, WritesShotLinesWithTheirMilliseconds) {
  ShotLine shot;
  shot.shotNumber = 1207;
  // Milliseconds ride on timeMs: 17 s plus 50 ms is written as 17.050.
  shot.timeMs = (ClockSeconds(187, 14, 32, 17)) * 1000 + 50;
  shot.shotY = 4937.125;
  shot.shotX = 612.43;
  shot.range = -23.75;
  shot.waterDepth = 3120.04;
  // Expected fields: the shot number in five columns, Y, X and range with four decimals, and the
  // water depth with one decimal (3120.04 becomes 3120.0).
  EXPECT_EQ(FormatShotLine(shot),
            " 1207 187 14 32 17.050  4937.1250   612.4300  -23.7500  3120.0\n");
}

TEST(ShotTableWriter, WritesTheSevenHeaderLinesWithTheirNotes) {
  ShotTableHeaderLines header;
  header.title = "Title";
  header.stationY = 45.1234;
  header.stationX = -63.5678;
  header.line3Values = {1, 2, 3, -4};
  header.line4Value = 3361.26;
  header.line5Value = 1;
  header.line6Value = 29;
  header.caption = "caption";
  header.notes = {"station", "", "depth", "", "last"};
  EXPECT_EQ(FormatShotTableHeader(header),
            "Title\n"
            "45.1234 -63.5678   station\n"
            "1 2 3 -4\n"
            "3361.3   depth\n"
            "1\n"
            "29   last\n"
            "caption\n");
}

}  // namespace
}  // namespace obscut
