// Automatic picking in obscut-view on Qt's offscreen platform: a run over the whole section
// or a range of traces is one undo step, files its picks beside the hand picks and never in
// place of one, a re-run over a range leaves the other traces' automatic picks; accepting
// the visible automatic picks makes them hand picks that keep their quality; moving one makes
// it a plain hand pick; the picks file says all of it after every step.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <string>

#include "arrival_section.h"
#include "picks/pick_csv.h"
#include "support/scratch_dir.h"
#include "view/auto_picking.h"
#include "view/phase_panel.h"
#include "view/station_tab.h"
#include "view/trace_range_chooser.h"
#include "view/view_window.h"

namespace obscut {
namespace {

using testing::ArrivalSeconds;
using testing::ArrivalShot;
using testing::kArrivalTraces;

struct ArrivalWindow {
  testing::ScratchDir dir;
  std::string path = dir.File("line1ch1.sgy");
  std::string csv = PickFilePath(path);
  ViewWindow window;
  StationTab* tab = nullptr;

  ArrivalWindow() {
    testing::WriteArrivalSection(path);
    window.resize(1200, 800);
    EXPECT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
    tab = window.CurrentTab();
  }
  const Phase& Pg() { return window.phases().phases().front(); }
  // Runs the picker and waits for its picks.
  void AutoPick(PickMode mode, std::size_t first = 0, std::size_t end = kArrivalTraces) {
    ASSERT_TRUE(window.autoPicking().Start(*tab, Pg(), mode, first, end))
        << window.autoPicking().problem().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.autoPicking().running(); }, 20000));
  }
  // The picks file as read back; fails the test when it does not read whole.
  std::vector<Pick> FilePicks() const {
    const auto read = ParsePickCsv(csv, testing::ReadText(csv));
    EXPECT_TRUE(read.ok()) << read.message();
    return read.ok() ? read.value() : std::vector<Pick>{};
  }
};

std::vector<Pick> Automatic(const std::vector<Pick>& picks) {
  std::vector<Pick> automatic;
  std::copy_if(picks.begin(), picks.end(), std::back_inserter(automatic),
               [](const Pick& p) { return p.automatic; });
  return automatic;
}

// Each automatic pick within two samples of its trace's onset, with its measures.
void ExpectOnTheArrival(const std::vector<Pick>& picks) {
  for (const Pick& pick : Automatic(picks)) {
    const auto trace = static_cast<std::size_t>(pick.shot - ArrivalShot(0));
    EXPECT_NEAR(pick.timeSeconds, ArrivalSeconds(trace), 0.02) << "shot " << pick.shot;
    EXPECT_GT(pick.snr, 1.5) << "shot " << pick.shot;
    EXPECT_GT(pick.correlation, 0.6) << "shot " << pick.shot;
    EXPECT_GT(pick.uncertainty, 0.0);
  }
}

TEST(AutoPicking, RunsAsOneUndoStepBesideTheHandPicksWhichItNeverReplaces) {
  ArrivalWindow w;
  StationTab& tab = *w.tab;
  // A hand pick on trace 5, a tenth of a second after the onset.
  tab.SetPick(5, ArrivalSeconds(5) + 0.1);
  const Pick hand = tab.picks().picks().front();
  const std::vector<Pick> handOnly = tab.picks().picks();

  w.AutoPick(PickMode::kFirstArrival);
  EXPECT_EQ(tab.undoStack().count(), 2);
  const std::vector<Pick> picked = tab.picks().picks();
  EXPECT_GE(Automatic(picked).size(), kArrivalTraces - 5);
  ExpectOnTheArrival(picked);
  EXPECT_EQ(tab.picks().Find(hand.shot, hand.phase), hand);
  EXPECT_EQ(w.FilePicks(), picked);
  EXPECT_NE(testing::ReadText(w.csv).find(",auto,"), std::string::npos);

  // Undone as a whole, and done again.
  tab.undoStack().undo();
  EXPECT_EQ(tab.picks().picks(), handOnly);
  EXPECT_EQ(w.FilePicks(), handOnly);
  EXPECT_EQ(testing::ReadText(w.csv).find("source"), std::string::npos)
      << "a file of hand picks keeps its five columns";
  tab.undoStack().redo();
  EXPECT_EQ(tab.picks().picks(), picked);
  EXPECT_EQ(w.FilePicks(), picked);

  // A re-run finds the same: nothing changes, no new step; the hand pick stays.
  w.AutoPick(PickMode::kFirstArrival);
  EXPECT_EQ(tab.picks().picks(), picked);
  EXPECT_EQ(tab.undoStack().count(), 2);

  // Moving an automatic pick makes it a hand pick, without the picker's measures.
  tab.SetPick(20, ArrivalSeconds(20) + 0.05);
  const auto moved = tab.picks().Find(ArrivalShot(20), w.Pg().code);
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->automatic);
  EXPECT_EQ(moved->snr, 0.0);
  EXPECT_EQ(w.FilePicks(), tab.picks().picks());
  // ... which the next run keeps too.
  w.AutoPick(PickMode::kFirstArrival);
  EXPECT_EQ(tab.picks().Find(ArrivalShot(20), w.Pg().code), moved);
  EXPECT_EQ(tab.picks().Find(hand.shot, hand.phase), hand);
}

// The user goes on picking while the picker runs: its picks are filed into the picks as they
// are at its end, so the hand pick made meanwhile stays, and undo takes back only the run.
TEST(AutoPicking, FilesItsPicksBesideTheHandPicksMadeWhileItRan) {
  ArrivalWindow w;
  StationTab& tab = *w.tab;
  ASSERT_TRUE(w.window.autoPicking().Start(tab, w.Pg(), PickMode::kFirstArrival));
  // Before the event loop runs again, so before the run's end is handled however fast it is.
  tab.SetPick(7, ArrivalSeconds(7) + 0.25);
  const Pick hand = *tab.picks().Find(ArrivalShot(7), w.Pg().code);
  // A second run waits for the first.
  EXPECT_FALSE(w.window.autoPicking().Start(tab, w.Pg(), PickMode::kFirstArrival));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.window.autoPicking().running(); }, 20000));
  EXPECT_EQ(tab.undoStack().count(), 2);
  EXPECT_EQ(tab.picks().Find(hand.shot, hand.phase), hand);
  EXPECT_GE(Automatic(tab.picks().picks()).size(), kArrivalTraces - 5);
  EXPECT_EQ(w.FilePicks(), tab.picks().picks());
  tab.undoStack().undo();
  EXPECT_EQ(tab.picks().picks(), std::vector<Pick>{hand});
  EXPECT_EQ(w.FilePicks(), std::vector<Pick>{hand});
}

TEST(AutoPicking, PicksARangeOfTracesAndLeavesTheOtherTracesAutomaticPicks) {
  ArrivalWindow w;
  StationTab& tab = *w.tab;
  w.AutoPick(PickMode::kFirstArrival, 0, 15);
  const std::vector<Pick> first = tab.picks().picks();
  ASSERT_FALSE(first.empty());
  for (const Pick& pick : first) {
    EXPECT_LT(pick.shot, ArrivalShot(15));
  }
  w.AutoPick(PickMode::kFirstArrival, 25, 40);
  EXPECT_EQ(tab.undoStack().count(), 2);
  for (const Pick& pick : first) {
    EXPECT_EQ(tab.picks().Find(pick.shot, pick.phase), pick) << "shot " << pick.shot;
  }
  for (const Pick& pick : tab.picks().picks()) {
    EXPECT_TRUE(pick.shot < ArrivalShot(15) || pick.shot >= ArrivalShot(25)) << pick.shot;
  }
  ExpectOnTheArrival(tab.picks().picks());
  EXPECT_EQ(w.FilePicks(), tab.picks().picks());
  tab.undoStack().undo();
  EXPECT_EQ(tab.picks().picks(), first);
  EXPECT_EQ(w.FilePicks(), first);

  // The traces a drag across the plot chooses: those whose x lies between its ends.
  SectionCanvas& canvas = tab.canvas();
  const auto range =
      TraceRangeChooser::TracesBetween(canvas, static_cast<int>(canvas.PixelOf(10, 1.0).x()) - 1,
                                       static_cast<int>(canvas.PixelOf(19, 1.0).x()) + 1);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, 10u);
  EXPECT_EQ(range->second, 20u);
}

TEST(AutoPicking, FollowsThePhaseFromItsHandPicks) {
  ArrivalWindow w;
  StationTab& tab = *w.tab;
  // One hand pick is no guide: nothing is filed, no step.
  tab.SetPick(8, ArrivalSeconds(8));
  w.AutoPick(PickMode::kGuided);
  EXPECT_EQ(tab.picks().picks().size(), 1u);
  EXPECT_EQ(tab.undoStack().count(), 1);

  tab.SetPick(30, ArrivalSeconds(30));
  w.AutoPick(PickMode::kGuided);
  EXPECT_EQ(tab.undoStack().count(), 3);
  EXPECT_GE(Automatic(tab.picks().picks()).size(), kArrivalTraces - 10);
  ExpectOnTheArrival(tab.picks().picks());
  EXPECT_FALSE(tab.picks().Find(ArrivalShot(8), w.Pg().code)->automatic);
  EXPECT_FALSE(tab.picks().Find(ArrivalShot(30), w.Pg().code)->automatic);
}

TEST(AutoPicking, AcceptsTheVisibleAutomaticPicksAsHandPicksThatKeepTheirQuality) {
  ArrivalWindow w;
  StationTab& tab = *w.tab;
  w.AutoPick(PickMode::kFirstArrival);
  const std::vector<Pick> picked = tab.picks().picks();
  ASSERT_GE(picked.size(), kArrivalTraces - 5);

  // The left half of the traces in view: only their picks are accepted.
  SectionCanvas& canvas = tab.canvas();
  const double middle = canvas.prepared().traces[kArrivalTraces / 2].x - 0.1;
  canvas.SetView({canvas.viewX().from, middle}, canvas.viewT());
  w.window.autoPicking().acceptAction()->trigger();
  EXPECT_EQ(tab.undoStack().count(), 2);
  std::size_t accepted = 0;
  for (const Pick& pick : tab.picks().picks()) {
    const auto before = std::find_if(picked.begin(), picked.end(), [&](const Pick& p) {
      return p.shot == pick.shot && p.phase == pick.phase;
    });
    ASSERT_NE(before, picked.end());
    const bool left = pick.shot < ArrivalShot(kArrivalTraces / 2);
    EXPECT_EQ(pick.automatic, !left) << "shot " << pick.shot;
    EXPECT_EQ(pick.timeSeconds, before->timeSeconds);
    EXPECT_EQ(pick.snr, before->snr);
    EXPECT_EQ(pick.correlation, before->correlation);
    accepted += left ? 1 : 0;
  }
  EXPECT_GT(accepted, 0u);
  // In the file: hand picks with their quality.
  EXPECT_EQ(w.FilePicks(), tab.picks().picks());
  EXPECT_NE(testing::ReadText(w.csv).find(",hand,"), std::string::npos);

  // Accepted picks are hand picks: a re-run leaves them.
  canvas.ResetView();
  const std::vector<Pick> afterAccept = tab.picks().picks();
  w.AutoPick(PickMode::kFirstArrival);
  EXPECT_EQ(tab.picks().picks(), afterAccept);

  // The A key accepts the rest; undo puts them back as automatic.
  w.window.show();
  w.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  canvas.setFocus();
  QTest::keyClick(&canvas, Qt::Key_A);
  EXPECT_TRUE(Automatic(tab.picks().picks()).empty());
  tab.undoStack().undo();
  EXPECT_EQ(tab.picks().picks(), afterAccept);
  EXPECT_EQ(w.FilePicks(), afterAccept);
}

}  // namespace
}  // namespace obscut
