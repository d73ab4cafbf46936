// The clock synchronisation file: what it takes, and the message for each way it can be wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clock/clock_correction.h"
#include "clock/clock_syncs.h"
#include "clock/shot_clock.h"
#include "recording/raw/start_time.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ScratchDir;
using testing::WriteText;

constexpr std::int64_t kDeployed = 1689314400000000;  // 2023-07-14T06:00:00Z
// One hour in microseconds, 3600 × 1e6, so the second sync an hour later is at kDeployed + kHour.
constexpr std::int64_t kHour = 3600000000;

// The file's text read through the real file reader; its path in messages is "syncs.txt"'s
// full path, shown here as FILE.
struct Loaded {
  // Holds the loader's own result, so tests can reach syncs(), path() and the offsets as well as
  // the message.
  Result<ClockCorrection> correction;
  std::string message;  // with the path replaced by FILE
};

// Each call writes the text into a fresh scratch folder, so no file or state carries over between
// cases.
Loaded Load(const std::string& text) {
  ScratchDir dir;
  const std::string path = dir.File("syncs.txt");
  WriteText(path, text);
  Result<ClockCorrection> correction = LoadClockCorrection(path);
  // message() is read only on failure; a loaded file gives an empty message, which ASSERT_TRUE
  // prints when a load fails.
  std::string message = correction.ok() ? "" : correction.message();
  // Only the first occurrence of the path is replaced, which is enough because each expected
  // message names the file once.
  if (const auto at = message.find(path); at != std::string::npos) {
    message.replace(at, path.size(), "FILE");
  }
  return {std::move(correction), message};
}

// The column line may follow comments and blank lines, and fields may be padded with spaces or
// tabs on either side.
TEST(ClockSyncFile, TakesCommentsBlankLinesAndEitherColumnOrder) {
  const std::string syncs =
      "2023-07-14T06:00:00.000Z  2023-07-14T06:00:00.2450Z\n"
      "\t2023-07-14T07:00:00Z\t2023-07-14T07:00:00.2460Z  \n";
  const Loaded referenceFirst =
      Load("# OBS07\n\n   # deployment, recovery\nreference instrument\n" + syncs);
  // On failure the message is streamed, so a broken parser shows its own text rather than just
  // false.
  ASSERT_TRUE(referenceFirst.correction.ok()) << referenceFirst.message;
  const std::vector<ClockSync>& read = referenceFirst.correction.value().syncs();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].referenceMicros, kDeployed);
  // ".2450" has four fractional digits and still gives 245000 µs: the fraction is read by value,
  // not by a fixed width.
  EXPECT_EQ(read[0].instrumentMicros, kDeployed + 245000);
  // Line numbers count every line of the file, comments and blanks included: the first sync is the
  // fifth line.
  EXPECT_EQ(read[0].line, 5);
  EXPECT_EQ(read[1].referenceMicros, kDeployed + kHour);
  EXPECT_EQ(read[1].instrumentMicros, kDeployed + kHour + 246000);
  EXPECT_EQ(read[1].line, 6);

  // The same lines read the other way round, with Windows line ends and a capitalised
  // column line: the instrument times come first.
  std::string crlf = "Instrument  REFERENCE\r\n" + syncs;
  // Each "Z\n" becomes "Z\r\n"; the search resumes at at + 3, past the inserted CR, so a replaced
  // ending is never found again. The second sync ends in spaces, not "Z\n", so it keeps a bare LF
  // and the file mixes both line ends.
  for (std::size_t at = crlf.find("Z\n"); at != std::string::npos; at = crlf.find("Z\n", at + 3)) {
    crlf.replace(at, 2, "Z\r\n");
  }
  const Loaded instrumentFirst = Load(crlf);
  ASSERT_TRUE(instrumentFirst.correction.ok()) << instrumentFirst.message;
  // With the instrument column first, the later time of each line becomes the instrument time, so
  // the two fields swap relative to the reference-first file.
  EXPECT_EQ(instrumentFirst.correction.value().syncs()[0].referenceMicros, kDeployed + 245000);
  EXPECT_EQ(instrumentFirst.correction.value().syncs()[0].instrumentMicros, kDeployed);
}

// One refused file: its text and the whole message expected after Load's FILE substitution.
struct BadFile {
  const char* text;
  const char* message;
};

class BadClockSyncFile : public ::testing::TestWithParam<BadFile> {};

// The message must match in full, so any change to wording, quoting or line numbering shows up
// here.
TEST_P(BadClockSyncFile, IsRefusedNamingTheFileAndTheLine) {
  const Loaded loaded = Load(GetParam().text);
  EXPECT_FALSE(loaded.correction.ok());
  EXPECT_EQ(loaded.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadClockSyncFile,
    ::testing::Values(
        BadFile{"", "Clock synchronisation file FILE is empty"},
        BadFile{"# nothing yet\n\n",
                "Clock synchronisation file FILE holds only blank lines and comments: it needs "
                "a column line (\"reference instrument\" or \"instrument reference\") and at "
                "least one synchronisation"},
        BadFile{"# no column line\n2023-07-14T06:00:00Z 2023-07-14T06:00:00.245Z\n",
                "Clock synchronisation file FILE, line 2: the first line that is not blank or a "
                "comment must name the column order, \"reference instrument\" or \"instrument "
                "reference\", not \"2023-07-14T06:00:00Z 2023-07-14T06:00:00...\""},
        BadFile{"reference, instrument\n",
                "Clock synchronisation file FILE, line 1: the first line that is not blank or a "
                "comment must name the column order, \"reference instrument\" or \"instrument "
                "reference\", not \"reference, instrument\""},
        BadFile{"reference instrument\n# none\n",
                "Clock synchronisation file FILE, line 1: the column line is followed by no "
                "synchronisation"},
        BadFile{"reference instrument\n2023-07-14T06:00:00Z 2023-07-14T06:00:00.245Z\n"
                "2023-07-14T07:00:00Z 2023-07-14 07:00:00.245Z\n",
                "Clock synchronisation file FILE, line 3: a synchronisation is two times, "
                "reference and instrument, but the line holds 3 words"},
        BadFile{"reference instrument\n2023-07-14T06:00:00Z\n",
                "Clock synchronisation file FILE, line 2: a synchronisation is two times, "
                "reference and instrument, but the line holds 1 word"},
        // A time of the right form that does not exist says what is wrong with it.
        BadFile{"reference instrument\n\n2023-07-14T06:00:00Z 2023-07-32T06:00:00Z\n",
                "Clock synchronisation file FILE, line 3: \"2023-07-32T06:00:00Z\": 2023-07-32 "
                "is not a date: month 7 has 31 days"},
        BadFile{"reference instrument\n1997-02-29T06:00:00.5Z 1997-03-01T06:00:00Z\n",
                "Clock synchronisation file FILE, line 2: \"1997-02-29T06:00:00.5Z\": 1997-02-29 "
                "is not a date: 1997 is not a leap year"},
        BadFile{"reference instrument\n2000-02-29T06:00:00Z 2000-13-01T06:00:00Z\n",
                "Clock synchronisation file FILE, line 2: \"2000-13-01T06:00:00Z\": 2000-13-01 "
                "is not a date: there is no month 13"},
        BadFile{"reference instrument\n2000-02-28T24:00:00Z 2000-02-29T00:00:00Z\n",
                "Clock synchronisation file FILE, line 2: \"2000-02-28T24:00:00Z\": 24:00:00 is "
                "not a time of day"},
        BadFile{"reference instrument\n2000-02-30T06:00:00Zulu 2000-02-29T00:00:00Z\n",
                "Clock synchronisation file FILE, line 2: \"2000-02-30T06:00:00Zulu\" is not a "
                "UTC time written as 2023-07-14T06:00:00.000Z"},
        BadFile{"reference instrument\n2023-07-14T06:00:00\x01Z 2023-07-14T06:00:00Z\n",
                "Clock synchronisation file FILE, line 2: \"2023-07-14T06:00:00?Z\" is not a UTC "
                "time written as 2023-07-14T06:00:00.000Z"},
        BadFile{"reference instrument\n2023-07-14T07:00:00Z 2023-07-14T07:00:00.245Z\n"
                "2023-07-14T07:00:00Z 2023-07-14T07:00:00.245Z\n",
                "Clock synchronisation file FILE, line 3: reference time "
                "2023-07-14T07:00:00.000000Z is not after 2023-07-14T07:00:00.000000Z on line "
                "2: the synchronisations must be in increasing time order"},
        // Swapped columns of a file whose instrument clock was a day wrong: 86400 s in 16
        // days (of reference time) is 62500 ppm.
        BadFile{"instrument reference\n2023-07-14T06:00:00Z 2023-07-14T06:00:00Z\n"
                "2023-07-29T06:00:00Z 2023-07-30T06:00:00Z\n",
                "Clock synchronisation file FILE, line 3: the offset goes from 0.000000 s on "
                "line 2 to -86400.000000 s, a drift of -62500 ppm (at most 1000 ppm is "
                "plausible): are the columns in the order the column line gives, and the days "
                "and hours right?"},
        // Just over the line: 1.000001 s in 1000 s.
        BadFile{"reference instrument\n2023-07-14T06:00:00Z 2023-07-14T06:00:00Z\n"
                "2023-07-14T06:16:40Z 2023-07-14T06:16:41.000001Z\n",
                "Clock synchronisation file FILE, line 3: the offset goes from 0.000000 s on "
                "line 2 to 1.000001 s, a drift of 1000 ppm (at most 1000 ppm is plausible): are "
                "the columns in the order the column line gives, and the days and hours "
                "right?"}));

// A file that cannot be opened is reported with its full path and the system's reason, without a
// line number.
TEST(ClockSyncFile, ThatIsMissingOrHasAnOverlongLineIsRefused) {
  ScratchDir dir;
  const std::string missing = dir.File("missing.txt");
  const Result<ClockCorrection> absent = LoadClockCorrection(missing);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.message(), "Clock synchronisation file cannot be opened: " + missing +
                                  ": No such file or directory");

  // 5000 spaces and an "x" make a 5001-character second line, well over the 1024 limit.
  const Loaded overlong = Load("reference instrument\n" + std::string(5000, ' ') + "x\n");
  EXPECT_EQ(overlong.message,
            "Clock synchronisation file FILE, line 2: the line is longer than 1024 characters");
}

// A single sync gives the same offset at every time and a mean drift of zero; OffsetAt returns an
// optional, empty only when a time is outside the span.
TEST(ClockCorrection, IsConstantForOneSynchronisationAndLinearBetweenTwo) {
  const Loaded one = Load("reference instrument\n2023-07-14T06:00:00Z 2023-07-14T06:00:00.03Z\n");
  ASSERT_TRUE(one.correction.ok()) << one.message;
  const ClockCorrection& constant = one.correction.value();
  EXPECT_TRUE(constant.constant());
  EXPECT_EQ(constant.SpanText(), "all times");
  // Exact equality holds here because a constant offset does no arithmetic on the time.
  EXPECT_EQ(constant.OffsetAt(0.0), 0.03);
  EXPECT_EQ(constant.OffsetAt(4e9), 0.03);
  EXPECT_EQ(constant.MeanDriftPpm(), 0.0);

  // 0.245 s at deployment, 1.325 s ten days later (1.25 ppm), then back to 1.325 - 0.54 s
  // five days after that.
  const Loaded three = Load(
      "reference instrument\n"
      "2023-07-14T06:00:00Z 2023-07-14T06:00:00.245Z\n"
      "2023-07-24T06:00:00Z 2023-07-24T06:00:01.325Z\n"
      "2023-07-29T06:00:00Z 2023-07-29T06:00:00.785Z\n");
  ASSERT_TRUE(three.correction.ok()) << three.message;
  const ClockCorrection& linear = three.correction.value();
  const double deployed = 1689314400.0;
  const double day = 86400.0;
  // Offsets at the syncs themselves are checked to 1e-12, and interpolated ones to 1e-9, allowing
  // for rounding in the interpolation.
  EXPECT_NEAR(*linear.OffsetAt(deployed), 0.245, 1e-12);
  EXPECT_NEAR(*linear.OffsetAt(deployed + 5 * day), 0.785, 1e-9);
  EXPECT_NEAR(*linear.OffsetAt(deployed + 10 * day), 1.325, 1e-12);
  // 12.5 days is halfway between the second and third syncs: (1.325 + 0.785) / 2 = 1.055 s.
  EXPECT_NEAR(*linear.OffsetAt(deployed + 12.5 * day), 1.055, 1e-9);
  EXPECT_NEAR(*linear.OffsetAt(deployed + 15 * day), 0.785, 1e-12);
  // A millisecond before the first sync or after the last gives no offset: there is no
  // extrapolation.
  EXPECT_EQ(linear.OffsetAt(deployed - 0.001), std::nullopt);
  EXPECT_EQ(linear.OffsetAt(deployed + 15 * day + 0.001), std::nullopt);
  // NaN compares false with both ends of the span, and it also gives no offset.
  EXPECT_EQ(linear.OffsetAt(std::nan("")), std::nullopt);
  // The mean drift uses only the first and last syncs: 0.54 s over 15 days, about 0.417 ppm, not
  // the 1.25 ppm of the first ten days.
  EXPECT_NEAR(linear.MeanDriftPpm(), 0.54 / (15 * day) * 1e6, 1e-9);
  EXPECT_EQ(linear.SpanText(), "2023-07-14T06:00:00.000000Z to 2023-07-29T06:00:00.000000Z");
}

TEST(ShotClock, TakesTheYearFromTheFirstFileAndNamesAShotOutsideTheSpan) {
  const Loaded loaded = Load(
      "reference instrument\n"
      "2023-07-14T06:00:00Z 2023-07-14T06:00:00.245Z\n"
      "2023-07-24T06:00:00Z 2023-07-24T06:00:01.325Z\n");
  ASSERT_TRUE(loaded.correction.ok()) << loaded.message;
  // 195 is a day of the year; the shots' days are read on the same count, in the year of this
  // file's start.
  RecorderStartTime start{195, 5, 30, 0, 23};  // 14 Jul 23 05:30:00
  Result<ShotClock> clock =
      ShotClock::Make(loaded.correction.value(), ShotYearOriginOf(start), "OBS00001.001");
  ASSERT_TRUE(clock.ok()) << clock.message();

  ShotRecord shot;
  shot.shotNumber = 12;
  shot.shotDay = 200;  // 19 July, half way
  shot.shotHour = 6;
  shot.shotSecond = 0.0f;
  // Day 200 at 06:00 is five days into the ten-day span, halfway from 0.245 to 1.325 s, so 0.785
  // s.
  const Result<double> halfWay = clock.value().OffsetFor(shot);
  ASSERT_TRUE(halfWay.ok()) << halfWay.message();
  EXPECT_NEAR(halfWay.value(), 0.785, 1e-9);

  shot.shotDay = 195;
  shot.shotHour = 5;
  shot.shotMinute = 59;
  shot.shotSecond = 59.5f;
  // Half a second before the first sync is refused, not extrapolated; the shot's number and its
  // time to the millisecond go into the message.
  const Result<double> early = clock.value().OffsetFor(shot);
  ASSERT_FALSE(early.ok());
  // The path comes from the loaded correction, so it is the full scratch path, which outlives the
  // deleted scratch folder as a string.
  const std::string path = loaded.correction.value().path();
  EXPECT_EQ(early.message(),
            "Shot 12 at 2023-07-14T05:59:59.500Z is outside the clock "
            "synchronisations of " +
                path +
                ", which cover 2023-07-14T06:00:00.000000Z to "
                "2023-07-24T06:00:00.000000Z");

  // A shot time that is no number places the window nowhere, as without a correction.
  shot.shotSecond = std::nanf("");
  // A NaN second is passed through as a NaN offset instead of an error, so the planner treats the
  // shot as it does without a correction.
  const Result<double> nowhere = clock.value().OffsetFor(shot);
  ASSERT_TRUE(nowhere.ok());
  EXPECT_TRUE(std::isnan(nowhere.value()));

  // Without a recognised start date there is no year to put on the shots' days, so Make refuses to
  // build the clock.
  start.fileDay = -1;  // the month was not recognised
  const Result<ShotClock> noYear =
      ShotClock::Make(loaded.correction.value(), ShotYearOriginOf(start), "OBS00001.001");
  ASSERT_FALSE(noYear.ok());
  EXPECT_EQ(noYear.message(),
            "File OBS00001.001 has no recognised start date, from which the "
            "clock correction takes the year of the shots");
}

// A synchronisation a wrong year (or day) off is no drifting clock: it stops before any shot
// is cut, naming the line and the offset, unless the user allows more.
TEST(ClockSyncFile, RefusesAnOffsetNoClockReachesUnlessAllowed) {
  // message is the expected text after the path is replaced by FILE.
  struct Case {
    std::string name;
    std::string syncs;
    double limit;
    std::string message;  // "" when taken
  };
  const std::string column = "reference instrument\n";
  // The century case is 3155673600 s off, far past the default limit of 86400 s. The second case
  // shows that each sync line is checked, not just the first. An offset of exactly a day is taken,
  // so the limit is inclusive.
  const std::vector<Case> cases = {
      {"a century off", "2023-07-14T06:00:00Z 2123-07-14T06:00:00Z\n", kMaxPlausibleOffsetSeconds,
       "Clock synchronisation file FILE, line 2: the offset +3155673600.000000 s is beyond the "
       "86400 s a drifting clock can reach: is the year, the day or the time zone of one of the "
       "times wrong? (--max-clock-offset allows more)"},
      {"the second line a day and a second behind",
       "2023-07-14T06:00:00Z 2023-07-14T06:00:00.5Z\n"
       "2023-07-29T18:30:00Z 2023-07-28T18:29:59Z\n",
       kMaxPlausibleOffsetSeconds,
       "Clock synchronisation file FILE, line 3: the offset -86401.000000 s is beyond the 86400 "
       "s a drifting clock can reach: is the year, the day or the time zone of one of the times "
       "wrong? (--max-clock-offset allows more)"},
      {"a day exactly", "2023-07-14T06:00:00Z 2023-07-15T06:00:00Z\n", kMaxPlausibleOffsetSeconds,
       ""},
      {"an hour off within a limit of two", "2023-07-14T06:00:00Z 2023-07-14T07:00:00Z\n", 7200.0,
       ""},
      {"an hour off beyond a limit of a minute", "2023-07-14T06:00:00Z 2023-07-14T07:00:00Z\n",
       60.0,
       "Clock synchronisation file FILE, line 2: the offset +3600.000000 s is beyond the 60 s a "
       "drifting clock can reach: is the year, the day or the time zone of one of the times "
       "wrong? (--max-clock-offset allows more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.File("syncs.txt");
    WriteText(path, column + c.syncs);
    // The second argument replaces the default limit, as --max-clock-offset does in a run.
    const Result<ClockCorrection> loaded = LoadClockCorrection(path, c.limit);
    if (c.message.empty()) {
      EXPECT_TRUE(loaded.ok()) << loaded.message();
      continue;
    }
    ASSERT_FALSE(loaded.ok());
    std::string message = loaded.message();
    // Unlike Load, this assumes the path is in the message, which holds for every refused case in
    // the table.
    message.replace(message.find(path), path.size(), "FILE");
    EXPECT_EQ(message, c.message);
  }
}

// A file saved by a Windows editor starts with a byte-order mark and ends its lines with CR LF.
TEST(ClockSyncFile, ReadsAFileFromAWindowsEditor) {
  // The mark sits in front of "reference", so the column line is recognised only if the reader
  // skips it.
  const Loaded loaded = Load(
      "\xEF\xBB\xBFreference instrument\r\n2023-07-14T06:00:00.000Z 2023-07-14T06:00:00.2450Z\r\n");
  ASSERT_TRUE(loaded.correction.ok()) << loaded.message;
  ASSERT_EQ(loaded.correction.value().syncs().size(), 1u);
  // The instrument time proves the trailing CR was dropped and ".2450" was read, not cut off by
  // the CR.
  EXPECT_EQ(loaded.correction.value().syncs()[0].instrumentMicros, kDeployed + 245000);
}

}  // namespace
}  // namespace obscut
