// obscut-view on Qt's offscreen platform: opening files (a station's channels as tabs, bad
// files with a message), the picture (a spike at its pixel in both styles, the same picture
// as obscut-section pixel for pixel, dense sections as grey), picking with the mouse (set,
// move, snap, delete, undo, redo), the CSV beside the file and the tx.in round trip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native_segy.h"
#include "picks/pick_csv.h"
#include "section/section_picture.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"
#include "survey/conversion_stamp.h"
#include "view/display_panel.h"
#include "view/station_tab.h"
#include "view/view_window.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::WriteText;

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[20] = "view_window_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

int DifferingPixels(const QImage& a, const QImage& b, int tolerance);

// The spike survey, written as line1ch1.sgy (and plain copies as ch2 and ch4).
struct SpikeFiles {
  ScratchDir dir;
  std::string ch1 = dir.File("line1ch1.sgy");
  SpikeFiles() {
    const auto bytes = testing::NativeSegyBytes(testing::SpikeTraces(), 100.0f);
    WriteBytes(ch1, bytes);
    WriteBytes(dir.File("line1ch2.sgy"), bytes);
    WriteBytes(dir.File("line1ch4.sgy"), bytes);
  }
};

SectionSettings SpikeSettings(const SectionCanvas& canvas, DrawStyle style) {
  SectionSettings settings = canvas.settings();
  settings.reduceVelocity = 10.0;  // the spike at 1.5 - 10/10 = 0.5 s reduced time
  settings.clip = 2.0;             // the normalised spike swings half a trace spacing
  settings.timeRange = TimeInterval{-1.0, 3.0};
  settings.style = style;
  return settings;
}

std::unique_ptr<StationTab> OpenTab(const std::string& path) {
  std::string warning;
  auto tab = StationTab::Open(path, warning);
  EXPECT_TRUE(tab.ok()) << tab.message();
  EXPECT_EQ(warning, "");
  return std::move(tab).value();
}

TEST(ViewWindow, OpensAStationsChannelsAsTabsAndSaysWhatItCannotOpen) {
  SpikeFiles files;
  WriteBytes(files.dir.File("text.sgy"), std::vector<std::uint8_t>(3200, 0x40));
  ViewWindow window;
  EXPECT_TRUE(
      window.OpenFiles({QString::fromStdString(files.dir.File("line1ch2.sgy"))}, true).isEmpty());
  ASSERT_EQ(window.TabCount(), 3);  // channels 1, 2 and 4; there is no channel 3
  EXPECT_EQ(window.Tab(0)->path(), files.ch1);
  EXPECT_EQ(window.Tab(2)->path(), files.dir.File("line1ch4.sgy"));
  EXPECT_EQ(window.CurrentTab()->path(), files.dir.File("line1ch2.sgy"));

  const QStringList problems =
      window.OpenFiles({QString::fromStdString(files.dir.File("text.sgy")),
                        QString::fromStdString(files.dir.File("missing.sgy"))},
                       true);
  ASSERT_EQ(problems.size(), 2);
  EXPECT_EQ(problems[0].toStdString(),
            files.dir.File("text.sgy") +
                " cannot be read as SEG-Y: 3200 bytes are fewer than the 3600 of "
                "the file headers.");
  EXPECT_EQ(problems[1].toStdString(), files.dir.File("missing.sgy") + " was not found.");
  EXPECT_EQ(window.TabCount(), 3);
}

// The same recording converted into both dialects with a window from -0.5 s: obscut-section
// draws the standard file, whose delay says -0.5 s, as it draws the native file when told
// --min-time -0.5 (the standard samples are the counts less 32768, so after the debias the
// traces are the same but where a count of exactly 32768 is taken for no data).
TEST(ObscutSection, DrawsAStandardFileAsTheNativeFileItCameFrom) {
  ScratchDir dir;
  const auto run = [&](const std::string& program, std::vector<std::string> arguments) {
    testing::ProcessRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.folder = dir.path();
    const auto result = testing::RunProcess(request);
    EXPECT_EQ(result.exitCode, 0) << program << ": " << result.err;
  };
  run(OBSCUT_SYNTH_PATH, {"--out", dir.File("survey"), "--files", "1", "--file-seconds", "300",
                          "--sample-rate", "100", "--shot-interval", "20"});
  for (const std::string dialect : {"native", "standard"}) {
    std::filesystem::create_directories(dir.File(dialect));
    run(OBSCUT_BATCH_PATH,
        {"--shot-table", dir.File("survey/shots.txt"), "--output", dir.File(dialect + "/line1"),
         "--min-time", "-0.5", "--max-time", "12", "--channel", "1", "--segy-format", dialect,
         dir.File("survey/OBS00001.001")});
  }
  run(OBSCUT_SECTION_PATH, {"--min-time", "-0.5", "--size", "800x500", "-o", dir.File("native.png"),
                            dir.File("native/line1ch1.sgy")});
  run(OBSCUT_SECTION_PATH,
      {"--size", "800x500", "-o", dir.File("standard.png"), dir.File("standard/line1ch1.sgy")});
  QImage native;
  QImage standard;
  ASSERT_TRUE(native.load(QString::fromStdString(dir.File("native.png"))));
  ASSERT_TRUE(standard.load(QString::fromStdString(dir.File("standard.png"))));
  ASSERT_EQ(native.size(), standard.size());
  EXPECT_LT(DifferingPixels(native, standard, 8), native.width() * native.height() / 1000);
}

// A standard file from another writer: segyio, IEEE floats, a delay of 500 ms.
TEST(ViewWindow, OpensAStandardFileWrittenBySegyio) {
  ScratchDir dir;
  const std::string path = dir.File("segyio.sgy");
  testing::ProcessRequest request;
  request.program = "/usr/bin/python3";
  request.arguments = {
      "-c",
      "import sys, numpy, segyio\n"
      "shape = segyio.spec()\n"
      "shape.format = 5\n"
      "shape.samples = list(range(200))\n"
      "shape.tracecount = 5\n"
      "with segyio.create(sys.argv[1], shape) as f:\n"
      "    f.bin.update({segyio.BinField.Interval: 4000})\n"
      "    for i in range(5):\n"
      "        f.header[i] = {segyio.TraceField.FieldRecord: 100 + i,\n"
      "                       segyio.TraceField.offset: -4000 + 2000 * i,\n"
      "                       segyio.TraceField.DelayRecordingTime: 500,\n"
      "                       segyio.TraceField.TRACE_SAMPLE_COUNT: 200,\n"
      "                       segyio.TraceField.TRACE_SAMPLE_INTERVAL: 4000}\n"
      "        f.trace[i] = numpy.sin(numpy.arange(200, dtype=numpy.float32) * (i + 1) / 10)\n",
      path};
  request.folder = dir.path();
  const auto made = testing::RunProcess(request);
  ASSERT_EQ(made.exitCode, 0) << "python3-segyio is needed: " << made.err;

  ViewWindow window;
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
  ASSERT_EQ(window.TabCount(), 1);
  SectionCanvas& canvas = window.Tab(0)->canvas();
  EXPECT_EQ(canvas.section().traces.size(), 5u);
  EXPECT_DOUBLE_EQ(canvas.section().traces[4].rangeKm, 4.0);
  EXPECT_DOUBLE_EQ(FirstSampleTime(canvas.section(), canvas.settings()), 0.5);  // the delay
  // 200 samples of 4 ms from 0.5 s; reduced by 6 km/s the data span 0.5 - 4/6 to 1.296 s.
  EXPECT_NEAR(canvas.viewT().from, 0.5 - 4.0 / 6.0, 1e-9);
  EXPECT_NEAR(canvas.viewT().to, 0.5 + 0.796, 1e-9);
  const QImage image = canvas.Render(600, 400, false);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ink += qGray(image.pixel(x, y)) < 96;
    }
  }
  EXPECT_GT(ink, 2000);  // the wiggles' filled lobes
}

TEST(SectionCanvas, DrawsTheSpikeAtItsTraceAndReducedTimeInBothStyles) {
  SpikeFiles files;
  auto tab = OpenTab(files.ch1);
  SectionCanvas& canvas = tab->canvas();
  ASSERT_FALSE(canvas.SetSettings(SpikeSettings(canvas, DrawStyle::kWiggle)));
  QImage image = canvas.Render(640, 400, false);
  PreparedSection shape;
  shape.x = canvas.viewX();
  shape.t = canvas.viewT();
  const PlotFrame frame = SectionFrame(shape, 640, 400);
  EXPECT_DOUBLE_EQ(frame.x.from, -20.0);
  EXPECT_DOUBLE_EQ(frame.x.to, 20.0);
  const double spacing = 10.0 / 40.0 * frame.width;
  const auto gray = [&](double x, double y) {
    return qGray(image.pixel(static_cast<int>(x), static_cast<int>(y)));
  };
  // The filled lobe right of the 10-km trace at 0.5 s, and nothing on the other traces.
  EXPECT_LT(gray(frame.Column(10.0) + 0.25 * spacing, frame.Row(0.5)), 96);
  EXPECT_GT(gray(frame.Column(0.0) + 0.25 * spacing, frame.Row(0.5)), 96);
  EXPECT_GT(gray(frame.Column(10.0) + 0.25 * spacing, frame.Row(0.3)), 96);

  ASSERT_FALSE(canvas.SetSettings(SpikeSettings(canvas, DrawStyle::kGrey)));
  image = canvas.Render(640, 400, false);
  int darkest = 255;
  for (int row = static_cast<int>(frame.Row(0.5)) - 2; row <= frame.Row(0.5) + 2; ++row) {
    darkest = std::min(darkest, gray(frame.Column(10.0), row));
  }
  EXPECT_GE(darkest, 60);  // half way from mid-grey to black: the spike is 0.5 of the clip
  EXPECT_LE(darkest, 100);
  EXPECT_NEAR(gray(frame.Column(10.0), frame.Row(1.0)), 128, 2);
}

// The viewer's picture and obscut-section's PNG, for the same file and settings, agree in
// every pixel: the sparse spike section and a dense one drawn as grey columns.
TEST(SectionCanvas, DrawsTheSamePictureAsObscutSection) {
  ScratchDir dir;
  std::vector<testing::NativeTrace> dense;
  for (int i = 0; i < 900; ++i) {
    std::vector<std::uint16_t> counts(300, testing::kResting);
    counts[100 + i % 50] = testing::kSpike;
    dense.push_back({i, -30.0 + 0.06 * i, counts});
  }
  WriteBytes(dir.File("dense.sgy"), testing::NativeSegyBytes(dense, 50.0f));
  WriteBytes(dir.File("spike.sgy"), testing::NativeSegyBytes(testing::SpikeTraces(), 100.0f));
  for (const char* name : {"spike.sgy", "dense.sgy"}) {
    SCOPED_TRACE(name);
    testing::ProcessRequest request;
    request.program = OBSCUT_SECTION_PATH;
    request.arguments = {
        "--reduce", "10",      "--clip", "2",  "--time-range",          "-1,3",        "--size",
        "700x450",  "--style", "grey",   "-o", dir.File("section.png"), dir.File(name)};
    request.folder = dir.path();
    const auto ran = testing::RunProcess(request);
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    QImage expected;
    ASSERT_TRUE(expected.load(QString::fromStdString(dir.File("section.png")), "png"));

    auto tab = OpenTab(dir.File(name));
    ASSERT_FALSE(tab->canvas().SetSettings(SpikeSettings(tab->canvas(), DrawStyle::kGrey)));
    const QImage drawn = tab->canvas().Render(700, 450, false);
    ASSERT_EQ(drawn.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        differing += drawn.pixel(x, y) != expected.pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// 900 traces in about 550 pixel columns: grey columns, the spikes dark and the rest of the
// plot mid-grey, not the black area wiggles would merge into.
TEST(SectionCanvas, DrawsTracesDenserThanThePixelsAsGreyColumns) {
  ScratchDir dir;
  std::vector<testing::NativeTrace> dense;
  for (int i = 0; i < 900; ++i) {
    std::vector<std::uint16_t> counts(300, testing::kResting);
    // A pulse of two samples at 3 s, and the trough that keeps the mean at rest.
    counts[150] = testing::kSpike;
    counts[151] = testing::kSpike;
    counts[153] = static_cast<std::uint16_t>(2 * testing::kResting - testing::kSpike);
    counts[154] = counts[153];
    dense.push_back({i, -30.0 + 0.06 * i, counts});
  }
  WriteBytes(dir.File("dense.sgy"), testing::NativeSegyBytes(dense, 50.0f));
  auto tab = OpenTab(dir.File("dense.sgy"));
  SectionSettings settings = tab->canvas().settings();
  settings.reduceVelocity = 0.0;
  ASSERT_FALSE(tab->canvas().SetSettings(settings));
  const QImage image = tab->canvas().Render(700, 450, false);
  PreparedSection shape;
  shape.x = tab->canvas().viewX();
  shape.t = tab->canvas().viewT();
  const PlotFrame frame = SectionFrame(shape, 700, 450);
  int dark = 0;
  int grey = 0;
  for (double x = -29.0; x <= 23.0; x += 0.5) {
    const int column = static_cast<int>(frame.Column(x));
    int darkest = 255;
    for (int row = static_cast<int>(frame.Row(3.0)) - 3; row <= frame.Row(3.0) + 3; ++row) {
      darkest = std::min(darkest, qGray(image.pixel(column, row)));
    }
    dark += darkest < 40;
    const int level = qGray(image.pixel(column, static_cast<int>(frame.Row(1.0))));
    grey += std::abs(level - 128) < 3;
  }
  EXPECT_EQ(dark, 105);
  EXPECT_EQ(grey, 105);
}

// Pixels whose grey differs by more than `tolerance` levels.
int DifferingPixels(const QImage& a, const QImage& b, int tolerance) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > tolerance;
    }
  }
  return differing;
}

// A pan shifts what was drawn and draws only the columns that came into view: the widget
// then shows what a fresh drawing of the new view gives, up to the antialiasing of a few
// wiggle edges, for wiggles and for grey columns.
TEST(SectionCanvas, ShowsAfterPanningWhatAFreshDrawingOfTheViewGives) {
  ScratchDir dir;
  std::vector<testing::NativeTrace> traces;
  for (int i = 0; i < 400; ++i) {
    std::vector<std::uint16_t> counts(300, testing::kResting);
    for (int k = 0; k < 300; ++k) {
      counts[k] = static_cast<std::uint16_t>(testing::kResting + (k * (i + 3) * 37) % 2000 - 1000);
    }
    traces.push_back({i, -20.0 + 0.1 * i, counts});
  }
  WriteBytes(dir.File("pan.sgy"), testing::NativeSegyBytes(traces, 50.0f));
  auto tab = OpenTab(dir.File("pan.sgy"));
  tab->resize(900, 600);
  SectionCanvas& canvas = tab->canvas();
  for (const double zoom : {1.0, 8.0}) {  // grey columns, then wiggles
    SCOPED_TRACE(zoom);
    canvas.ResetView();
    canvas.ZoomAt(zoom, QPointF(canvas.width() / 2.0, canvas.height() / 2.0));
    static_cast<void>(canvas.grab());
    for (const double step : {0.1, 0.1, -0.25, 0.013}) {
      canvas.PanBy(step, 0.0);
      const QImage shown = canvas.grab().toImage();
      // The edges of a wiggle may differ by a little antialiasing, its place being computed
      // anew after the shift; a trace or a strip not drawn would differ in thousands.
      const int area = canvas.width() * canvas.height();
      EXPECT_LT(DifferingPixels(shown, canvas.Render(canvas.width(), canvas.height(), false), 2),
                area / 1000)
          << step;
    }
  }
}

TEST(ViewWindow, SetsMovesSnapsDeletesAndUndoesPicksSavingThemBesideTheFile) {
  SpikeFiles files;
  ViewWindow window;
  window.resize(1200, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(files.ch1)}, true).isEmpty());
  StationTab* tab = window.Tab(0);
  window.pickModeAction()->setChecked(true);
  SectionCanvas& canvas = tab->canvas();
  QApplication::processEvents();
  const std::string csv = PickFilePath(files.ch1);
  const auto click = [&](std::size_t trace, double time, Qt::MouseButton button) {
    QTest::mouseClick(&canvas, button, {}, canvas.PixelOf(trace, time).toPoint());
  };

  // A click on the third trace (shot 9, 10 km) at 1.45 s.
  click(2, 1.45, Qt::LeftButton);
  ASSERT_EQ(tab->picks().picks().size(), 1u);
  Pick pick = tab->picks().picks().front();
  EXPECT_EQ(pick.shot, 9);
  EXPECT_DOUBLE_EQ(pick.offsetKm, 10.0);
  EXPECT_NEAR(pick.timeSeconds, 1.45, 0.02);
  EXPECT_EQ(pick.phase, 1);  // Pg
  EXPECT_DOUBLE_EQ(pick.uncertainty, 0.05);

  // Snapped to the spike's peak within 0.1 s: the pick moves, still one of it.
  tab->SetPicking({SnapTo::kPeak, 0.1});
  click(2, 1.42, Qt::LeftButton);
  ASSERT_EQ(tab->picks().picks().size(), 1u);
  EXPECT_DOUBLE_EQ(tab->picks().picks().front().timeSeconds, 1.5);
  // Saved with the conversion it was made on first.
  const std::string stamp = ConversionStampLine(files.ch1) + "\n";
  EXPECT_EQ(ReadText(csv),
            stamp + "shot,offset_km,time_s,uncertainty_s,phase\n9,10.000,1.500,0.050,1\n");

  tab->undoStack().undo();
  EXPECT_NEAR(tab->picks().picks().front().timeSeconds, 1.45, 0.02);
  tab->undoStack().redo();
  EXPECT_DOUBLE_EQ(tab->picks().picks().front().timeSeconds, 1.5);

  // A right click deletes the pick of the trace; undo brings it back.
  click(2, 3.0, Qt::RightButton);
  EXPECT_TRUE(tab->picks().picks().empty());
  EXPECT_EQ(ReadText(csv), stamp + "shot,offset_km,time_s,uncertainty_s,phase\n");
  tab->undoStack().undo();
  ASSERT_EQ(tab->picks().picks().size(), 1u);
  // So does the Delete key with the cursor on the trace.
  QCursor::setPos(canvas.mapToGlobal(canvas.PixelOf(2, 2.0).toPoint()));
  QTest::keyClick(&canvas, Qt::Key_Delete);
  EXPECT_TRUE(tab->picks().picks().empty());
  tab->undoStack().undo();
  ASSERT_EQ(tab->picks().picks().size(), 1u);

  // Opened again, the file comes with its picks.
  auto again = OpenTab(files.ch1);
  ASSERT_EQ(again->picks().picks().size(), 1u);
  EXPECT_DOUBLE_EQ(again->picks().picks().front().timeSeconds, 1.5);
}

// A real land shot gather (tests/data/third_party): its 96 traces share one shot number and
// give no offsets in bytes 37-40, only source and receiver coordinates. It is drawn at the
// offsets they give, and picks on two of its traces stay two picks through save and reload.
TEST(ViewWindow, PicksAShotGatherTraceByTraceAtItsCoordinatesOffsets) {
  ScratchDir dir;
  const std::string path = dir.File("real_gather.sgy");
  std::filesystem::copy_file(std::string(OBSCUT_THIRD_PARTY) + "/land-shot-gather/real_gather.sgy",
                             path);
  ViewWindow window;
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
  window.setCurrentTab(0);
  StationTab* tab = window.CurrentTab();
  const SegySection& section = tab->canvas().section();
  ASSERT_EQ(section.traces.size(), 96u);
  EXPECT_TRUE(section.shotGather);
  EXPECT_EQ(section.offsetSource, OffsetSource::kCoordinates);
  // Source at x = 2380000, receivers from 0 in steps of 10000 (scalar -10): all before it.
  EXPECT_DOUBLE_EQ(section.traces[0].rangeKm, -2380.0);
  EXPECT_DOUBLE_EQ(section.traces[95].rangeKm, -1430.0);
  tab->SetPick(3, 0.1);
  tab->SetPick(4, 0.12);
  ASSERT_EQ(tab->picks().picks().size(), 2u);
  ViewWindow later;
  ASSERT_TRUE(later.OpenFiles({QString::fromStdString(path)}, true).isEmpty());
  later.setCurrentTab(0);
  const std::vector<Pick>& picks = later.CurrentTab()->picks().picks();
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].trace, 4);
  EXPECT_EQ(picks[1].trace, 5);
  EXPECT_DOUBLE_EQ(picks[1].timeSeconds, 0.12);
  EXPECT_EQ(picks[1].shot, 3234);
}

TEST(ViewWindow, ExportsAndImportsTxIn) {
  SpikeFiles files;
  ViewWindow window;
  ASSERT_TRUE(window.OpenFiles({QString::fromStdString(files.ch1)}, true).isEmpty());
  window.setCurrentTab(0);
  StationTab* tab = window.CurrentTab();
  tab->SetPick(2, 1.5);
  tab->SetPick(0, 2.25);
  const std::string txIn = files.dir.File("tx.in");
  // No position is known for the file: the export asks, and writes nothing when none is given.
  std::vector<QString> asked;
  std::optional<double> answer;
  window.SetPositionAsker([&](const QString& path) {
    asked.push_back(path);
    return answer;
  });
  EXPECT_FALSE(window.display().StationPositionKm().has_value());
  EXPECT_TRUE(window.ExportTxIn(QString::fromStdString(txIn)).startsWith("No tx.in written"));
  EXPECT_EQ(asked, std::vector<QString>{QString::fromStdString(files.ch1)});
  EXPECT_FALSE(std::filesystem::exists(txIn));
  // Given 0 km: shot 7 at -10 km to the left, shot 9 at 10 km to the right.
  answer = 0.0;
  ASSERT_EQ(window.ExportTxIn(QString::fromStdString(txIn)), QString());
  EXPECT_EQ(ReadText(txIn),
            "     0.000    -1.000     0.000         0\n"
            "   -10.000     2.250     0.050         1\n"
            "     0.000     1.000     0.000         0\n"
            "    10.000     1.500     0.050         1\n"
            "     0.000     0.000     0.000        -1\n");
  EXPECT_EQ(window.display().StationPositionKm(), 0.0);
  // Kept: the next export does not ask again.
  ASSERT_EQ(window.ExportTxIn(QString::fromStdString(txIn)), QString());
  EXPECT_EQ(asked.size(), 2u);

  tab->DeletePick(2);
  tab->DeletePick(0);
  ASSERT_TRUE(tab->picks().picks().empty());
  ASSERT_EQ(window.ImportTxIn(QString::fromStdString(txIn)), QString());
  ASSERT_EQ(tab->picks().picks().size(), 2u);
  EXPECT_EQ(tab->picks().picks()[0], (Pick{7, -10.0, 2.25, 0.05, 1}));
  EXPECT_EQ(tab->picks().picks()[1], (Pick{9, 10.0, 1.5, 0.05, 1}));
  // One undo takes the whole import back.
  tab->undoStack().undo();
  EXPECT_TRUE(tab->picks().picks().empty());

  WriteText(files.dir.File("bad.in"), "     0.000    -1.000     0.000         0\nx\n");
  EXPECT_EQ(window.ImportTxIn(QString::fromStdString(files.dir.File("bad.in"))).toStdString(),
            files.dir.File("bad.in") + ", line 2: \"x\" is not four numbers X T U CODE.");
}

// Files dropped on the window open as tabs; the direct water wave and the picks are drawn
// over the section in the exported picture, at the size asked for.
TEST(ViewWindow, OpensDroppedFilesAndExportsTheViewWithItsOverlays) {
  SpikeFiles files;
  ViewWindow window;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(files.ch1))});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  ASSERT_EQ(window.TabCount(), 3);
  StationTab* tab = window.CurrentTab();
  SectionCanvas& canvas = tab->canvas();
  ASSERT_FALSE(canvas.SetSettings(SpikeSettings(canvas, DrawStyle::kWiggle)));
  // 1.5 km of water at 1.5 km/s: the direct wave reaches the station's own shot at 1 s.
  canvas.SetWaterWave({true, 1500.0, 1.5});
  tab->SetPick(0, 2.0);  // shot 7 at -10 km: reduced 1 s

  const std::string png = files.dir.File("view.png");
  ASSERT_EQ(window.ExportPicture(QString::fromStdString(png), 640, 400), QString());
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(png), "png"));
  ASSERT_EQ(image.size(), QSize(640, 400));
  PreparedSection shape;
  shape.x = canvas.viewX();
  shape.t = canvas.viewT();
  const PlotFrame frame = SectionFrame(shape, 640, 400);
  const auto colourNear = [&](double x, double y, auto test) {
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        if (test(QColor(image.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy)))) {
          return true;
        }
      }
    }
    return false;
  };
  const auto blue = [](const QColor& c) { return c.blue() > c.red() + 80; };
  const auto red = [](const QColor& c) { return c.red() > c.blue() + 80; };
  EXPECT_TRUE(colourNear(frame.Column(0.0) + 3, frame.Row(1.0), blue));
  // From there straight to the 10-km trace's sqrt(10² + 1.5²) / 1.5 - 1 = 5.74 s: at 2 km,
  // a fifth of the way.
  const double at10 = std::hypot(10.0, 1.5) / 1.5 - 1.0;
  EXPECT_TRUE(colourNear(frame.Column(2.0), frame.Row(1.0 + 0.2 * (at10 - 1.0)), blue));
  EXPECT_FALSE(colourNear(frame.Column(0.0) + 3, frame.Row(0.5), blue));
  EXPECT_TRUE(colourNear(frame.Column(-10.0) + 4, frame.Row(1.0), red));  // the Pg pick
}

TEST(ViewWindow, OpensAFileWhosePicksFileHasABadLineWithPicksReadOnly) {
  SpikeFiles files;
  WriteText(PickFilePath(files.ch1),
            "shot,offset_km,time_s,uncertainty_s,phase\n9,10,oops,0.05,1\n");
  ViewWindow window;
  const QStringList problems = window.OpenFiles({QString::fromStdString(files.ch1)}, true);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(problems[0].toStdString(),
            PickFilePath(files.ch1) +
                ", line 2: \"9,10,oops,0.05,1\" is not a pick (shot,offset_km,time_s,"
                "uncertainty_s,phase). The file is left as it is and this section takes no "
                "picks; 0 picks were read. File > Keep the good picks sets the file aside and "
                "saves the picks read.");
  EXPECT_EQ(window.TabCount(), 3);
  EXPECT_TRUE(window.Tab(0)->picks().picks().empty());
}

}  // namespace
}  // namespace obscut
