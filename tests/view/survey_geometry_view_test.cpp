// obscut-view's geometry, on Qt's offscreen platform: a section opened from a survey takes the
// station's place, model x and phases from the survey and writes the tx.in the survey's export
// writes; a section outside a survey keeps the station's position with its picks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/string_printf.h"
#include "native_segy.h"
#include "picks/pick_csv.h"
#include "section/segy_section_reader.h"
#include "support/scratch_dir.h"
#include "survey/positions_file.h"
#include "survey/station_picks.h"
#include "survey/survey_file.h"
#include "survey/survey_fixture.h"
#include "view/display_panel.h"
#include "view/phase_panel.h"
#include "view/station_tab.h"
#include "view/view_window.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::WriteText;

// A converted survey of one station on one line, its line given a profile from the first shot
// to the last; returns the survey file's path.
std::string ProfiledSurvey(const ScratchDir& dir) {
  testing::SmallSurvey small;
  small.stations = {"OBS07"};
  small.lines = {"P1"};
  const std::string file = testing::MakeSmallSurvey(dir, small);
  EXPECT_EQ(testing::RunSurvey({"run", file}, dir.path()).exitCode, 0);
  const auto survey = ReadSurveyFile(file);
  EXPECT_TRUE(survey.ok()) << survey.message();
  const auto table = ReadJobShotTable(survey.value().jobs.front());
  EXPECT_TRUE(table.ok()) << table.message();
  const MapPoint first = table.value().shots.front().place;
  const MapPoint last = table.value().shots.back().place;
  std::string text = ReadText(file);
  const std::string line = "name = \"P1\"\n";
  text.replace(text.find(line), line.size(),
               line + StringPrintf("profile = [[%.4f, %.4f], [%.4f, %.4f]]\n", first.yKm, first.xKm,
                                   last.yKm, last.xKm));
  WriteText(file, text);
  return file;
}

TEST(SurveyGeometryInView, ASurveysSectionTakesTheSurveysPlacesPhasesAndExport) {
  ScratchDir dir;
  const std::string file = ProfiledSurvey(dir);
  const auto survey = ReadSurveyFile(file);
  ASSERT_TRUE(survey.ok()) << survey.message();
  const SurveyJob& job = survey.value().jobs.front();
  const auto table = ReadJobShotTable(job);
  ASSERT_TRUE(table.ok());
  const Profile profile = *survey.value().lines.front().profile;

  // The station relocated 800 m from the table's place, across and along the line.
  const MapPoint relocated{table.value().station.yKm + 0.6, table.value().station.xKm - 0.53};
  WriteText(dir.File("out/positions.csv"),
            PositionsHeader() + StringPrintf("\nOBS07,%.4f,%.4f,2950.0,1.5000,0.0000,5.0,5.0,"
                                             "8.0,3.00,40,1,800.0,300.0\n",
                                             relocated.yKm, relocated.xKm));
  const std::string ch1 = dir.File("out/P1/OBS07/P1_OBS07ch1.sgy");
  WriteText(
      dir.File("out/P1/OBS07/P1_OBS07ch1.picks.csv"),
      "shot,offset_km,time_s,uncertainty_s,phase\n" +
          StringPrintf("%d,0.000,1.250,0.050,2\n%d,0.000,3.500,0.100,3\n",
                       table.value().shots.front().number, table.value().shots.back().number));

  ViewWindow window;
  std::vector<QString> asked;
  window.SetPositionAsker([&](const QString& path) {
    asked.push_back(path);
    return std::optional<double>(99.0);
  });
  ASSERT_EQ(window.OpenSurvey(QString::fromStdString(file)), QString());
  // The survey's phase table, the water wave first.
  ASSERT_EQ(window.phases().phases().size(), survey.value().phases.size());
  EXPECT_EQ(window.phases().phases().front().name, "Pw");

  ASSERT_EQ(window.OpenFiles({QString::fromStdString(ch1)}, true), QStringList());
  ASSERT_EQ(window.CurrentTab()->path(), ch1);
  StationTab* tab = window.CurrentTab();
  ASSERT_NE(window.SurveySectionOf(tab), nullptr);

  // The model x of the relocated place, shown and not typed.
  const auto shown = window.display().StationPositionKm();
  ASSERT_TRUE(shown.has_value());
  EXPECT_NEAR(*shown, profile.Place(relocated).modelXKm, 0.0005);  // to the metre

  // Each trace's offset is its shot's distance from the relocated place, signed by side; the
  // file's own offsets are from the table's station.
  auto read = ReadSegySection(ch1);
  ASSERT_TRUE(std::holds_alternative<SegySection>(read));
  const SegySection& fromFile = std::get<SegySection>(read);
  const SegySection& shownSection = tab->canvas().section();
  ASSERT_EQ(shownSection.traces.size(), fromFile.traces.size());
  int moved = 0;
  for (std::size_t i = 0; i < shownSection.traces.size(); ++i) {
    const TableShotLine* shot = table.value().Find(shownSection.traces[i].shotNumber);
    ASSERT_NE(shot, nullptr);
    const double distance = DistanceKm(relocated, shot->place);
    const double side =
        profile.Place(shot->place).modelXKm < profile.Place(relocated).modelXKm ? -1.0 : 1.0;
    EXPECT_NEAR(shownSection.traces[i].rangeKm, side * distance, 1e-9) << i;
    EXPECT_EQ(shownSection.traces[i].waterDepthMetres, 2950.0);
    moved += std::fabs(fromFile.traces[i].rangeKm - shownSection.traces[i].rangeKm) > 0.1;
  }
  EXPECT_GT(moved, 0);

  // File > Export tx.in: beside the section as <line>_<station>.tx.in, the bytes of the
  // survey's own export of the line, without asking for a position.
  const QString suggested = window.SuggestedTxInPath();
  EXPECT_EQ(suggested.toStdString(), dir.File("out/P1/OBS07/P1_OBS07.tx.in"));
  ASSERT_EQ(window.ExportTxIn(suggested), QString());
  EXPECT_TRUE(asked.empty());
  const std::string exported = dir.File("line.tx.in");
  const auto cli = testing::RunSurvey(
      {"export", file, "--format", "txin", "--line", "P1", "--output", exported}, dir.path());
  ASSERT_EQ(cli.exitCode, 0) << cli.err;
  EXPECT_EQ(ReadText(suggested.toStdString()), ReadText(exported));
  // The station at its relocated model x; PmP (code 2) on the first shot, the profile's start,
  // left of it, and Pn (3) on the last, its end, right of it: unreduced, as picked.
  const double stationX = profile.Place(relocated).modelXKm;
  const double lastX = profile.Place(table.value().shots.back().place).modelXKm;
  EXPECT_EQ(ReadText(exported), StringPrintf("%10.3f    -1.000     0.000         0\n"
                                             "     0.000     1.250     0.050         2\n"
                                             "%10.3f     1.000     0.000         0\n"
                                             "%10.3f     3.500     0.100         3\n"
                                             "     0.000     0.000     0.000        -1\n",
                                             stationX, stationX, lastX));

  // No picks file gained a position line: a survey's section has its place from the survey.
  EXPECT_EQ(ReadText(dir.File("out/P1/OBS07/P1_OBS07ch1.picks.csv")).find("# station at"),
            std::string::npos);
}

// A file outside a survey: the position typed is kept with its picks, read back at the next
// start, and old picks files without one still load.
TEST(SurveyGeometryInView, AFilesStationPositionSurvivesARestart) {
  ScratchDir dir;
  const std::string ch1 = dir.File("line1ch1.sgy");
  WriteBytes(ch1, testing::NativeSegyBytes(testing::SpikeTraces(), 100.0f));
  const std::string csv = dir.File("line1ch1.picks.csv");
  WriteText(csv, "shot,offset_km,time_s,uncertainty_s,phase\n9,10.000,1.500,0.050,1\n");
  {
    ViewWindow window;
    ASSERT_EQ(window.OpenFiles({QString::fromStdString(ch1)}, true), QStringList());
    EXPECT_EQ(window.CurrentTab()->picks().picks().size(), 1u);
    EXPECT_FALSE(window.display().StationPositionKm().has_value());
    // Typed under Picking > Station at.
    auto* box = window.findChild<QDoubleSpinBox*>(QStringLiteral("station"));
    ASSERT_NE(box, nullptr);
    box->setValue(42.125);
    EXPECT_EQ(window.CurrentTab()->stationXKm(), 42.125);
  }
  EXPECT_NE(ReadText(csv).find("# station at 42.125 km along the profile\n"), std::string::npos);
  // The picks' readers pass over the line.
  const auto picks = ParsePickCsv(csv, ReadText(csv));
  ASSERT_TRUE(picks.ok()) << picks.message();
  EXPECT_EQ(picks.value().size(), 1u);

  ViewWindow later;
  later.SetPositionAsker([](const QString&) -> std::optional<double> {
    ADD_FAILURE() << "asked for a position that was kept";
    return std::nullopt;
  });
  ASSERT_EQ(later.OpenFiles({QString::fromStdString(ch1)}, true), QStringList());
  EXPECT_EQ(later.CurrentTab()->stationXKm(), 42.125);
  EXPECT_EQ(later.display().StationPositionKm(), 42.125);
  const std::string txIn = dir.File("tx.in");
  ASSERT_EQ(later.ExportTxIn(QString::fromStdString(txIn)), QString());
  EXPECT_EQ(ReadText(txIn),
            "    42.125     1.000     0.000         0\n"
            "    52.125     1.500     0.050         1\n"
            "     0.000     0.000     0.000        -1\n");
  // A pick made later keeps the position in the file.
  later.CurrentTab()->SetPick(0, 2.0);
  EXPECT_NE(ReadText(csv).find("# station at 42.125 km"), std::string::npos);
}

}  // namespace
}  // namespace obscut
