// The picks' files and snapping: the CSV kept beside each SEG-Y file, RAYINVR's tx.in (its
// bytes against an expectation written by hand from the format), the lines each refuses,
// and the peak, trough and zero crossing a click snaps to.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picks/automatic_picks.h"
#include "picks/pick_csv.h"
#include "picks/pick_set.h"
#include "picks/pick_snap.h"
#include "picks/tx_in.h"

namespace obscut {
namespace {

std::vector<Pick> FourPicks() {
  return {{1, -12.345, 4.321, 0.05, 1},
          {2, -3.0, 2.5, 0.05, 1},
          {3, 5.5, 2.75, 0.075, 2},
          {4, 0.0, 1.0, 0.05, 1}};
}

TEST(PickCsv, WritesOnePickALineAndReadsThemBack) {
  const std::string text = PickCsvText(FourPicks());
  EXPECT_EQ(text,
            "shot,offset_km,time_s,uncertainty_s,phase\n"
            "1,-12.345,4.321,0.050,1\n"
            "2,-3.000,2.500,0.050,1\n"
            "3,5.500,2.750,0.075,2\n"
            "4,0.000,1.000,0.050,1\n");
  const auto read = ParsePickCsv("a.picks.csv", text);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read.value(), FourPicks());
  EXPECT_EQ(PickFilePath("/data/line1ch1.sgy"), "/data/line1ch1.picks.csv");
}

// A shot gather's traces share one shot: its picks are kept per trace, in a last column that
// is written only when a pick has a trace.
TEST(PickCsv, KeysAShotGathersPicksByTraceInALastColumn) {
  PickSet set;
  for (std::int32_t trace = 1; trace <= 3; ++trace) {
    Pick pick{3234, -2.38 + 0.01 * trace, 0.4 + 0.01 * trace, 0.05, 1};
    pick.trace = trace;
    set.Set(pick);
  }
  ASSERT_EQ(set.picks().size(), 3u);  // one shot, three picks of one phase
  ASSERT_TRUE(set.Find(3234, 1, 2));
  EXPECT_FALSE(set.Find(3234, 1));
  const std::string text = PickCsvText(set.picks());
  EXPECT_EQ(text,
            "shot,offset_km,time_s,uncertainty_s,phase,trace\n"
            "3234,-2.370,0.410,0.050,1,1\n"
            "3234,-2.360,0.420,0.050,1,2\n"
            "3234,-2.350,0.430,0.050,1,3\n");
  const auto read = ReadPickCsv("g.picks.csv", text);
  EXPECT_TRUE(read.refused.empty());
  EXPECT_TRUE(read.unknownColumns.empty());
  ASSERT_EQ(read.picks.size(), 3u);
  EXPECT_EQ(read.picks[2].trace, 3);
  EXPECT_TRUE(set.Remove(3234, 1, 2));
  EXPECT_FALSE(set.Remove(3234, 1, 2));
  // Files without the column read as before; a trace that is no place in a file is refused.
  EXPECT_EQ(ReadPickCsv("a.picks.csv", PickCsvText(FourPicks())).picks, FourPicks());
  EXPECT_EQ(ReadPickCsv("g.picks.csv",
                        "shot,offset_km,time_s,uncertainty_s,phase,trace\n"
                        "1,0,1,0.05,1,0\n")
                .refused.size(),
            1u);
}

TEST(PickCsv, KeepsTheConversionStampFirstAndReadersPassOverNoteLines) {
  const std::string stamp =
      "# made on line1ch1.sgy as written 2026-01-02T03:04:05.000000006Z, 9 bytes";
  const std::string text = PickCsvText(FourPicks(), {stamp});
  EXPECT_EQ(text.substr(0, stamp.size() + 1), stamp + "\n");
  EXPECT_EQ(text.substr(stamp.size() + 1), PickCsvText(FourPicks()));
  for (const std::string& noted :
       {text, "# a note\n" + text, "# a note\r\n" + PickCsvText(FourPicks()) + "# the end\n"}) {
    const auto read = ParsePickCsv("a.picks.csv", noted);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value(), FourPicks());
  }
  // The header is taken first only, after the notes; later it is a bad line.
  const auto late =
      ParsePickCsv("a.picks.csv", "1,2,3,0.1,1\nshot,offset_km,time_s,uncertainty_s,phase\n");
  EXPECT_FALSE(late.ok());
}

TEST(PickCsv, NamesTheFirstBadLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"shot,offset_km,time_s,uncertainty_s,phase\n1,2,3,0.1,1\n1,2,x,0.05,1\n",
       "p.csv, line 3: \"1,2,x,0.05,1\" is not a pick (shot,offset_km,time_s,uncertainty_s,"
       "phase)."},
      {"1,2,3,0.1\n",
       "p.csv, line 1: \"1,2,3,0.1\" is not a pick (shot,offset_km,time_s,uncertainty_s,"
       "phase)."},
      {"\n1,2,3,-0.1,1\r\n",
       "p.csv, line 2: \"1,2,3,-0.1,1\" is not a pick (shot,offset_km,time_s,uncertainty_s,"
       "phase)."},
      {"99999999999,2,3,0.1,1\n",
       "p.csv, line 1: \"99999999999,2,3,0.1,1\" is not a pick (shot,offset_km,time_s,"
       "uncertainty_s,phase)."},
  };
  for (const Case& c : cases) {
    const auto read = ParsePickCsv("p.csv", c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.message(), c.message);
  }
}

// Written by hand from the format: the station at 80 km; its left block (negative offsets)
// headed by -1, picks outward from the station at x = 80 + offset; its right block headed
// by 1; 3f10.3,i10 on every line; the closing line with code -1.
constexpr char kExpectedTxIn[] =
    "    80.000    -1.000     0.000         0\n"
    "    77.000     2.500     0.050         1\n"
    "    67.655     4.321     0.050         1\n"
    "    80.000     1.000     0.000         0\n"
    "    80.000     1.000     0.050         1\n"
    "    85.500     2.750     0.075         2\n"
    "     0.000     0.000     0.000        -1\n";

// Automatic picks and their quality: three more columns only when a file holds one, so a
// file of hand picks keeps its bytes and readers that know the five columns still read it.
TEST(PickCsv, KeepsAutomaticPicksAndTheirQualityInExtraColumns) {
  std::vector<Pick> picks = FourPicks();
  picks[1].automatic = true;
  picks[1].snr = 7.214;
  picks[1].correlation = 0.9312;
  const std::string text = PickCsvText(picks);
  EXPECT_EQ(text,
            "shot,offset_km,time_s,uncertainty_s,phase,source,snr,correlation\n"
            "1,-12.345,4.321,0.050,1,hand,,\n"
            "2,-3.000,2.500,0.050,1,auto,7.21,0.931\n"
            "3,5.500,2.750,0.075,2,hand,,\n"
            "4,0.000,1.000,0.050,1,hand,,\n");
  const PickCsvRead read = ReadPickCsv("a.picks.csv", text);
  ASSERT_TRUE(read.refused.empty()) << read.refused.front();
  EXPECT_TRUE(read.unknownColumns.empty());
  std::vector<Pick> expected = picks;
  expected[1].snr = 7.21;
  expected[1].correlation = 0.931;
  EXPECT_EQ(read.picks, expected);

  // An accepted automatic pick is a hand pick that keeps its quality; the file keeps the
  // columns for it (a file of hand picks without measures is written as before).
  picks[1].automatic = false;
  const std::string accepted = PickCsvText(picks);
  EXPECT_NE(accepted.find("2,-3.000,2.500,0.050,1,hand,7.21,0.931\n"), std::string::npos)
      << accepted;
  expected[1].automatic = false;
  EXPECT_EQ(ReadPickCsv("a.picks.csv", accepted).picks, expected);

  // A reader of five columns found by name (as every earlier version reads): the same
  // times; an older file of five columns reads as hand picks.
  std::string fiveColumns;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    std::size_t comma = 0;
    for (int k = 0; k < 5 && comma != std::string::npos; ++k) {
      comma = line.find(',', comma + (k == 0 ? 0 : 1));
    }
    fiveColumns += line.substr(0, comma) + "\n";
    at = end + 1;
  }
  const auto old = ParsePickCsv("old.picks.csv", fiveColumns);
  ASSERT_TRUE(old.ok()) << old.message();
  for (std::size_t i = 0; i < old.value().size(); ++i) {
    EXPECT_FALSE(old.value()[i].automatic);
    EXPECT_EQ(old.value()[i].timeSeconds, picks[i].timeSeconds);
  }
}

TEST(PickCsv, ReadsTheSourceColumnsInAnyOrderAndRefusesBadOnes) {
  const std::string header = "correlation,source,shot,offset_km,time_s,uncertainty_s,phase,snr\n";
  const auto read = ParsePickCsv("a.picks.csv", header + "0.8,auto,7,1.0,2.0,0.01,4,3.5\n" +
                                                    ",hand,8,1.5,2.5,0.01,4,\n" +
                                                    "0.9,hand,9,2.0,3.0,0.01,4,5\n");
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read.value().size(), 3u);
  EXPECT_TRUE(read.value()[0].automatic);
  EXPECT_EQ(read.value()[0].snr, 3.5);
  EXPECT_EQ(read.value()[0].correlation, 0.8);
  EXPECT_FALSE(read.value()[1].automatic);
  // An accepted automatic pick: a hand pick that keeps its quality.
  EXPECT_FALSE(read.value()[2].automatic);
  EXPECT_EQ(read.value()[2].snr, 5.0);
  EXPECT_EQ(read.value()[2].correlation, 0.9);
  for (const std::string line : {"0.8,robot,7,1.0,2.0,0.01,4,3.5", "x,auto,7,1.0,2.0,0.01,4,3",
                                 "0.8,auto,7,1.0,2.0,0.01,4,nan"}) {
    const auto bad = ParsePickCsv("a.picks.csv", header + line + "\n");
    ASSERT_FALSE(bad.ok()) << line;
    EXPECT_NE(bad.message().find("a.picks.csv, line 2"), std::string::npos) << bad.message();
  }
}

// A re-run of the picker replaces its own earlier picks of the phase, never a hand pick.
TEST(AutomaticPicks, ReplaceOnlyEarlierAutomaticPicksOfThePhase) {
  PickSet set;
  set.Set({1, 0.0, 2.0, 0.01, 4});                  // hand, Pw
  set.Set({2, 0.5, 2.1, 0.01, 4, true, 5.0, 0.9});  // earlier automatic, Pw
  set.Set({3, 1.0, 2.2, 0.01, 4, true, 5.0, 0.9});  // earlier automatic, Pw
  set.Set({3, 1.0, 4.0, 0.05, 1, true, 5.0, 0.9});  // automatic, another phase
  const std::vector<Pick> fresh = {{1, 0.0, 2.05, 0.01, 4, true, 6.0, 0.95},
                                   {2, 0.5, 2.12, 0.01, 4, true, 6.0, 0.95},
                                   {4, 1.5, 2.3, 0.01, 4, false, 6.0, 0.95}};
  const AutomaticPickMerge merge = MergeAutomaticPicks(set, 4, fresh);
  EXPECT_EQ(merge.filed, 2u);
  EXPECT_EQ(merge.handKept, 1u);
  EXPECT_EQ(merge.withdrawn, 1u);  // shot 3's: not picked again
  EXPECT_EQ(set.Find(1, 4)->timeSeconds, 2.0);
  EXPECT_FALSE(set.Find(1, 4)->automatic);
  EXPECT_EQ(set.Find(2, 4)->timeSeconds, 2.12);
  EXPECT_FALSE(set.Find(3, 4).has_value());
  EXPECT_TRUE(set.Find(4, 4)->automatic);
  EXPECT_EQ(set.Find(3, 1)->timeSeconds, 4.0);
}

TEST(TxIn, WritesTheLeftAndRightBlocksInFixedColumns) {
  EXPECT_EQ(TxInText({{80.0, FourPicks()}}), kExpectedTxIn);
  // Without picks only the closing line.
  EXPECT_EQ(TxInText({{80.0, {}}}), "     0.000     0.000     0.000        -1\n");
}

TEST(TxIn, ReadsWhatItWritesAndNumbersRunTogether) {
  // A second station whose x fills its column to the edge.
  const std::string text = std::string(kExpectedTxIn, sizeof(kExpectedTxIn) - 1 - 41) +
                           "123456.500    -1.000     0.000         0\n"
                           "123452.250234567.125     0.100         3\n"
                           "     0.000     0.000     0.000        -1\n";
  const auto read = ParseTxIn("tx.in", text);
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read.value().size(), 2u);
  const StationPicks& first = read.value()[0];
  EXPECT_DOUBLE_EQ(first.positionKm, 80.0);
  ASSERT_EQ(first.picks.size(), 4u);
  const double offsets[] = {-3.0, -12.345, 0.0, 5.5};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(first.picks[i].offsetKm, offsets[i], 1e-9) << i;
  }
  EXPECT_DOUBLE_EQ(first.picks[3].timeSeconds, 2.75);
  EXPECT_DOUBLE_EQ(first.picks[3].uncertainty, 0.075);
  EXPECT_EQ(first.picks[3].phase, 2);
  ASSERT_EQ(read.value()[1].picks.size(), 1u);
  EXPECT_NEAR(read.value()[1].picks[0].offsetKm, -4.25, 1e-9);
  EXPECT_DOUBLE_EQ(read.value()[1].picks[0].timeSeconds, 234567.125);
}

TEST(TxIn, NamesTheBadLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"    80.000    -1.000     0.000         0\n  abc\n",
       "tx.in, line 2: \"  abc\" is not four numbers X T U CODE."},
      {"    80.000     0.500     0.000         0\n",
       "tx.in, line 1: \"    80.000     0.500     0.000         0\" heads a block but its second "
       "number is not -1 or 1."},
      {"\n    77.000     2.500     0.050         1\n",
       "tx.in, line 2: \"    77.000     2.500     0.050         1\" is a pick before the first "
       "station line."},
      {"    80.000    -1.000     0.000         0\n",
       "tx.in ends without its closing line (code -1)."},
  };
  for (const Case& c : cases) {
    const auto read = ParseTxIn("tx.in", c.text);
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.message(), c.message);
  }
}

TEST(SnapTime, FindsTheNearestPeakTroughOrZeroCrossingWithinTheWindow) {
  // Samples 0.1 s apart: peaks at 0.2 and 0.8 s, a trough at 0.5 s, zero crossings at 0,
  // 0.35, 0.65 and 1.0 s.
  const std::vector<double> values = {0, 0.5, 1, 0.5, -0.5, -1, -0.5, 0.5, 2, 0.5, 0};
  struct Case {
    double time;
    double window;
    SnapTo what;
    std::optional<double> snapped;
  };
  const Case cases[] = {
      {0.3, 0.25, SnapTo::kPeak, 0.2},
      {0.7, 0.25, SnapTo::kPeak, 0.8},
      {0.5, 0.05, SnapTo::kPeak, std::nullopt},
      {0.45, 0.2, SnapTo::kTrough, 0.5},
      {0.45, 0.2, SnapTo::kZeroCrossing, 0.35},
      {0.6, 0.1, SnapTo::kZeroCrossing, 0.65},
      {0.45, 0.2, SnapTo::kNothing, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const auto snapped = SnapTime(values, 0.0, 0.1, c.time, c.window, c.what);
    ASSERT_EQ(snapped.has_value(), c.snapped.has_value());
    if (snapped) {
      EXPECT_NEAR(*snapped, *c.snapped, 1e-12);
    }
  }
}

TEST(TxInFile, SitsBesideTheSectionOnePerStation) {
  const std::pair<std::string, std::string> cases[] = {
      {"out/P1/OBS07/P1_OBS07ch3.sgy", "out/P1/OBS07/P1_OBS07.tx.in"},
      {"line1ch1.sgy", "line1.tx.in"},
      {"/data/section.sgy", "/data/section.tx.in"},
      {"march.sgy", "march.tx.in"},  // "ch" without a channel number stays
      {"ch1.sgy", "ch1.tx.in"},      // nothing but the channel: kept
  };
  for (const auto& [segy, txIn] : cases) {
    EXPECT_EQ(TxInFilePath(segy), txIn) << segy;
  }
}

}  // namespace
}  // namespace obscut
