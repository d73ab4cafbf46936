// obscut-view keeping up with a large section and with the user, on Qt's offscreen platform:
// traces kept per display setting and drawn as envelopes where pixel rows span several
// samples (and exactly as before where they do not), pictures drawn off the GUI thread with
// the last one shown meanwhile, the place in view kept when settings change, numbers applied
// as typed, settings remembered, the picking controls in reach, right-drag zoom in pick mode,
// the platform's shortcuts and a station's channels in one tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native_segy.h"
#include "section/section_picture.h"
#include "section/trace_envelopes.h"
#include "support/scratch_dir.h"
#include "view/channel_page.h"
#include "view/display_panel.h"
#include "view/station_tab.h"
#include "view/view_window.h"

namespace obscut {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// 480 traces 0.05 km apart (closer than 3 pixels: grey columns) of 6000 samples at 1000 per second:
// noise of a few counts, and on every trace a one-sample spike at sample `spike` with its trough 2
// ms later.
std::string WriteLongTraces(const ScratchDir& dir, int spike = 2000) {
  std::vector<testing::NativeTrace> traces;
  for (int i = 0; i < 480; ++i) {
    std::vector<std::uint16_t> counts(6000);
    for (int k = 0; k < 6000; ++k) {
      counts[k] = static_cast<std::uint16_t>(testing::kResting + (k * (i + 7) * 31) % 9 - 4);
    }
    counts[spike] = testing::kSpike;
    counts[spike + 2] = static_cast<std::uint16_t>(2 * testing::kResting - testing::kSpike);
    traces.push_back({i + 1, 0.05 * i, counts});
  }
  const std::string path = dir.File("long.sgy");
  WriteBytes(path, testing::NativeSegyBytes(traces, 1000.0f));
  return path;
}

std::unique_ptr<StationTab> Open(const std::string& path) {
  std::string warning;
  auto tab = StationTab::Open(path, warning);
  EXPECT_TRUE(tab.ok()) << tab.message();
  return std::move(tab).value();
}

// Paints until the canvas has the picture of its view. The bound only keeps a hung worker from
// hanging the suite: a sanitizer build on a busy machine may take many seconds.
void Settle(SectionCanvas& canvas) {
  static_cast<void>(canvas.grab());
  for (int i = 0; i < 60000 && canvas.drawingPending(); ++i) {
    QTest::qWait(5);
    static_cast<void>(canvas.grab());
  }
  ASSERT_FALSE(canvas.drawingPending());
}

int Differing(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      differing += a.pixel(x, y) != b.pixel(x, y);
    }
  }
  return differing;
}

// The darkest grey of the pixel column of `x` from `from` to `to` reduced seconds.
int Darkest(const QImage& image, const PlotFrame& frame, double x, double from, double to) {
  int darkest = 255;
  const int column = static_cast<int>(frame.Column(x));
  for (int row = static_cast<int>(frame.Row(from)); row <= static_cast<int>(frame.Row(to)); ++row) {
    darkest = std::min(darkest, qGray(image.pixel(column, row)));
  }
  return darkest;
}

class BackgroundDrawing : public ::testing::Test {
 protected:
  void TearDown() override { SectionCanvas::SetBackgroundDrawingFrom(4'000'000); }
};

TEST(SectionEnvelopes, KeepEachRunsExtremesAndFitTheBudget) {
  // The budget: 1439 traces of 60000 samples keep runs of 7, small sections every sample.
  EXPECT_EQ(EnvelopeRunSamples(1439, 60000), 7u);
  EXPECT_EQ(EnvelopeRunSamples(480, 6000), 1u);
  EXPECT_LE(1439 * ((60000 + 6) / 7) * 4, kEnvelopeBudgetBytes);
  EXPECT_GT(1439 * ((60000 + 5) / 6) * 4, kEnvelopeBudgetBytes);

  ScratchDir dir;
  auto tab = Open(WriteLongTraces(dir));
  PreparedSection prepared = tab->canvas().prepared();
  SectionEnvelopes kept(prepared);
  kept.Fill(prepared, 3);
  const std::vector<double> values = prepared.Filtered(3);
  const auto [low, high] = kept.Range(3, 1990, 2010);
  EXPECT_NEAR(high, *std::max_element(values.begin() + 1990, values.begin() + 2011), 1e-3 * high);
  EXPECT_NEAR(low, *std::min_element(values.begin() + 1990, values.begin() + 2011), 1e-3 * high);
  // The key: the view and the clip draw from the same envelopes, a band does not.
  SectionSettings settings = tab->canvas().settings();
  settings.clip = 3.0;
  settings.reduceVelocity = 8.0;
  ASSERT_FALSE(tab->canvas().SetSettings(settings));
  EXPECT_TRUE(EnvelopeKeyOf(tab->canvas().prepared()) == kept.key());
  settings.band = BandLimits{2.0, 20.0};
  ASSERT_FALSE(tab->canvas().SetSettings(settings));
  EXPECT_FALSE(EnvelopeKeyOf(tab->canvas().prepared()) == kept.key());
}

// Where pixel rows span several samples, each pixel shows its samples' extreme: a
// one-sample spike between two rows' centres is dark on every trace, where drawing the value
// at each row's centre misses it. Zoomed in to fewer samples than rows, the picture is the one
// obscut-section draws, pixel for pixel.
TEST_F(BackgroundDrawing, EnvelopesShowShortArrivalsAndLeaveSparseViewsAsTheyWere) {
  // The spike near 2 s as far from the centres of the rows as it can be.
  PreparedSection shape;
  shape.x = {0.0, 1.0};
  shape.t = {0.0, 6.0};
  const PlotFrame rows = SectionFrame(shape, 900, 600);
  const double rowSeconds = 6.0 / rows.height;
  int spike = 2000;
  double farthest = 0.0;
  for (int k = 1990; k <= 2010; ++k) {
    const double row = k * 0.001 / rowSeconds - 0.5;
    const double off = std::fabs(row - std::round(row)) * rowSeconds;
    if (off > farthest) {
      farthest = off;
      spike = k;
    }
  }
  ASSERT_GT(farthest, 0.003);
  ScratchDir dir;
  auto tab = Open(WriteLongTraces(dir, spike));
  tab->resize(900, 600);
  SectionCanvas& canvas = tab->canvas();
  canvas.resize(900, 600);
  SectionSettings settings = canvas.settings();
  settings.reduceVelocity = 0.0;
  settings.timeRange = TimeInterval{0.0, 6.0};
  ASSERT_FALSE(canvas.SetSettings(settings));
  Settle(canvas);
  const QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const PlotFrame frame = canvas.Frame();
  ASSERT_EQ(frame.height, rows.height);
  ASSERT_GT((frame.t.to - frame.t.from) / frame.height / 0.001, 2.0);  // samples per row
  const QImage exact = DrawSection(
      [&] {
        PreparedSection view = canvas.prepared();
        view.x = canvas.viewX();
        view.t = canvas.viewT();
        return view;
      }(),
      settings.style, canvas.width(), canvas.height());
  int dark = 0;
  int darkBefore = 0;
  for (double x = 1.0; x <= 22.0; x += 1.0) {
    const double at = spike * 0.001;
    dark += Darkest(shown, frame, x, at - 0.005, at + 0.005) < 60;
    darkBefore += Darkest(exact, frame, x, at - 0.005, at + 0.005) < 60;
  }
  EXPECT_EQ(dark, 22);
  EXPECT_EQ(darkBefore, 0);
  EXPECT_EQ(Differing(shown, canvas.Render(canvas.width(), canvas.height(), true)), 0);

  // 0.3 s in 500-odd rows: every sample its own rows.
  canvas.SetView(canvas.viewX(), {1.9, 2.2});
  Settle(canvas);
  PreparedSection view = canvas.prepared();
  view.x = canvas.viewX();
  view.t = canvas.viewT();
  const QImage sparse = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Differing(sparse, DrawSection(view, settings.style, canvas.width(), canvas.height())
                                  .convertToFormat(QImage::Format_RGB32)),
            0);
}

// Drawn on the worker thread: the last picture stays on screen until the new one is there
// (a quick first look from a quarter of the traces comes first when the traces must be
// processed anew), which is then what a drawing at once gives.
TEST_F(BackgroundDrawing, ShowsTheLastPictureUntilTheWorkerHasDrawnTheNewOne) {
  ScratchDir dir;
  auto tab = Open(WriteLongTraces(dir));
  tab->resize(800, 500);
  SectionCanvas& canvas = tab->canvas();
  Settle(canvas);
  const QImage before = canvas.grab().toImage();
  SectionCanvas::SetBackgroundDrawingFrom(0);
  // Whether the first picture from the worker came while it still worked: the first look.
  std::optional<bool> firstWhileDrawing;
  QObject::connect(&canvas, &SectionCanvas::pictureDrawn, [&] {
    if (!firstWhileDrawing) {
      firstWhileDrawing = canvas.drawingPending();
    }
  });
  SectionSettings settings = canvas.settings();
  settings.band = BandLimits{5.0, 50.0};
  settings.gain = TraceGain::kAutomatic;
  ASSERT_FALSE(canvas.SetSettings(settings));
  EXPECT_TRUE(canvas.drawingPending());
  EXPECT_EQ(Differing(canvas.grab().toImage(), before), 0);
  Settle(canvas);
  EXPECT_EQ(firstWhileDrawing, std::optional<bool>(true));
  const QImage after = canvas.grab().toImage();
  EXPECT_GT(Differing(after, before), 1000);
  EXPECT_EQ(Differing(after.convertToFormat(QImage::Format_RGB32),
                      canvas.Render(canvas.width(), canvas.height(), true)),
            0);
  // Views come and go while it draws; the picture shown at the end is the last view's.
  canvas.ZoomAt(2.0, QPointF(400, 250));
  static_cast<void>(canvas.grab());
  canvas.PanBy(0.1, 0.0);
  canvas.PanBy(0.0, 0.1);
  Settle(canvas);
  EXPECT_EQ(Differing(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32),
                      canvas.Render(canvas.width(), canvas.height(), true)),
            0);
}

// Zoomed in to wiggles of a few tenths of a second, band-passed and gained, the traces are
// processed only around the times in view; the picture, drawn at once or on the worker thread
// and panned by its new columns, is still that of the whole traces' values.
TEST_F(BackgroundDrawing, ZoomedInBandPassedViewsShowTheWholeTracesValues) {
  ScratchDir dir;
  auto tab = Open(WriteLongTraces(dir));
  tab->resize(900, 600);
  SectionCanvas& canvas = tab->canvas();
  canvas.resize(900, 600);
  SectionSettings settings = canvas.settings();
  settings.reduceVelocity = 0.0;
  settings.timeRange = TimeInterval{0.0, 6.0};
  settings.band = BandLimits{5.0, 50.0};
  settings.gain = TraceGain::kAutomatic;
  settings.agcWindowSeconds = 0.2;
  ASSERT_FALSE(canvas.SetSettings(settings));
  const auto whole = [&] {
    PreparedSection view = canvas.prepared();
    view.x = canvas.viewX();
    view.t = canvas.viewT();
    return DrawSection(view, settings.style, canvas.width(), canvas.height())
        .convertToFormat(QImage::Format_RGB32);
  };
  // Grey levels apart by more than a little antialiasing: a trace's start or end settling in
  // view would differ along whole wiggles. (The view's edges lie between samples: a sample
  // exactly on an edge may fall either side of it once the trace's first time is moved.)
  const auto differing = [](const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 8;
      }
    }
    return count;
  };
  struct Case {
    const char* name;
    std::size_t backgroundFrom;
  };
  for (const Case& c : {Case{"at once", 4'000'000}, Case{"on the worker thread", 0}}) {
    SCOPED_TRACE(c.name);
    SectionCanvas::SetBackgroundDrawingFrom(c.backgroundFrom);
    // 20 traces 45 pixels apart, the spike's arrival in view.
    canvas.SetView({5.0, 6.0}, {1.8003, 2.3003});
    Settle(canvas);
    ASSERT_GE(SpacingPixels(canvas.prepared(), canvas.Frame()), kDensestWigglePixels);
    QImage shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(differing(shown, whole()), 0);
    EXPECT_EQ(Differing(shown, canvas.Render(canvas.width(), canvas.height(), true)), 0);
    for (const double step : {0.1, -0.25}) {
      canvas.PanBy(step, 0.0);
      Settle(canvas);
      shown = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(differing(shown, whole()), 0) << step;
    }
  }
}

TEST(SectionCanvas, KeepsThePlaceInViewWhenTheSettingsChange) {
  ScratchDir dir;
  auto tab = Open(WriteLongTraces(dir));
  SectionCanvas& canvas = tab->canvas();
  canvas.SetView({5.0, 8.0}, {1.0, 3.0});
  SectionSettings settings = canvas.settings();
  settings.reduceVelocity = 8.0;
  settings.band = BandLimits{2.0, 20.0};
  settings.minTime = 0.5;
  ASSERT_FALSE(canvas.SetSettings(settings));
  EXPECT_DOUBLE_EQ(canvas.viewX().from, 5.0);
  EXPECT_DOUBLE_EQ(canvas.viewX().to, 8.0);
  EXPECT_DOUBLE_EQ(canvas.viewT().from, 1.0);
  EXPECT_DOUBLE_EQ(canvas.viewT().to, 3.0);
  // By trace number the same traces (101 to 161, at 5.0 to 8.0 km) stay in view.
  settings.placement = TracePlacement::kByOrder;
  ASSERT_FALSE(canvas.SetSettings(settings));
  EXPECT_DOUBLE_EQ(canvas.viewX().from, 101.0 - 1.0);
  EXPECT_DOUBLE_EQ(canvas.viewX().to, 161.0 + 1.0);
  EXPECT_DOUBLE_EQ(canvas.viewT().from, 1.0);
  // A band turned upside down is refused, and nothing changes.
  SectionSettings upside = settings;
  upside.band = BandLimits{20.0, 2.0};
  const auto problem = canvas.SetSettings(upside);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, "the band's low corner, 20 Hz, is not below its high corner, 2 Hz");
  EXPECT_DOUBLE_EQ(canvas.settings().band->lowHz, 2.0);
}

// Numbers apply as they are typed, without leaving the field; the settings come back at the
// next start from where they were kept (a scratch file here, the user's settings in use).
TEST(ViewWindow, AppliesNumbersAsTypedAndRemembersTheSettings) {
  ScratchDir dir;
  const std::string path = WriteLongTraces(dir);
  QSettings kept(QString::fromStdString(dir.File("obscut-view.ini")), QSettings::IniFormat);
  {
    ViewWindow window;
    window.RememberSettings(&kept);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
    auto* reduce = window.display().findChild<QDoubleSpinBox*>(QStringLiteral("reduce"));
    ASSERT_NE(reduce, nullptr);
    reduce->setFocus();
    reduce->selectAll();
    QTest::keyClicks(reduce, QStringLiteral("7.5"));
    EXPECT_TRUE(reduce->hasFocus());
    EXPECT_DOUBLE_EQ(window.CurrentTab()->canvas().settings().reduceVelocity, 7.5);
    window.display().findChild<QComboBox*>(QStringLiteral("gain"))->setCurrentIndex(1);
    auto* snap = window.findChild<QComboBox*>(QStringLiteral("snap"));
    ASSERT_NE(snap, nullptr);
    snap->setCurrentIndex(1);
  }
  ViewWindow later;
  later.RememberSettings(&kept);
  ASSERT_TRUE(later.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
  const SectionSettings settings = later.CurrentTab()->canvas().settings();
  EXPECT_DOUBLE_EQ(settings.reduceVelocity, 7.5);
  EXPECT_EQ(settings.gain, TraceGain::kAutomatic);
  EXPECT_EQ(later.display().Picking().snap, SnapTo::kPeak);

  // Values out of range are left at the control's own.
  kept.setValue(QStringLiteral("display/reduce"), 5000.0);
  kept.setValue(QStringLiteral("display/snap"), 17);
  ViewWindow third;
  third.RememberSettings(&kept);
  EXPECT_DOUBLE_EQ(third.display().Settings({}).reduceVelocity, 6.0);
  EXPECT_EQ(third.display().Picking().snap, SnapTo::kNothing);
}

// At 1280 x 800 the picking controls are on screen without scrolling; a right-drag zooms in
// pick mode as in navigation, a right click still deletes; Ctrl+Y and the platform's redo
// redo; a station's channels are one tab with a channel switch.
TEST(ViewWindow, KeepsThePickingControlsInReachAndTheUsualKeys) {
  ScratchDir dir;
  const auto bytes = testing::NativeSegyBytes(testing::SpikeTraces(), 100.0f);
  for (const char* name : {"line1ch1.sgy", "line1ch2.sgy", "line1ch4.sgy", "line2ch1.sgy"}) {
    WriteBytes(dir.File(name), bytes);
  }
  ViewWindow window;
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window
                  .OpenFiles({QString::fromStdString(dir.File("line1ch2.sgy")),
                              QString::fromStdString(dir.File("line2ch1.sgy"))},
                             true)
                  .isEmpty());
  QApplication::processEvents();
  for (const char* name : {"snap", "snapWindow", "station"}) {
    auto* control = window.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_TRUE(control->isVisible()) << name;
    // Whole, inside the window's own area.
    EXPECT_EQ(control->visibleRegion().boundingRect(), control->rect()) << name;
    const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(window.rect().contains(inWindow)) << name;
  }

  // Two stations: two tabs, four sections; the switch shows channel 4 of line1.
  EXPECT_EQ(window.StationCount(), 2);
  ASSERT_EQ(window.TabCount(), 4);
  window.setCurrentTab(0);
  ChannelPage* page = window.Page(0);
  ASSERT_EQ(page->Count(), 3);
  EXPECT_TRUE(page->channelSwitch().isVisible());
  EXPECT_FALSE(window.Page(1)->channelSwitch().isVisible());
  page->channelSwitch().setCurrentIndex(2);
  EXPECT_EQ(window.CurrentTab()->path(), dir.File("line1ch4.sgy"));
  EXPECT_EQ(window.CurrentTab(), window.Tab(2));

  StationTab* tab = window.CurrentTab();
  SectionCanvas& canvas = tab->canvas();
  window.pickModeAction()->setChecked(true);
  QApplication::processEvents();
  const TimeInterval before = canvas.viewX();
  const QPoint from = canvas.PixelOf(0, 1.0).toPoint();
  const QPoint to = canvas.PixelOf(1, 2.0).toPoint();
  QTest::mousePress(&canvas, Qt::RightButton, {}, from);
  QTest::mouseMove(&canvas, to);
  QTest::mouseRelease(&canvas, Qt::RightButton, {}, to);
  EXPECT_LT(canvas.viewX().to - canvas.viewX().from, 0.75 * (before.to - before.from));
  EXPECT_TRUE(tab->picks().picks().empty());  // a zoom, no pick taken or deleted

  canvas.ResetView();
  tab->SetPick(2, 1.5);
  ASSERT_EQ(tab->picks().picks().size(), 1u);
  QTest::mouseClick(&canvas, Qt::RightButton, {}, canvas.PixelOf(2, 1.0).toPoint());
  EXPECT_TRUE(tab->picks().picks().empty());
  tab->undoStack().undo();
  EXPECT_EQ(tab->picks().picks().size(), 1u);
  tab->undoStack().undo();
  EXPECT_TRUE(tab->picks().picks().empty());
  canvas.setFocus();
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(tab->picks().picks().size(), 1u);
  for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Redo)) {
    EXPECT_TRUE(window.redoAction()->shortcuts().contains(keys)) << keys.toString().toStdString();
  }
}

}  // namespace
}  // namespace obscut
