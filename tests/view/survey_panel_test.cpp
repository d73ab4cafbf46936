// A survey at a glance in obscut-view, on Qt's offscreen platform: a small survey made with
// obscut-synth opened from its survey file, its jobs run from the window through the survey
// library, a job's sections opened from its row, and the picks made counted in the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "support/scratch_dir.h"
#include "survey/survey_fixture.h"
#include "view/station_tab.h"
#include "view/survey_panel.h"
#include "view/view_window.h"

namespace obscut {
namespace {

QString Cell(SurveyPanel& panel, int row, int column) {
  return panel.table().item(row, column)->text();
}

TEST(SurveyPanel, RunsASurveysJobsAndOpensTheirSections) {
  testing::ScratchDir dir;
  const std::string surveyFile = testing::MakeSmallSurvey(dir);
  ViewWindow window;
  ASSERT_EQ(window.OpenFiles({QString::fromStdString(surveyFile)}, true), QStringList());
  SurveyPanel* panel = window.surveyPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->table().rowCount(), 4);  // 2 lines x 2 stations
  EXPECT_EQ(Cell(*panel, 0, 0), "P1");
  EXPECT_EQ(Cell(*panel, 0, 1), "OBS07");
  EXPECT_EQ(Cell(*panel, 0, 2), "not run");
  EXPECT_TRUE(panel->SectionFiles(0).isEmpty());

  bool finished = false;
  QObject::connect(panel, &SurveyPanel::runFinished, [&] { finished = true; });
  panel->RunPending();
  EXPECT_TRUE(panel->running());
  for (int i = 0; i < 1200 && !finished; ++i) {
    QTest::qWait(100);
  }
  ASSERT_TRUE(finished);
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(*panel, row, 2), "done");
    EXPECT_GT(Cell(*panel, row, 3).toInt(), 0);
    EXPECT_EQ(Cell(*panel, row, 5), "0");
  }

  // A double click on a row opens the job's four channel files.
  ASSERT_EQ(panel->SectionFiles(1).size(), 4);
  emit panel->table().cellDoubleClicked(1, 0);
  ASSERT_EQ(window.TabCount(), 4);
  window.CurrentTab()->SetPick(0, 1.0);
  panel->Refresh();
  EXPECT_EQ(Cell(*panel, 1, 5), "1");
  EXPECT_EQ(Cell(*panel, 0, 5), "0");

  // A survey file with a fault: its message, and the panel as it was.
  testing::WriteText(dir.File("bad.toml"), "output = 3\n");
  const QString problem = window.OpenSurvey(QString::fromStdString(dir.File("bad.toml")));
  EXPECT_TRUE(problem.startsWith(QString::fromStdString(dir.File("bad.toml"))))
      << problem.toStdString();
  EXPECT_EQ(window.surveyPanel(), panel);
}

TEST(SurveyPanel, NamesAJobsSectionsAndAsksBeforeRedoingPicksOpenHere) {
  testing::ScratchDir dir;
  const std::string surveyFile = testing::MakeSmallSurvey(dir);
  ASSERT_EQ(testing::RunSurvey({"run", surveyFile}, dir.path()).exitCode, 0);
  ViewWindow window;
  ASSERT_EQ(window.OpenFiles({QString::fromStdString(surveyFile)}, true), QStringList());
  SurveyPanel* panel = window.surveyPanel();
  ASSERT_NE(panel, nullptr);

  // A job's section opened by its path says which line and station it is.
  const QString ch1 = QString::fromStdString(dir.File("out/P1/OBS08/P1_OBS08ch1.sgy"));
  ASSERT_EQ(window.OpenFiles({ch1}, true), QStringList());
  EXPECT_TRUE(window.windowTitle().contains("line P1, station OBS08"))
      << window.windowTitle().toStdString();
  window.CurrentTab()->SetPick(0, 1.0);
  const std::vector<SurveyJob>& jobs = panel->survey().jobs;
  EXPECT_TRUE(
      window.PicksAtRisk(jobs[1]).startsWith("The sections of P1/OBS08 are open with 1 picks"))
      << window.PicksAtRisk(jobs[1]).toStdString();
  EXPECT_TRUE(window.PicksAtRisk(jobs[0]).isEmpty());

  // The job goes stale; answered no, the panel leaves it as it is.
  const auto shots = std::filesystem::path(dir.File("shots/P1/OBS08.txt"));
  std::filesystem::last_write_time(
      shots, std::filesystem::last_write_time(shots) + std::chrono::seconds(1));
  std::vector<std::string> asked;
  panel->SetRunGuard([&](const SurveyJob& job) {
    asked.push_back(job.id());
    return window.PicksAtRisk(job).isEmpty();
  });
  panel->RunPending();
  EXPECT_FALSE(panel->running());
  EXPECT_EQ(asked, std::vector<std::string>{"P1/OBS08"});

  // Redone all the same from the command line: the picks stay, and a window that opens them
  // says they were made on the traces before.
  ASSERT_EQ(testing::RunSurvey({"run", surveyFile}, dir.path()).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/P1/OBS08/P1_OBS08ch1.picks.csv")));
  ViewWindow later;
  const QStringList problems = later.OpenFiles({ch1}, true);
  ASSERT_EQ(problems.size(), 1) << problems.join("\n").toStdString();
  EXPECT_EQ(problems[0],
            "The picks of P1_OBS08ch1.sgy were made before its traces were converted "
            "again; check them before you trust them.");
  EXPECT_EQ(later.CurrentTab()->picks().picks().size(), 1u);
}

}  // namespace
}  // namespace obscut
