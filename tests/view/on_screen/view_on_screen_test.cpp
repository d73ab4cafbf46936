// obscut-view on a real X server (run through tests/app/on_screen/run_under_x.sh): a survey
// made by obscut-synth and converted by obscut-batch is opened, a few arrivals picked, and the
// window is grabbed from the screen (QScreen::grabWindow of the root window, not QWidget::grab,
// which paints on demand): the section area must show the section the canvas drew, not a
// blank or black area; a picture drawn on the worker thread must reach the screen too. The
// grabs are kept in the build tree (the README's screenshot is one).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "picks/pick_csv.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"
#include "view/arrival_section.h"
#include "view/auto_picking.h"
#include "view/channel_page.h"
#include "view/display_panel.h"
#include "view/station_tab.h"
#include "view/view_window.h"

namespace obscut {
namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[20] = "obscut-view";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

void RunProgram(const std::string& program, std::vector<std::string> arguments,
                const std::filesystem::path& folder) {
  testing::ProcessRequest request;
  request.program = program;
  request.arguments = std::move(arguments);
  request.folder = folder;
  const auto result = testing::RunProcess(request);
  ASSERT_EQ(result.exitCode, 0) << program << ": " << result.err;
}

// Waits, letting the window paint, until `done` or a few seconds have passed.
template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 100 && !done(); ++i) {
    QTest::qWait(50);
  }
  return done();
}

// A survey made by obscut-synth, its line converted into dir/out/line1ch*.sgy.
void MakeConvertedSurvey(const testing::ScratchDir& dir) {
  RunProgram(OBSCUT_SYNTH_PATH,
             {"--out", dir.File("survey"), "--files", "3", "--file-seconds", "600", "--sample-rate",
              "100", "--gap", "5,2", "--shot-interval", "20", "--max-range", "25"},
             dir.path());
  std::filesystem::create_directories(dir.File("out"));
  std::vector<std::string> batch = {"--shot-table", dir.File("survey/shots.txt"),
                                    "--output",     dir.File("out/line1"),
                                    "--min-time",   "0",
                                    "--max-time",   "30",
                                    "--channel",    "0"};
  for (int i = 1; i <= 3; ++i) {
    batch.push_back(dir.File("survey/OBS0000" + std::to_string(i) + ".001"));
  }
  RunProgram(OBSCUT_BATCH_PATH, batch, dir.path());
}

// Whether the screen shows what the canvas draws of its view (95 % of the pixels the same
// grey), the grab of the canvas's area in `grab`.
bool ScreenShowsCanvas(const ViewWindow& window, const SectionCanvas& canvas, QImage& grab) {
  QApplication::processEvents();
  const QPoint at = canvas.mapToGlobal(QPoint(0, 0));
  grab = window.screen()
             ->grabWindow(0, at.x(), at.y(), canvas.width(), canvas.height())
             .toImage()
             .convertToFormat(QImage::Format_RGB32);
  const QImage expected = canvas.Render(canvas.width(), canvas.height(), true);
  if (grab.size() != expected.size()) {
    return false;
  }
  qint64 same = 0;
  for (int y = 0; y < grab.height(); ++y) {
    for (int x = 0; x < grab.width(); ++x) {
      same += qGray(grab.pixel(x, y)) == qGray(expected.pixel(x, y));
    }
  }
  return same * 100 >= qint64{grab.width()} * grab.height() * 95;
}

TEST(ViewOnScreen, ShowsTheSectionOfAConvertedSurveyOnTheScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
  testing::ScratchDir dir;
  MakeConvertedSurvey(dir);

  ViewWindow window;
  window.resize(1280, 860);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(
      window.OpenFiles({QString::fromStdString(dir.File("out/line1ch1.sgy"))}, true).isEmpty());
  ASSERT_EQ(window.TabCount(), 4);
  StationTab* tab = window.CurrentTab();
  // The first arrivals of every third trace, as a user would pick them: the largest peak
  // between 1.7 and 2.7 s of reduced time.
  SectionCanvas& canvas = tab->canvas();
  const std::size_t traces = canvas.section().traces.size();
  const double interval = canvas.prepared().sampleInterval;
  for (std::size_t i = 1; i < traces; i += 3) {
    const double delay = std::abs(canvas.section().traces[i].rangeKm) / 6.0;
    const std::vector<double> values = canvas.prepared().Filtered(i);
    std::size_t best = 0;
    for (auto k = static_cast<std::size_t>((1.7 + delay) / interval);
         k < values.size() && static_cast<double>(k) * interval < 2.7 + delay; ++k) {
      best = best == 0 || values[k] > values[best] ? k : best;
    }
    tab->SetPick(i, static_cast<double>(best) * interval);
  }
  window.pickModeAction()->setChecked(true);
  QTest::mouseMove(&canvas, canvas.PixelOf(traces / 2, 2.0).toPoint());

  QImage grab;
  const bool shown = WaitFor([&] { return ScreenShowsCanvas(window, canvas, grab); });
  std::filesystem::create_directories(OBSCUT_SCREEN_GRABS_DIR);
  grab.save(QString(OBSCUT_SCREEN_GRABS_DIR) + "/view-canvas.png");
  window.screen()
      ->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(),
                   window.frameGeometry().width(), window.frameGeometry().height())
      .save(QString(OBSCUT_SCREEN_GRABS_DIR) + "/view-window.png");
  EXPECT_TRUE(shown) << "the screen does not show the section the canvas drew";

  // Not blank, not black: many greys in the plot, little black.
  std::map<QRgb, qint64> colours;
  qint64 black = 0;
  for (int y = 0; y < grab.height(); ++y) {
    for (int x = 0; x < grab.width(); ++x) {
      ++colours[grab.pixel(x, y)];
      black += qGray(grab.pixel(x, y)) < 24;
    }
  }
  const qint64 all = qint64{grab.width()} * grab.height();
  EXPECT_LT(black * 2, all);
  qint64 commonest = 0;
  for (const auto& [colour, count] : colours) {
    commonest = std::max(commonest, count);
  }
  EXPECT_LT(commonest * 100, all * 98);
}

// A section drawn on the worker thread (here every picture is) reaches the screen: after the
// band-pass and AGC are switched on in the window at 1280 x 800, the screen shows the new
// picture, the channel switch and the picking controls.
TEST(ViewOnScreen, ShowsPicturesDrawnOffTheGuiThread) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
  testing::ScratchDir dir;
  MakeConvertedSurvey(dir);
  SectionCanvas::SetBackgroundDrawingFrom(0);

  ViewWindow window;
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(
      window.OpenFiles({QString::fromStdString(dir.File("out/line1ch1.sgy"))}, true).isEmpty());
  ASSERT_EQ(window.StationCount(), 1);
  SectionCanvas& canvas = window.CurrentTab()->canvas();
  QImage grab;
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsCanvas(window, canvas, grab); }));
  const QImage before = grab;

  window.display().findChild<QCheckBox*>(QStringLiteral("band"))->setChecked(true);
  window.display().findChild<QComboBox*>(QStringLiteral("gain"))->setCurrentIndex(1);
  const bool shown =
      WaitFor([&] { return !canvas.drawingPending() && ScreenShowsCanvas(window, canvas, grab); });
  std::filesystem::create_directories(OBSCUT_SCREEN_GRABS_DIR);
  window.screen()
      ->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(),
                   window.frameGeometry().width(), window.frameGeometry().height())
      .save(QString(OBSCUT_SCREEN_GRABS_DIR) + "/view-window-1280x800.png");
  SectionCanvas::SetBackgroundDrawingFrom(4'000'000);
  EXPECT_TRUE(shown) << "the screen does not show the picture drawn on the worker thread";
  qint64 changed = 0;
  for (int y = 0; y < grab.height(); ++y) {
    for (int x = 0; x < grab.width(); ++x) {
      changed += grab.pixel(x, y) != before.pixel(x, y);
    }
  }
  EXPECT_GT(changed, qint64{grab.width()} * grab.height() / 20);
  // The picking controls and the channel switch drawn on the screen inside the window.
  // The station's position ("Not set" until given) among them.
  for (QWidget* control : {window.findChild<QWidget*>(QStringLiteral("snap")),
                           window.findChild<QWidget*>(QStringLiteral("station")),
                           static_cast<QWidget*>(&window.Page(0)->channelSwitch())}) {
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    const QPoint at = control->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(window.frameGeometry().contains(QRect(at, control->size())));
    const QImage shownControl =
        window.screen()
            ->grabWindow(0, at.x(), at.y(), control->width(), control->height())
            .toImage();
    std::map<QRgb, qint64> colours;
    for (int y = 0; y < shownControl.height(); ++y) {
      for (int x = 0; x < shownControl.width(); ++x) {
        ++colours[shownControl.pixel(x, y)];
      }
    }
    EXPECT_GT(colours.size(), 3u) << "a control not drawn on the screen";
  }
}

// Pixels that differ between two grabs of one size inside `box`.
qint64 DifferingPixelsIn(const QImage& a, const QImage& b, const QRect& box) {
  qint64 differ = 0;
  for (int y = std::max(0, box.top()); y <= std::min(a.height() - 1, box.bottom()); ++y) {
    for (int x = std::max(0, box.left()); x <= std::min(a.width() - 1, box.right()); ++x) {
      differ += a.pixel(x, y) != b.pixel(x, y);
    }
  }
  return differ;
}

QAction* MenuAction(const ViewWindow& window, const QString& text) {
  for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

// A user auto-picks the first arrivals of the traces dragged across, sees them drawn as
// automatic picks, accepts them with the A key, moves one and undoes it all with Ctrl+Z; the
// picks file says each step.
TEST(ViewOnScreen, AutoPicksADraggedRangeAcceptsMovesAndUndoes) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
  testing::ScratchDir dir;
  const std::string path = dir.File("line1ch1.sgy");
  testing::WriteArrivalSection(path);
  const std::string csv = PickFilePath(path);
  const auto filePicks = [&] {
    const auto read = ParsePickCsv(csv, testing::ReadText(csv));
    EXPECT_TRUE(read.ok()) << read.message();
    return read.ok() ? read.value() : std::vector<Pick>{};
  };

  ViewWindow window;
  window.resize(1280, 860);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
  StationTab* tab = window.CurrentTab();
  SectionCanvas& canvas = tab->canvas();
  QImage grab;
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsCanvas(window, canvas, grab); }));

  // Auto-pick > First arrivals, dragged traces: a drag from trace 10 to trace 19.
  QAction* dragged = MenuAction(window, QStringLiteral("First arrivals, &dragged traces..."));
  ASSERT_NE(dragged, nullptr);
  dragged->trigger();
  const QPoint from = canvas.PixelOf(10, 3.0).toPoint() - QPoint(2, 0);
  const QPoint to = canvas.PixelOf(19, 3.0).toPoint() + QPoint(2, 0);
  QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
  QTest::mouseMove(&canvas, (from + to) / 2);
  QTest::mouseMove(&canvas, to);
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
  ASSERT_TRUE(WaitFor([&] { return !window.autoPicking().running(); }));
  const std::vector<Pick> picked = tab->picks().picks();
  ASSERT_GE(picked.size(), 8u);
  for (const Pick& pick : picked) {
    EXPECT_TRUE(pick.automatic);
    EXPECT_GE(pick.shot, testing::ArrivalShot(10));
    EXPECT_LE(pick.shot, testing::ArrivalShot(19));
    const auto trace = static_cast<std::size_t>(pick.shot - testing::ArrivalShot(0));
    EXPECT_NEAR(pick.timeSeconds, testing::ArrivalSeconds(trace), 0.02) << "shot " << pick.shot;
  }
  EXPECT_EQ(filePicks(), picked);

  // On the screen: automatic picks, marked as such, with the legend.
  const bool shown = WaitFor([&] { return ScreenShowsCanvas(window, canvas, grab); });
  std::filesystem::create_directories(OBSCUT_SCREEN_GRABS_DIR);
  grab.save(QString(OBSCUT_SCREEN_GRABS_DIR) + "/view-auto-picks.png");
  EXPECT_TRUE(shown) << "the screen does not show the automatic picks the canvas drew";
  const QImage automatic = grab;

  // The A key accepts them: hand picks with their quality, drawn as hand picks.
  QTest::keyClick(&window, Qt::Key_A);
  std::vector<Pick> accepted = picked;
  for (Pick& pick : accepted) {
    pick.automatic = false;
  }
  EXPECT_EQ(tab->picks().picks(), accepted);
  EXPECT_EQ(filePicks(), accepted);
  ASSERT_TRUE(WaitFor([&] { return ScreenShowsCanvas(window, canvas, grab); }));
  grab.save(QString(OBSCUT_SCREEN_GRABS_DIR) + "/view-accepted-picks.png");
  const QPoint mark = canvas.PixelOf(15, testing::ArrivalSeconds(15)).toPoint();
  EXPECT_GT(DifferingPixelsIn(automatic, grab, QRect(mark - QPoint(8, 8), QSize(17, 17))), 8)
      << "an automatic pick looks like a hand pick";
  const PlotFrame frame = canvas.Frame();
  const QRect legend(static_cast<int>(frame.left + frame.width) - 120, static_cast<int>(frame.top),
                     120, 40);
  EXPECT_GT(DifferingPixelsIn(automatic, grab, legend), 200) << "no legend of the marks";

  // In pick mode, a click moves the pick of trace 15: a hand pick without the measures.
  window.pickModeAction()->setChecked(true);
  const double movedTo = testing::ArrivalSeconds(15) + 0.2;
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.PixelOf(15, movedTo).toPoint());
  const auto moved = tab->picks().Find(testing::ArrivalShot(15), 1);
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->timeSeconds, movedTo, 0.02);
  EXPECT_EQ(moved->snr, 0.0);
  EXPECT_EQ(filePicks(), tab->picks().picks());

  // Ctrl+Z: the move, the acceptance, then the whole auto-pick.
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(filePicks(), accepted);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(filePicks(), picked);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(tab->picks().picks().empty());
  EXPECT_TRUE(filePicks().empty());
}

}  // namespace
}  // namespace obscut
