// The modelling programs' pick files for a line of two stations with picks on both sides:
// each whole file against one written by hand from the formats, and what the writers refuse.
#include "geometry/model_exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace obscut {
namespace {

// Given out of profile order: OBS02 at 20 km, then OBS01 at 5 km with a static shift of
// 0.1 s. Picks out of order, a pick without uncertainty, the water wave, a reflection.
std::vector<ExportStation> TwoStations() {
  // OBS02's values are its name, model x 20 km, a second value 0.1 that FAST prints as the second
  // column of its station line, depth 3 km (the 3.000 in its tomo2d s line) and a static shift of
  // 0.
  ExportStation obs02{"OBS02", 20.0, 0.1, 3.0, 0.0, {}};
  // Each pick gives shot x, a second value that FAST prints in its second column, time,
  // uncertainty, phase, code and kind. With OBS02 at 20 km, the shots at 17.5, 14 and 19 lie on
  // its left and those at 25.25 and 20.4 on its right.
  obs02.picks = {
      {17.5, 0.02, 1.95, 0.05, "Pg", 1, PhaseKind::kRefraction},
      {25.25, 0.0, 2.5, 0.05, "Pg", 1, PhaseKind::kRefraction},
      {14.0, 0.0, 4.1, 0.1, "PmP", 2, PhaseKind::kReflection},
      {20.4, 0.0, 2.01, 0.02, "Pw", 9, PhaseKind::kWater},
      {19.0, 0.0, 1.75, 0.0, "Pg", 1, PhaseKind::kRefraction},
  };
  // OBS01's 0.1 s static shift is added to each of its times in every file: 1.0, 1.1 and 6.0 come
  // out as 1.100, 1.200 and 6.100.
  ExportStation obs01{"OBS01", 5.0, 0.0, 2.5, 0.1, {}};
  obs01.picks = {
      {8.0, 0.0, 1.0, 0.05, "Pg", 1, PhaseKind::kRefraction},
      {2.0, 0.0, 1.1, 0.05, "Pg", 1, PhaseKind::kRefraction},
      {30.0, 0.0, 6.0, 0.1, "Pn", 3, PhaseKind::kRefraction},
  };
  // OBS02 is returned first, so the writers' ordering by model x is what puts OBS01 first in each
  // file.
  return {obs02, obs01};
}

// Per station the tx.in has a line of its x with -1 and then its left picks nearest first (19,
// 17.5, 14 for OBS02). That is followed by a line with 1 and then its right picks nearest first.
// One closing line with code -1 ends the file.
TEST(ModelExports, WritesRayinvrTxIn) {
  ExportOptions all;
  const auto text = ExportTxIn(TwoStations(), all);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_EQ(text.value(),
            "     5.000    -1.000     0.000         0\n"
            "     2.000     1.200     0.050         1\n"
            "     5.000     1.000     0.000         0\n"
            "     8.000     1.100     0.050         1\n"
            "    30.000     6.100     0.100         3\n"
            "    20.000    -1.000     0.000         0\n"
            "    19.000     1.750     0.000         1\n"
            "    17.500     1.950     0.050         1\n"
            "    14.000     4.100     0.100         2\n"
            "    20.000     1.000     0.000         0\n"
            "    20.400     2.010     0.020         9\n"
            "    25.250     2.500     0.050         1\n"
            "     0.000     0.000     0.000        -1\n");

  // Chosen phases with their codes mapped: OBS01 keeps its Pn on the right, OBS02 its PmP on
  // the left.
  ExportOptions chosen;
  // With only Pn and PmP kept, OBS01 has nothing on its left and OBS02 nothing on its right, so
  // those sides get no station line.
  chosen.phases = {"Pn", "PmP"};
  // The map replaces the picks' own codes, 3 and 2, with 4 and 7.
  chosen.codes = {{"Pn", 4}, {"PmP", 7}};
  const auto mapped = ExportTxIn(TwoStations(), chosen);
  ASSERT_TRUE(mapped.ok()) << mapped.message();
  EXPECT_EQ(mapped.value(),
            "     5.000     1.000     0.000         0\n"
            "    30.000     6.100     0.100         4\n"
            "    20.000    -1.000     0.000         0\n"
            "    14.000     4.100     0.100         7\n"
            "     0.000     0.000     0.000        -1\n");
}

// tomo2d gives a source count, then per station an s line of x, depth and pick count. Its r lines
// hold shot x, gun depth, 1 for a reflection and 0 otherwise, time and uncertainty, ascending by
// shot x. The 19 km pick's zero uncertainty becomes 0.001.
TEST(ModelExports, WritesTomo2d) {
  ExportOptions options;
  options.gunDepthKm = 0.008;
  const auto text = ExportTomo2d(TwoStations(), options);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_EQ(text.value(),
            "2\n"
            "s 5.000 2.500 3\n"
            "r 2.000 0.008 0 1.200 0.050\n"
            "r 8.000 0.008 0 1.100 0.050\n"
            "r 30.000 0.008 0 6.100 0.100\n"
            "s 20.000 3.000 5\n"
            "r 14.000 0.008 1 4.100 0.100\n"
            "r 17.500 0.008 0 1.950 0.050\n"
            "r 19.000 0.008 0 1.750 0.001\n"
            "r 20.400 0.008 0 2.010 0.020\n"
            "r 25.250 0.008 0 2.500 0.050\n");
  // A station left with no pick is not a source.
  options.phases = {"PmP"};
  // With only PmP kept, OBS01 has no pick, so the count drops to 1 and OBS01 gets no s line.
  const auto reflections = ExportTomo2d(TwoStations(), options);
  ASSERT_TRUE(reflections.ok()) << reflections.message();
  EXPECT_EQ(reflections.value(), "1\ns 20.000 3.000 1\nr 14.000 0.008 1 4.100 0.100\n");
}

// FAST with Pg only gives a station line of x, the second value, depth, two zeros and -1. Its
// picks follow ascending by shot x, and a zero uncertainty stays 0.000 here.
TEST(ModelExports, WritesFast) {
  ExportOptions options;
  options.phases = {"Pg"};
  options.gunDepthKm = 0.008;
  const auto text = ExportFast(TwoStations(), options);
  ASSERT_TRUE(text.ok()) << text.message();
  EXPECT_EQ(text.value(),
            "     5.000     0.000     2.500     0.000     0.000        -1\n"
            "     2.000     0.000     0.008     1.200     0.050         1\n"
            "     8.000     0.000     0.008     1.100     0.050         1\n"
            "    20.000     0.100     3.000     0.000     0.000        -1\n"
            "    17.500     0.020     0.008     1.950     0.050         1\n"
            "    19.000     0.000     0.008     1.750     0.000         1\n"
            "    25.250     0.000     0.008     2.500     0.050         1\n");
}

TEST(ModelExports, RefusesWhatTheFilesCannotHold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<ExportStation> badTime = TwoStations();
  // Index 1 is OBS01 in the unsorted list, and its pick 2 is the Pn at 30 km, hence the message
  // names OBS01 and Pn.
  badTime[1].picks[2].timeS = nan;
  std::vector<ExportStation> badStation = TwoStations();
  badStation[0].modelXKm = nan;
  // Numbers wider than the 10 columns: printed whole they made lines of 300 characters.
  std::vector<ExportStation> hugeTime = TwoStations();
  hugeTime[1].picks[2].timeS = 1e308;
  std::vector<ExportStation> wideShot = TwoStations();
  // This is OBS02's Pg at 17.5 km. -100000 is below -99999.999, the smallest value a 10-character
  // column with 3 decimals holds once the minus sign takes one character.
  wideShot[0].picks[0].shotXKm = -100000.0;
  std::vector<ExportStation> wideStation = TwoStations();
  wideStation[0].modelXKm = 1000000.0;
  std::vector<ExportStation> aboveTheSea = TwoStations();
  aboveTheSea[1].depthKm = -0.012;
  // Named, not `{}` in the table: GCC 12 at -O3 takes the braced map for uninitialised.
  const ExportOptions every;
  ExportOptions none;
  none.phases = {"Sg"};
  ExportOptions waterAsZero;
  waterAsZero.codes = {{"Pw", 0}};

  struct Case {
    const char* name;
    std::vector<ExportStation> stations;
    ExportOptions options;
    std::string message;
  };
  // Each case expects the same refusal message from all three writers.
  const Case cases[] = {
      {"no picks at all", {}, every, "There are no picks to export."},
      {"no picks of the chosen phases", TwoStations(), none,
       "There are no picks of the chosen phases to export."},
      {"a time that is not a number", badTime, every,
       "Station OBS01 has a Pn pick whose position, time or uncertainty is not a number."},
      {"a station without a place", badStation, every,
       "Station OBS02 has a position, depth or static shift that is not a number."},
      {"a time of 1e308", hugeTime, every,
       "Station OBS01, a Pn pick: its time (with the station's static shift) of 1e+308 s does "
       "not fit a column of the model files (10 characters with 3 decimals: -99999.999 to "
       "999999.999)."},
      {"a shot beyond the columns", wideShot, every,
       "Station OBS02, a Pg pick: its shot's model x of -100000 km does not fit a column of the "
       "model files (10 characters with 3 decimals: -99999.999 to 999999.999)."},
      {"a station beyond the columns", wideStation, every,
       "Station OBS02: its model x of 1e+06 km does not fit a column of the model files (10 "
       "characters with 3 decimals: -99999.999 to 999999.999)."},
      {"a station above the sea surface", aboveTheSea, every,
       "Station OBS01 has a depth of -12.0 m, above the sea surface: a station's depth is 0 or "
       "more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& result :
         {ExportTxIn(c.stations, c.options), ExportTomo2d(c.stations, c.options),
          ExportFast(c.stations, c.options)}) {
      // ASSERT ends the whole test at the first writer that accepts, so later cases then go
      // unchecked.
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.message(), c.message);
    }
  }
  // tx.in marks station lines with code 0 and its end with -1, so a pick cannot have them.
  const auto zero = ExportTxIn(TwoStations(), waterAsZero);
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.message(),
            "Station OBS02 has a pick with code 0; tx.in needs codes of 1 or more (0 and -1 "
            "mark its station and closing lines): map the phase to another code.");
  // tomo2d's r lines carry no code column, as the expected text above shows, and the same mapping
  // is accepted there.
  EXPECT_TRUE(ExportTomo2d(TwoStations(), waterAsZero).ok());
}

}  // namespace
}  // namespace obscut
