// The survey's geometry: profiles, drop positions and phases in the survey file, the exports
// of a two-station line (whole files against expectations written by hand from the formats),
// and the relocation of a drifted station from its water-wave picks in the job folders.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/string_printf.h"
#include "geometry/synthetic_water_picks.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"
#include "survey/export_command.h"
#include "survey/job_folder.h"
#include "survey/positions_file.h"
#include "survey/relocate_command.h"
#include "survey/station_picks.h"
#include "survey/survey_command.h"
#include "survey/survey_file.h"

namespace obscut {
namespace {

using testing::ScratchDir;

// The text at `path`, its folders made first.
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testing::WriteText(path, text);
}

struct ShotLine {
  int number;
  double y;
  double x;
  double range;
  double depth;
};

// A shot table: seven header lines (the station on the second), then one line a shot.
std::string ShotTableText(double stationY, double stationX, const std::vector<ShotLine>& shots) {
  std::string text =
      StringPrintf("shots\n%.4f %.4f\n1 2 3 4\n0.5\n1\n2\nnumber day time\n", stationY, stationX);
  for (const ShotLine& shot : shots) {
    text += StringPrintf("%d 100 10 30 %d.000 %.4f %.4f %.4f %.1f\n", shot.number, shot.number % 60,
                         shot.y, shot.x, shot.range, shot.depth);
  }
  return text;
}

// Two stations on line P1, which runs along x: A at the shot table's place (0, 20) km, B at
// its drop place (0.2, 40.25) km, 2500 m deep, with a static shift of 0.1 s.
class TwoStationLine : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* station : {"A", "B"}) {
      WriteText(dir_.File(std::string("raw/") + station + "/OBS00001.001"), "recording");
    }
    const std::vector<ShotLine> shots = {{101, 0.0, 17.5, -2.5, 2900.0},
                                         {102, 0.0, 22.0, 2.0, 3000.0},
                                         {103, 0.5, 38.0, 18.0, 2600.0},
                                         {104, 0.0, 43.25, 23.25, 2400.0}};
    WriteText(dir_.File("shots/A.txt"), ShotTableText(0.0, 20.0, shots));
    WriteText(dir_.File("shots/B.txt"), ShotTableText(0.0, 40.0, shots));
    Picks("A", 1, "101,-2.500,1.950,0.050,1\n102,2.000,1.500,0.050,1\n102,2.000,3.000,0.075,2\n");
    // The same shot and phase on a second channel: the first channel's pick counts.
    Picks("A", 2, "101,-2.500,9.000,0.050,1\n");
    Picks("B", 1, "103,-2.000,2.000,0.050,1\n104,3.250,2.500,0.075,3\n999,9.000,5.000,0.050,1\n");
  }

  void Picks(const std::string& station, int channel, const std::string& rows) {
    WriteText(dir_.File("out/P1/" + station + "/P1_" + station + "ch" + std::to_string(channel) +
                        ".picks.csv"),
              "# picked by hand\nshot,offset_km,time_s,uncertainty_s,phase\n" + rows);
  }

  Survey Read(const std::string& lineExtra = "profile = [[0, 0], [0, 100]]\n") {
    const std::string path = dir_.File("survey.toml");
    WriteText(path,
              "[survey]\noutput = \"out\"\ngun_depth_m = 10\n"
              "[[station]]\nname = \"A\"\nrecorder_files = \"raw/A/*.001\"\n"
              "[[station]]\nname = \"B\"\nrecorder_files = \"raw/B/*.001\"\n"
              "drop = { y_km = 0.2, x_km = 40.25, depth_m = 2500 }\nstatic_s = 0.1\n"
              "[[line]]\nname = \"P1\"\nshot_table = \"shots/{station}.txt\"\n" +
                  lineExtra);
    auto survey = ReadSurveyFile(path);
    EXPECT_TRUE(survey.ok()) << survey.message();
    return survey.value();
  }

  std::string Export(const Survey& survey, ExportFormat format, std::vector<std::string>& warnings,
                     std::vector<std::string> phases = {}, std::map<std::string, int> codes = {}) {
    ExportCommandOptions options;
    options.format = format;
    options.phases = std::move(phases);
    options.codes = std::move(codes);
    auto text = ExportLineText(survey, options, warnings);
    EXPECT_TRUE(text.ok()) << text.message();
    return text.ok() ? text.value() : std::string();
  }

  ScratchDir dir_;
};

TEST_F(TwoStationLine, ExportsEachFormatWhole) {
  const Survey survey = Read();
  std::vector<std::string> warnings;
  EXPECT_EQ(Export(survey, ExportFormat::kTxIn, warnings),
            "    20.000    -1.000     0.000         0\n"
            "    17.500     1.950     0.050         1\n"
            "    20.000     1.000     0.000         0\n"
            "    22.000     1.500     0.050         1\n"
            "    22.000     3.000     0.075         2\n"
            "    40.250    -1.000     0.000         0\n"
            "    38.000     2.100     0.050         1\n"
            "    40.250     1.000     0.000         0\n"
            "    43.250     2.600     0.075         3\n"
            "     0.000     0.000     0.000        -1\n");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("P1/A: "), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("lower channel"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("1 picks name shots that are not in"), std::string::npos)
      << warnings[1];

  // A at the depth of its nearest shot (102); PmP a reflection; the shots 10 m deep.
  EXPECT_EQ(Export(survey, ExportFormat::kTomo2d, warnings),
            "2\n"
            "s 20.000 3.000 3\n"
            "r 17.500 0.010 0 1.950 0.050\n"
            "r 22.000 0.010 0 1.500 0.050\n"
            "r 22.000 0.010 1 3.000 0.075\n"
            "s 40.250 2.500 2\n"
            "r 38.000 0.010 0 2.100 0.050\n"
            "r 43.250 0.010 0 2.600 0.075\n");

  // B and shot 103 lie off the profile, to its left (y north of an eastward line).
  EXPECT_EQ(Export(survey, ExportFormat::kFast, warnings),
            "    20.000     0.000     3.000     0.000     0.000        -1\n"
            "    17.500     0.000     0.010     1.950     0.050         1\n"
            "    22.000     0.000     0.010     1.500     0.050         1\n"
            "    22.000     0.000     0.010     3.000     0.075         1\n"
            "    40.250    -0.200     2.500     0.000     0.000        -1\n"
            "    38.000    -0.500     0.010     2.100     0.050         1\n"
            "    43.250     0.000     0.010     2.600     0.075         1\n");
}

TEST_F(TwoStationLine, ExportsChosenPhasesWithMappedCodesAtRelocatedPlaces) {
  const Survey survey = Read();
  // A relocated 300 m along the line: its station lines move, its shots stay.
  WriteText(dir_.File("out/positions.csv"),
            PositionsHeader() +
                "\nA,0.0000,20.3000,3050.0,1.5000,0.0000,5.0,5.0,8.0,3.00,40,1,"
                "300.0,90.0\n");
  std::vector<std::string> warnings;
  EXPECT_EQ(Export(survey, ExportFormat::kTxIn, warnings, {"Pg", "3"}, {{"Pg", 5}}),
            "    20.300    -1.000     0.000         0\n"
            "    17.500     1.950     0.050         5\n"
            "    20.300     1.000     0.000         0\n"
            "    22.000     1.500     0.050         5\n"
            "    40.250    -1.000     0.000         0\n"
            "    38.000     2.100     0.050         5\n"
            "    40.250     1.000     0.000         0\n"
            "    43.250     2.600     0.075         3\n"
            "     0.000     0.000     0.000        -1\n");
}

TEST_F(TwoStationLine, RefusesWhatItCannotPlace) {
  std::vector<std::string> warnings;
  ExportCommandOptions options;
  auto noProfile = ExportLineText(Read(""), options, warnings);
  ASSERT_FALSE(noProfile.ok());
  EXPECT_NE(noProfile.message().find("line P1 has no profile"), std::string::npos);

  options.phases = {"Sg"};
  auto unknown = ExportLineText(Read(), options, warnings);
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.message().find("no phase Sg"), std::string::npos) << unknown.message();

  options.phases = {"Pw"};
  auto none = ExportLineText(Read(), options, warnings);
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.message().find("no picks of the chosen phases"), std::string::npos);
}

// A station of more than four channels (a miniSEED station's, say) has picks files beyond
// ch4; every one is read, a lower channel's pick first, whatever the number's digits.
TEST_F(TwoStationLine, ReadsThePicksOfEveryChannelByItsNumber) {
  Picks("B", 12, "104,3.250,2.700,0.075,3\n103,-2.000,2.300,0.050,4\n");
  Picks("B", 6, "104,3.250,2.600,0.075,3\n");
  // Not the picks of a channel: no number, or one with a leading zero.
  WriteText(dir_.File("out/P1/B/P1_Bch.picks.csv"), "shot,offset_km,time_s\n103,0,9\n");
  WriteText(dir_.File("out/P1/B/P1_Bch07.picks.csv"), "shot,offset_km,time_s\n103,0,9\n");
  const Survey survey = Read();
  const SurveyJob* b = nullptr;
  for (const SurveyJob& job : survey.jobs) {
    if (job.station == "B") {
      b = &job;
    }
  }
  ASSERT_NE(b, nullptr);
  const auto read = ReadJobPicks(survey, *b);
  ASSERT_TRUE(read.ok()) << read.message();
  const std::string folder = dir_.File("out/P1/B/");
  EXPECT_EQ(read.value().files,
            (std::vector<std::string>{folder + "P1_Bch1.picks.csv", folder + "P1_Bch6.picks.csv",
                                      folder + "P1_Bch12.picks.csv"}));
  std::map<std::pair<int, int>, double> times;
  for (const Pick& pick : read.value().picks) {
    times[{pick.shot, pick.phase}] = pick.timeSeconds;
  }
  EXPECT_EQ(times, (std::map<std::pair<int, int>, double>{
                       {{103, 1}, 2.0}, {{103, 4}, 2.3}, {{104, 3}, 2.5}, {{999, 1}, 5.0}}));
  ASSERT_EQ(read.value().warnings.size(), 2u);
  EXPECT_NE(
      read.value().warnings[0].find("P1_Bch6.picks.csv: shot 104 phase 3 is picked on a lower"),
      std::string::npos)
      << read.value().warnings[0];
  EXPECT_NE(read.value().warnings[1].find("P1_Bch12.picks.csv: shot 104 phase 3"),
            std::string::npos)
      << read.value().warnings[1];
}

// Regression: a shot and phase picked twice in one file was said to be "picked on a lower
// channel too", which sent the user to the wrong file. Each repeat is named for what it is.
TEST_F(TwoStationLine, NamesAPickRepeatedInOneFileApartFromOneOnALowerChannel) {
  Picks("B", 1, "103,-2.000,2.000,0.050,1\n103,-2.000,2.100,0.050,1\n");
  Picks("B", 2, "103,-2.000,2.300,0.050,1\n");
  const Survey survey = Read();
  const auto b = std::find_if(survey.jobs.begin(), survey.jobs.end(),
                              [](const SurveyJob& job) { return job.station == "B"; });
  ASSERT_NE(b, survey.jobs.end());
  const auto read = ReadJobPicks(survey, *b);
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read.value().picks.size(), 1u);
  EXPECT_EQ(read.value().picks[0].timeSeconds, 2.0);
  const std::string folder = dir_.File("out/P1/B/");
  EXPECT_EQ(read.value().warnings,
            (std::vector<std::string>{
                folder + "P1_Bch1.picks.csv: shot 103 phase 1 is picked twice in this file; the "
                         "first pick is used",
                folder + "P1_Bch2.picks.csv: shot 103 phase 1 is picked on a lower channel too; "
                         "that pick is used"}));
}

// The survey file's geometry keys, and each one's faults named with the place.
TEST(SurveyFileGeometry, ReadsProfilesDropsAndPhasesAndRefusesBadOnes) {
  ScratchDir dir;
  WriteText(dir.File("raw/A/OBS00001.001"), "recording");
  WriteText(dir.File("shots/A.txt"), ShotTableText(0.0, 20.0, {{1, 0.0, 1.0, 1.0, 3000.0}}));
  const auto read = [&](const std::string& survey, const std::string& station,
                        const std::string& line, const std::string& phases) {
    WriteText(dir.File("s.toml"), "[survey]\noutput = \"out\"\n" + survey +
                                      "[[station]]\nname = \"A\"\nrecorder_files = "
                                      "\"raw/A/*.001\"\n" +
                                      station +
                                      "[[line]]\nname = \"P1\"\nshot_table = "
                                      "\"shots/{station}.txt\"\n" +
                                      line + phases);
    return ReadSurveyFile(dir.File("s.toml"));
  };
  const auto good = read("gun_depth_m = 7.5\n",
                         "drop = { y_km = 1, x_km = 2.5, depth_m = 3100 }\nstatic_s = -0.05\n",
                         "profile = [[0, 0], [3, 4]]\n",
                         "[[phase]]\nname = \"Pw\"\ncode = 9\n"
                         "[[phase]]\nname = \"Sg\"\ncode = 7\nkind = \"refraction\"\n"
                         "uncertainty_s = 0.1\ncolour = \"#aabbcc\"\n");
  ASSERT_TRUE(good.ok()) << good.message();
  const Survey& survey = good.value();
  EXPECT_DOUBLE_EQ(survey.gunDepthM, 7.5);
  ASSERT_TRUE(survey.stations[0].drop.has_value());
  EXPECT_DOUBLE_EQ(survey.stations[0].drop->place.xKm, 2.5);
  EXPECT_DOUBLE_EQ(survey.stations[0].drop->depthM, 3100.0);
  EXPECT_DOUBLE_EQ(survey.stations[0].staticS, -0.05);
  ASSERT_TRUE(survey.lines[0].profile.has_value());
  EXPECT_DOUBLE_EQ(survey.lines[0].profile->Place({3.0, 4.0}).modelXKm, 5.0);
  ASSERT_NE(survey.phase("Pw"), nullptr);
  EXPECT_EQ(survey.phase("Pw")->code, 9);  // the preset, its code changed
  EXPECT_EQ(survey.phase("Pw")->kind, PhaseKind::kWater);
  ASSERT_NE(survey.phase("7"), nullptr);
  EXPECT_EQ(survey.phase("7")->name, "Sg");
  EXPECT_EQ(survey.phase("PmP")->kind, PhaseKind::kReflection);
  EXPECT_EQ(survey.phases.size(), 5u);

  struct Case {
    std::string survey, station, line, phases, expected;
  };
  const std::vector<Case> cases = {
      {"", "", "profile = [[0, 0]]\n", "", ":9:11: profile in [[line]] P1 must be two points"},
      {"", "", "profile = [[0, 0], [0, \"x\"]]\n", "", ":9:24: profile in [[line]] P1 must be"},
      {"", "", "profile = [[1, 1], [1, 1.0001]]\n", "", "less than a metre"},
      {"", "drop = { y_km = 1, x_km = 2 }\n", "", "", "drop of [[station]] A has no depth_m"},
      {"", "drop = { y_km = 1, x_km = 2, depth_m = -5 }\n", "", "", "not from 0 to 11000"},
      {"", "drop = { y = 1 }\n", "", "", "unknown key 'y' in drop of [[station]] A"},
      {"gun_depth_m = \"deep\"\n", "", "", "", "gun_depth_m in [survey] must be a number"},
      {"", "", "", "[[phase]]\nname = \"Sg\"\n", "[[phase]] Sg has no code"},
      {"", "", "", "[[phase]]\nname = \"Sg\"\ncode = 1\n", "phases Pg and Sg have the same code 1"},
      {"", "", "", "[[phase]]\nname = \"Sg\"\ncode = 8\nkind = \"shear\"\n",
       "kind \"shear\" of [[phase]] Sg is not water, refraction or reflection"},
      {"", "", "", "[[phase]]\nname = \"Pg\"\ncolour = \"red\"\n", "is not #rrggbb"},
      {"", "", "", "[[phase]]\nname = \"Pg\"\n[[phase]]\nname = \"Pg\"\n",
       "a second [[phase]] named Pg"},
  };
  for (const Case& c : cases) {
    const auto bad = read(c.survey, c.station, c.line, c.phases);
    ASSERT_FALSE(bad.ok()) << c.expected;
    EXPECT_NE(bad.message().find(c.expected), std::string::npos) << bad.message();
    EXPECT_EQ(bad.message().find(dir.File("s.toml")), 0u) << bad.message();
  }
}

// A survey of one station (or of several alike) whose water-wave picks (phase Pw, code 4) are
// those of a synthetic station, split by line into shot tables and job folders; positions.csv
// holds a row of another station, Z. Returns the survey file's path.
std::string WriteRelocationSurvey(const ScratchDir& dir, const SyntheticStation& truth,
                                  const std::vector<std::string>& names = {"A"}) {
  // The cross lines' shots split by line into two shot tables and two job folders.
  std::map<std::string, std::vector<ShotLine>> shots;
  std::map<std::string, std::string> picks;
  int number = 1;
  for (const WaterPick& pick : truth.picks) {
    const std::string line = pick.line.empty() ? "L1" : pick.line;
    shots[line].push_back({number, pick.shot.yKm, pick.shot.xKm, 0.0, truth.drop.depthM});
    picks[line] += StringPrintf("%d,0.000,%.4f,%.6g,4\n", number, pick.timeS, pick.uncertaintyS);
    ++number;
  }
  std::string lines;
  std::string stations;
  for (const std::string& name : names) {
    WriteText(dir.File("raw/" + name + "/OBS00001.001"), "recording");
    stations +=
        "[[station]]\nname = \"" + name + "\"\nrecorder_files = \"raw/" + name + "/*.001\"\n";
  }
  for (const auto& [line, lineShots] : shots) {
    for (const std::string& name : names) {
      WriteText(dir.File("shots/" + line + "/" + name + ".txt"),
                ShotTableText(truth.drop.place.yKm, truth.drop.place.xKm, lineShots));
      WriteText(dir.File("out/" + line + "/" + name + "/" + line + "_" + name + "ch3.picks.csv"),
                "shot,offset_km,time_s,uncertainty_s,phase\n" + picks[line]);
    }
    lines +=
        "[[line]]\nname = \"" + line + "\"\nshot_table = \"shots/" + line + "/{station}.txt\"\n";
  }
  WriteText(dir.File("out/positions.csv"),
            PositionsHeader() +
                "\nZ,1.0000,2.0000,3000.0,1.5000,0.0000,5.0,5.0,8.0,3.00,40,1,"
                "300.0,90.0\n");
  WriteText(dir.File("s.toml"), StringPrintf("[survey]\noutput = \"out\"\ngun_depth_m = %.1f\n",
                                             truth.picks.front().shotDepthM) +
                                    stations + lines);
  return dir.File("s.toml");
}

// What a command printed to one of its streams.
std::string Printed(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof(buffer), file)) {
    text.append(buffer, got);
  }
  std::fclose(file);
  return text;
}

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

CommandRun Survey(const std::vector<std::string_view>& arguments) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::atomic<int> interrupts{0};
  const int status = RunSurveyCommand(arguments, out, err, false, interrupts);
  return {status, Printed(out), Printed(err)};
}

// A drifted station relocated from its water-wave picks in two lines' job folders: close to the
// truth, its row in positions.csv, its residual table and picture, and another station's row
// kept.
TEST(SurveyRelocation, FindsTheDriftedStationFromItsJobFolders) {
  ScratchDir dir;
  const SyntheticStation truth =
      MakeSyntheticStation(3, ShotLayout::kCrossLines, TimeTermTruth::kNone);
  const std::string survey = WriteRelocationSurvey(dir, truth);
  const CommandRun run =
      Survey({"relocate", survey, "--no-time-term", "--resamples", "100", "--seed", "7"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("A: y "), 0u) << run.out;

  const auto positions = ReadPositionsFile(dir.File("out/positions.csv"));
  ASSERT_TRUE(positions.ok()) << positions.message();
  ASSERT_EQ(positions.value().positions.count("Z"), 1u);
  const auto found = RelocatedPosition(positions.value(), "A");
  ASSERT_TRUE(found.has_value());
  EXPECT_LT(DistanceKm(found->place, truth.truePlace) * 1000.0, 10.0);
  EXPECT_LT(std::fabs(found->depthM - truth.trueDepthM), 15.0);
  const std::string residuals = testing::ReadText(dir.File("out/relocation/A_residuals.csv"));
  EXPECT_EQ(residuals.find("shot,line,offset_km,residual_ms,used\n1,L1,"), 0u) << residuals;
  const std::string picture = testing::ReadText(dir.File("out/relocation/A_relocation.svg"));
  EXPECT_EQ(picture.find("<svg "), 0u);
  EXPECT_TRUE(picture.ends_with("</svg>\n"));
}

// Regression: relocate printed one warning a pick whose shot is not in the shot table (1.85
// million lines for a table cut short), where export prints one line with the count.
TEST(SurveyRelocation, SaysOnceHowManyPicksNameShotsNotInTheTable) {
  ScratchDir dir;
  const SyntheticStation truth =
      MakeSyntheticStation(3, ShotLayout::kCrossLines, TimeTermTruth::kNone);
  const std::string survey = WriteRelocationSurvey(dir, truth);
  const std::string picks = dir.File("out/L1/A/L1_Ach3.picks.csv");
  std::string extra;
  for (int shot = 90001; shot <= 90500; ++shot) {
    extra += StringPrintf("%d,0.000,2.0000,0.010,4\n", shot);
  }
  WriteText(picks, testing::ReadText(picks) + extra);
  const CommandRun run =
      Survey({"relocate", survey, "--no-time-term", "--resamples", "20", "--seed", "7"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "warning: L1/A: 500 Pw picks name shots that are not in " +
                         dir.File("shots/L1/A.txt") + "; left out\n");
}

// A time term known beforehand to a few milliseconds pins the depth that trades off against it.
TEST(SurveyRelocation, TakesAKnownTimeTerm) {
  ScratchDir dir;
  const SyntheticStation truth =
      MakeSyntheticStation(4, ShotLayout::kLinesBothSides, TimeTermTruth::kKnown);
  const std::string survey = WriteRelocationSurvey(dir, truth);
  const std::string known = StringPrintf("%.6f,%.6f", truth.nominalTimeTermS, kKnownTimeTermSigmaS);
  const CommandRun run =
      Survey({"relocate", survey, "--time-term-known", known, "--resamples", "100"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto positions = ReadPositionsFile(dir.File("out/positions.csv"));
  ASSERT_TRUE(positions.ok()) << positions.message();
  const auto found = RelocatedPosition(positions.value(), "A");
  ASSERT_TRUE(found.has_value());
  EXPECT_LT(DistanceKm(found->place, truth.truePlace) * 1000.0, 10.0);
  EXPECT_LT(std::fabs(found->depthM - truth.trueDepthM), 15.0);
}

// Shots along one line through the station cannot tell its distance across the line from its
// depth: the station is named with the reason, nothing is written, the exit status says so.
TEST(SurveyRelocation, ReportsAStationItCannotFixAndWritesNothingForIt) {
  ScratchDir dir;
  const std::string survey = WriteRelocationSurvey(
      dir, MakeSyntheticStation(2, ShotLayout::kOneLine, TimeTermTruth::kNone));
  const std::string before = testing::ReadText(dir.File("out/positions.csv"));
  const CommandRun run = Survey({"relocate", survey, "--resamples", "20"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find("station A: "), 0u) << run.err;
  EXPECT_EQ(testing::ReadText(dir.File("out/positions.csv")), before);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/relocation/A_residuals.csv")));
}

// A relocation that is no fit is refused, saying why, and writes nothing: positions.csv keeps
// the station's last good row, no residual table or picture appears, the exit status is 1.
TEST(SurveyRelocation, RefusesAFitThatIsNoneAndKeepsTheLastGoodRow) {
  const SyntheticStation good =
      MakeSyntheticStation(3, ShotLayout::kCrossLines, TimeTermTruth::kNone);
  SyntheticStation tiny = good;  // one pick claimed exact
  tiny.picks[4].uncertaintyS = 1e-200;
  SyntheticStation scattered = good;  // times a second apart, claimed to 20 ms
  for (std::size_t i = 0; i < scattered.picks.size(); ++i) {
    scattered.picks[i].timeS += 0.8 * std::sin(7.3 * static_cast<double>(i)) + 1.0;
  }
  SyntheticStation shelf = good;  // shots over 150 m of water
  shelf.drop.depthM = 150.0;
  struct Case {
    const char* name;
    const SyntheticStation& station;
    std::string message;
  };
  const Case cases[] = {
      {"an uncertainty of 1e-200", tiny,
       "station A: The water-wave pick of shot 5 (line L1) has an uncertainty of 1e-200 s, below "
       "the 0.0001 s any pick can be known to"},
      {"random times", scattered, "times the picks' uncertainties"},
      {"a depth the water does not allow", shelf,
       "where the water under its shots is 150.0 to 150.0 m deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string survey = WriteRelocationSurvey(dir, c.station);
    const std::string lastGood =
        "A,1.5000,2.5000,3001.0,1.5000,0.0000,5.0,5.0,8.0,3.00,40,1,"
        "300.0,90.0\n";
    testing::WriteText(dir.File("out/positions.csv"),
                       testing::ReadText(dir.File("out/positions.csv")) + lastGood);
    const std::string before = testing::ReadText(dir.File("out/positions.csv"));
    const CommandRun run = Survey({"relocate", survey, "--no-time-term", "--resamples", "20"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testing::ReadText(dir.File("out/positions.csv")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/relocation/A_residuals.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/relocation/A_relocation.svg")));
  }
}

// A stream that hands each piece written to it to `seen`, unbuffered, for a test that acts at
// the moment a command says something (a station done, a wait begun).
struct WatchedStream {
  std::string text;
  std::function<void(const std::string& text)> seen;
};

std::FILE* OpenWatched(WatchedStream& stream) {
  cookie_io_functions_t calls{};
  calls.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
    auto& watched = *static_cast<WatchedStream*>(cookie);
    watched.text.append(data, size);
    if (watched.seen) {
      watched.seen(watched.text);
    }
    return static_cast<ssize_t>(size);
  };
  std::FILE* file = fopencookie(&stream, "w", calls);
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// The row of `station` in positions.csv, or "" when it has none.
std::string PositionsRowOf(const ScratchDir& dir, const std::string& station) {
  const auto positions = ReadPositionsFile(dir.File("out/positions.csv"));
  EXPECT_TRUE(positions.ok()) << positions.message();
  const auto found = positions.value().rows.find(station);
  return found == positions.value().rows.end() ? "" : found->second;
}

// Ctrl-C in relocate as in a run: once, the station at hand is finished and written with the
// others done, and the command stops; twice, it stops writing nothing more.
TEST(SurveyRelocation, StopsAtTheUsersInterruptsAsARunDoes) {
  const SyntheticStation truth =
      MakeSyntheticStation(3, ShotLayout::kCrossLines, TimeTermTruth::kNone);
  const struct {
    int interrupts;  // pressed when the first station is printed
    int status;
    bool firstWritten;
    const char* said;
  } cases[] = {
      {0, 0, true, ""},
      {1, 1, true, "Interrupted: the station at hand is finished and positions.csv written"},
      {2, 1, false, "Interrupted again: nothing more written; positions.csv is left as it was"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interrupts);
    ScratchDir dir;
    const std::string survey = WriteRelocationSurvey(dir, truth, {"A", "B"});
    const std::string before = testing::ReadText(dir.File("out/positions.csv"));
    std::atomic<int> interrupts{0};
    WatchedStream out;
    out.seen = [&](const std::string&) { interrupts = c.interrupts; };
    std::FILE* outFile = OpenWatched(out);
    std::FILE* err = std::tmpfile();
    RelocateCommandOptions options;
    options.surveyFile = survey;
    options.resamples = 20;
    options.fitTimeTerm = false;
    const int status = RunRelocateCommand(options, outFile, err, interrupts);
    std::fclose(outFile);
    const std::string said = Printed(err);
    EXPECT_EQ(status, c.status) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(out.text.find("B: y ") != std::string::npos, c.interrupts == 0) << out.text;
    EXPECT_EQ(PositionsRowOf(dir, "A").empty(), !c.firstWritten);
    EXPECT_EQ(PositionsRowOf(dir, "B").empty(), c.interrupts > 0);
    EXPECT_FALSE(PositionsRowOf(dir, "Z").empty());
    if (!c.firstWritten) {
      EXPECT_EQ(testing::ReadText(dir.File("out/positions.csv")), before);
    }
  }
}

// Two and three relocations of different stations at once, each its own program, over and
// over: every station keeps its row, each with its new values, and the row of a station none
// of them relocates stays.
TEST(SurveyRelocation, RelocationsAtOnceKeepEveryStationsRow) {
  const SyntheticStation truth =
      MakeSyntheticStation(3, ShotLayout::kCrossLines, TimeTermTruth::kNone);
  const std::vector<std::string> stations{"A", "B", "C"};
  const std::string oldRow = ",9.0000,9.0000,9999.0,1.5000,0.0000,5.0,5.0,8.0,3.00,40,1,1.0,1.0";
  constexpr int kTries = 10;
  for (const int runs : {2, 3}) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      SCOPED_TRACE(std::to_string(runs) + " at once, try " + std::to_string(attempt + 1));
      ScratchDir dir;
      const std::string survey = WriteRelocationSurvey(dir, truth, stations);
      std::string old = PositionsHeader() + "\n";
      for (const std::string& station :
           {std::string("A"), std::string("B"), std::string("C"), std::string("Z")}) {
        old += station + oldRow + "\n";
      }
      testing::WriteText(dir.File("out/positions.csv"), old);
      std::vector<testing::ProcessResult> ended(static_cast<std::size_t>(runs));
      std::vector<std::thread> started;
      for (int i = 0; i < runs; ++i) {
        started.emplace_back([&, i] {
          testing::ProcessRequest request;
          request.program = OBSCUT_SURVEY_PATH;
          request.arguments = {
              "relocate",       survey,        "--only", stations[static_cast<std::size_t>(i)],
              "--no-time-term", "--resamples", "20"};
          request.folder = dir.path();
          ended[static_cast<std::size_t>(i)] = testing::RunProcess(request);
        });
      }
      for (std::thread& thread : started) {
        thread.join();
      }
      for (const testing::ProcessResult& result : ended) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
      }
      for (int i = 0; i < runs; ++i) {
        const std::string row = PositionsRowOf(dir, stations[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(row.empty());
        EXPECT_EQ(row.find(oldRow), std::string::npos) << row;
      }
      for (const std::string& kept : {std::string("Z"), stations[2]}) {
        if (kept == stations[2] && runs == 3) {
          continue;
        }
        EXPECT_EQ(PositionsRowOf(dir, kept), kept + oldRow);
      }
    }
  }
}

// Export while a run holds a job (replacing its folder): the job is waited for, never left
// out; the user's Ctrl-C during the wait as in a run (once: the file is still finished and
// written whole; twice: nothing is written).
TEST_F(TwoStationLine, ExportWaitsForAJobAnotherProgramHolds) {
  const auto survey = Read();
  const std::string surveyFile = dir_.File("survey.toml");
  const struct {
    const char* name;
    int interrupts;  // pressed when the wait begins
    int status;
    bool written;
    const char* said;
  } cases[] = {
      {"the run lets go", 0, 0, true, ""},
      {"Ctrl-C once", 1, 0, true, "Interrupted: "},
      {"Ctrl-C twice", 2, 1, false, "Interrupted again: nothing written; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File("out/P1.tx.in");
    std::filesystem::remove(path);
    std::optional<JobLock> held;
    auto taken = JobLock::Take(FoldersOf(survey, survey.jobs.front()));
    ASSERT_TRUE(taken.ok()) << taken.message();
    held.emplace(std::move(taken).value());
    std::atomic<int> interrupts{0};
    WatchedStream err;
    err.seen = [&](const std::string& text) {
      if (text.find("Waiting: ") != std::string::npos && held) {
        interrupts = c.interrupts;
        if (c.interrupts < 2) {
          held.reset();  // the run is done with the folder
        }
      }
    };
    std::FILE* errFile = OpenWatched(err);
    std::FILE* out = std::tmpfile();
    ExportCommandOptions options;
    options.surveyFile = surveyFile;
    options.format = ExportFormat::kTxIn;
    const int status = RunExportCommand(options, out, errFile, interrupts);
    std::fclose(errFile);
    static_cast<void>(Printed(out));
    held.reset();
    EXPECT_EQ(status, c.status) << err.text;
    EXPECT_NE(
        err.text.find("Waiting: " + dir_.File("out/P1/A") + " is being converted by another run"),
        std::string::npos)
        << err.text;
    EXPECT_NE(err.text.find(c.said), std::string::npos) << err.text;
    ASSERT_EQ(std::filesystem::exists(path), c.written);
    if (c.written) {
      std::vector<std::string> warnings;
      EXPECT_EQ(testing::ReadText(path), Export(survey, ExportFormat::kTxIn, warnings));
    }
  }
}

TEST(PositionsFile, ReadsRowsAndNamesTheLineThatDoesNot) {
  ScratchDir dir;
  EXPECT_TRUE(ReadPositionsFile(dir.File("none.csv")).value().rows.empty());
  WriteText(dir.File("p.csv"), PositionsHeader() +
                                   "\r\nA,1.5000,2.2500,3001.5,1.5,0,1,1,1,1,10,0,1,1\r\n"
                                   "B,1.5,oops,3000,1.5,0,1,1,1,1,10,0,1,1\n");
  const auto read = ReadPositionsFile(dir.File("p.csv"));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.message(), dir.File("p.csv") +
                                ", line 3: \"B,1.5,oops,3000,1.5,0,1,1,1,1,10,0,1,1\" is not a "
                                "row of " +
                                PositionsHeader() + ".");
  WriteText(dir.File("p.csv"),
            PositionsHeader() + "\nA,1.5000,2.2500,3001.5,1.5,0,1,1,1,1,10,0,1,1\n");
  const auto good = ReadPositionsFile(dir.File("p.csv"));
  ASSERT_TRUE(good.ok()) << good.message();
  const auto a = RelocatedPosition(good.value(), "A");
  ASSERT_TRUE(a.has_value());
  EXPECT_DOUBLE_EQ(a->place.xKm, 2.25);
  EXPECT_DOUBLE_EQ(a->depthM, 3001.5);
  EXPECT_EQ(a->source, PositionSource::kRelocated);
  EXPECT_EQ(PositionsText(good.value()), testing::ReadText(dir.File("p.csv")));
}

// A row whose position no output can hold is refused with the file, the line and the value,
// never held at the end of a header field (1e300 km was INT_MAX in the SEG-Y headers) or
// exported above the sea surface.
TEST(PositionsFile, RefusesAPositionNoOutputCanHold) {
  ScratchDir dir;
  struct Case {
    std::string y, x, depth;
    std::string message;
  };
  const Case cases[] = {
      {"1e300", "2.25", "3001.5",
       "y_km 1e300 is out of range: a coordinate is at most 214748.3647 km either side of 0 (what "
       "the SEG-Y headers hold to the decimetre)."},
      {"1.5", "-214748.4", "3001.5",
       "x_km -214748.4 is out of range: a coordinate is at most 214748.3647 km either side of 0 "
       "(what the SEG-Y headers hold to the decimetre)."},
      {"1.5", "2.25", "-12.0",
       "depth_m -12.0 is out of range: a station lies from 0 to 11000 m below the sea surface."},
      {"1.5", "2.25", "11000.1",
       "depth_m 11000.1 is out of range: a station lies from 0 to 11000 m below the sea surface."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteText(dir.File("p.csv"), PositionsHeader() +
                                     "\nA,1.5000,2.2500,3001.5,1.5,0,1,1,1,1,10,0,1,1\nB," + c.y +
                                     "," + c.x + "," + c.depth + ",1.5,0,1,1,1,1,10,0,1,1\n");
    const auto read = ReadPositionsFile(dir.File("p.csv"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.message(), dir.File("p.csv") + ", line 3: " + c.message);
  }
  // The edges themselves are kept.
  WriteText(dir.File("p.csv"), PositionsHeader() +
                                   "\nA,-214748.3647,214748.3647,0.0,1.5,0,1,1,1,1,10,0,1,1\n"
                                   "B,1.5,2.25,11000.0,1.5,0,1,1,1,1,10,0,1,1\n");
  EXPECT_TRUE(ReadPositionsFile(dir.File("p.csv")).ok());
}

// export and relocate read their options on the survey command's table: each its own, relocate
// its own --only STATION, neither the jobs' --only.
TEST(SurveyGeometryCommands, ReadTheirOptionsIntoTheirOwnSettings) {
  using Command = SurveyArguments::Command;
  const std::vector<std::string_view> exportLine = {
      "export",  "s.toml", "--format=fast", "--line",     "P2", "--phases", "Pg,,Pn",
      "--codes", "Pg=4",   "--codes",       "PmP=2,Pg=5", "-o", "-out.fast"};
  const SurveyArguments exported = ParseSurveyArguments(exportLine);
  ASSERT_EQ(exported.action, cli::Action::kRun) << exported.problem;
  EXPECT_EQ(exported.command, Command::kExport);
  const ExportCommandOptions& e = exported.exportOptions;
  EXPECT_EQ(e.surveyFile, "s.toml");
  EXPECT_EQ(e.format, ExportFormat::kFast);
  EXPECT_EQ(e.line, "P2");
  EXPECT_EQ(e.phases, (std::vector<std::string>{"Pg", "Pn"}));
  // Every --codes counts, a later code of a phase replacing the earlier.
  EXPECT_EQ(e.codes, (std::map<std::string, int>{{"Pg", 5}, {"PmP", 2}}));
  EXPECT_EQ(e.output, "-out.fast");

  const std::vector<std::string_view> relocateLine = {
      "relocate", "--only",      "A",  "--no-time-term", "--only",
      "B",        "--resamples", "0",  "--seed",         "18446744073709551615",
      "--phase",  "3",           "--", "s.toml"};
  const SurveyArguments relocated = ParseSurveyArguments(relocateLine);
  ASSERT_EQ(relocated.action, cli::Action::kRun) << relocated.problem;
  EXPECT_EQ(relocated.command, Command::kRelocate);
  const RelocateCommandOptions& r = relocated.relocateOptions;
  EXPECT_EQ(r.surveyFile, "s.toml");
  EXPECT_EQ(r.only, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(relocated.only.empty());  // stations, not jobs
  EXPECT_EQ(r.phase, "3");
  EXPECT_FALSE(r.fitTimeTerm);
  EXPECT_EQ(r.resamples, 0);
  EXPECT_EQ(r.seed, 18446744073709551615u);

  const std::vector<std::string_view> knownLine = {"relocate", "--time-term-known", "-0.012,0.003",
                                                   "s.toml"};
  const RelocateCommandOptions known = ParseSurveyArguments(knownLine).relocateOptions;
  EXPECT_TRUE(known.fitTimeTerm);
  EXPECT_EQ(known.timeTermPriorS, -0.012);
  EXPECT_EQ(known.timeTermPriorSigmaS, 0.003);

  const std::vector<std::string_view> plainLine = {"relocate", "s.toml"};
  const RelocateCommandOptions plain = ParseSurveyArguments(plainLine).relocateOptions;
  EXPECT_TRUE(plain.fitTimeTerm);
  EXPECT_EQ(plain.resamples, 1000);
  EXPECT_EQ(plain.seed, 1u);
  EXPECT_EQ(plain.timeTermPriorSigmaS, 0.0);  // nothing known

  const struct {
    std::vector<std::string_view> arguments;
    std::string problem;
  } refused[] = {
      {{"export", "s.toml", "--format", "txin", "--only", "P1"}, "unknown option --only"},
      {{"relocate", "s.toml", "--job", "P1/A"}, "unknown option --job"},
      {{"relocate", "s.toml", "--only"}, "option --only needs a value"},
      {{"relocate", "s.toml", "--resamples", "100001"},
       "--resamples: '100001' is not a number of resamples from 0 to 100000"},
      {{"relocate", "s.toml", "--seed", "-1"}, "--seed: '-1' is not a whole number of 0 or more"},
      {{"relocate", "s.toml", "--time-term-known", "0.01"},
       "--time-term-known: '0.01' is not seconds and their standard deviation, as 0.012,0.003"},
      {{"relocate", "s.toml", "--no-time-term", "--time-term-known", "0.01,0.002"},
       "--time-term-known and --no-time-term do not go together"},
      {{"relocate", "s.toml", "--time-term-known", "0.01,0"},
       "--time-term-known: '0.01,0' is not seconds and their standard deviation, as "
       "0.012,0.003"},
      {{"export", "s.toml", "--format", "txin", "--codes", "=3"},
       "--codes: '=3' is not NAME=CODE with a code of 1 or more"},
      {{"export", "s.toml", "--format", "txin", "--codes", "Pg=0"},
       "--codes: 'Pg=0' is not NAME=CODE with a code of 1 or more"},
      {{"export", "--format", "txin"}, "a survey file is required"},
      {{"relocate", "a.toml", "b.toml"}, "one survey file only: b.toml"},
  };
  for (const auto& c : refused) {
    const SurveyArguments parsed = ParseSurveyArguments(c.arguments);
    EXPECT_EQ(parsed.action, cli::Action::kUsageError) << c.problem;
    EXPECT_EQ(parsed.problem, c.problem);
  }
}

TEST(SurveyGeometryCommands, RefuseBadCommandLines) {
  ScratchDir dir;
  const std::string survey = WriteRelocationSurvey(
      dir, MakeSyntheticStation(1, ShotLayout::kCrossLines, TimeTermTruth::kNone));
  struct Case {
    std::vector<std::string_view> arguments;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"export", survey}, 2, "--format is required: txin, tomo2d or fast"},
      {{"export", survey, "--format", "segy"}, 2, "--format: 'segy' is not"},
      {{"export", survey, "--format", "txin", "--codes", "Pg"}, 2, "--codes: 'Pg' is not"},
      {{"export", survey, "--format", "txin", "--bogus", "1"}, 2, "unknown option --bogus"},
      {{"export", survey, "--format", "txin"}, 1, "the survey has 2 lines: choose one"},
      {{"export", survey, "--format", "txin", "--line", "L1"}, 1, "line L1 has no profile"},
      {{"relocate", survey, "--resamples", "-3"}, 2, "--resamples: '-3' is not"},
      {{"relocate", survey, "--only", "Q"}, 2, "no station Q in"},
      {{"relocate", survey, "--phase", "Sx"}, 2, "no phase Sx in"},
      {{"relocate", survey, "--phase", "Pg"}, 1, "station A: no Pg picks (code 1)"},
  };
  for (const Case& c : cases) {
    const CommandRun run = Survey(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace obscut
