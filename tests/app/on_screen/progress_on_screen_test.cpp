// The progress window as the user sees it on a real X server: grabbed from the screen by
// another program while a conversion is under way, never painted on demand. A window whose
// thread is held by the run shows as a black or empty box there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "app/run_progress_window.h"
#include "scripted_prompts.h"
#include "support/conversion_fixture.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut::testing {
namespace {

// Shot n is fired n seconds into the recording, which starts on day 5 at 12:00:00.
std::string ShotLine(int number) {
  return std::to_string(number) + " 5 12 0 " + std::to_string(number) +
         ".0 45.6 -20.3 1200.0 3400.0\n";
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      output += buffer;
    }
    ::pclose(pipe);
  }
  return output;
}

// Every bound below stays under the suite's 180 s for this test, so that a window that never
// comes, or an X client that stops answering, is a failure with its cause rather than a hang
// the suite can only kill. The run waits for the table's pipe meanwhile, so the window cannot
// come and go unseen: the bounds are for a sanitizer build on a busy machine, not for timing.
constexpr int kTenthsToWait = 1000;

// Opens the shot table's pipe for writing once the run has opened it for reading; -1 when it
// has not within the bound (a run that stopped before reading its table).
int OpenWhenTheRunReads(const std::string& table) {
  for (int i = 0; i < kTenthsToWait; ++i) {
    const int pipe = ::open(table.c_str(), O_WRONLY | O_NONBLOCK);
    if (pipe >= 0) {
      (void)::fcntl(pipe, F_SETFL, ::fcntl(pipe, F_GETFL) & ~O_NONBLOCK);
      return pipe;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return -1;
}

// Waits until the X server maps a window of this title; false after the bound.
bool WaitUntilViewable(const std::string& title) {
  for (int i = 0; i < kTenthsToWait; ++i) {
    if (CommandOutput("timeout 10 xwininfo -name '" + title + "' 2>/dev/null").find("IsViewable") !=
        std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Reads the window's pixels back from the X server, as a screenshot program does.
bool GrabFromScreen(const std::string& title, const std::string& png) {
  const std::string command = "timeout 20 import -silent -window '" + title + "' png:'" + png + "'";
  return std::system(command.c_str()) == 0;
}

// Threads that keep every core busy while they live.
class BusyMachine {
 public:
  explicit BusyMachine(bool busy) {
    if (!busy) {
      return;
    }
    const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) {
      spinners_.emplace_back([this] {
        volatile unsigned long spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) {
          spin = spin + 1;
        }
      });
    }
  }
  ~BusyMachine() {
    stop_ = true;
    for (std::thread& spinner : spinners_) {
      spinner.join();
    }
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
};

// What a screen grab of a window shows: blank when one colour covers nearly all of it, black
// when most of it is black.
struct GrabVerdict {
  bool painted = false;
  QString why;
};

GrabVerdict Judge(const QImage& grab) {
  if (grab.isNull() || grab.width() < 20 || grab.height() < 20) {
    return {false, "no picture of the window"};
  }
  std::map<QRgb, qint64> colours;
  qint64 black = 0;
  const QImage image = grab.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      ++colours[pixel];
      if (qGray(pixel) < 24) {
        ++black;
      }
    }
  }
  const qint64 all = qint64{image.width()} * image.height();
  qint64 commonest = 0;
  for (const auto& [colour, count] : colours) {
    commonest = std::max(commonest, count);
  }
  if (black * 2 > all) {
    return {false, QString("%1% of the window is black").arg(black * 100 / all)};
  }
  if (commonest * 100 > all * 98) {
    return {false, QString("one colour covers %1% of the window").arg(commonest * 100 / all)};
  }
  return {true, {}};
}

std::string PicturePath(const std::string& name) {
  return std::string(OBSCUT_SCREEN_GRABS_DIR) + "/" + name + ".png";
}

}  // namespace

class ProgressOnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void theProgressWindowIsPaintedWhileTheRunIsUnderWay_data();
  void theProgressWindowIsPaintedWhileTheRunIsUnderWay();
  void aWindowThatPaintsNothingIsSeenAsBlank();
};

void ProgressOnScreenTest::initTestCase() {
  QVERIFY2(QGuiApplication::platformName() == "xcb", "run under an X server (xvfb-run)");
  std::filesystem::create_directories(OBSCUT_SCREEN_GRABS_DIR);
}

void ProgressOnScreenTest::theProgressWindowIsPaintedWhileTheRunIsUnderWay_data() {
  QTest::addColumn<bool>("busy");
  QTest::newRow("quiet machine") << false;
  QTest::newRow("busy machine") << true;
}

// The shot table is a pipe that this test writes: the run reads a few shot lines, then waits
// for more while the window is grabbed, then converts the rest.
void ProgressOnScreenTest::theProgressWindowIsPaintedWhileTheRunIsUnderWay() {
  QFETCH(bool, busy);
  ScratchDir scratch;
  RecorderHeaderFields fields;
  std::vector<SampleFrame> frames(12000);  // two minutes at 100 samples/s
  WriteBytes(scratch.File("OBS00001.001"), EncodeRecorderFile(fields, frames));
  const std::string table = scratch.File("shots.txt");
  QCOMPARE(::mkfifo(table.c_str(), 0600), 0);

  ScriptedPrompts prompts;
  QStringList logsShown;
  MainDialog dialog(prompts, [&](const std::string& log) {
    logsShown.append(QString::fromStdString(log));
    return Status::Ok();
  });
  prompts.filesToOpen.push_back(QStringList{QString::fromStdString(scratch.File("OBS00001.001"))});
  AnswerConversionSettings(prompts, QString::fromStdString(table),
                           QString::fromStdString(scratch.File("line1")));

  const std::string title = QCoreApplication::applicationName().toStdString();
  const std::string png = PicturePath(busy ? "progress-busy" : "progress-quiet");
  std::filesystem::remove(png);
  bool opened = false;
  bool viewable = false;
  bool grabbed = false;
  GrabVerdict verdict;
  std::thread user([&] {
    const int pipe = OpenWhenTheRunReads(table);
    if (pipe < 0) {
      return;
    }
    opened = true;
    std::string text = kTestShotTableHeader;
    for (int shot = 1; shot <= 3; ++shot) {
      text += ShotLine(shot);
    }
    (void)!::write(pipe, text.data(), text.size());
    viewable = WaitUntilViewable(title);
    if (viewable) {
      BusyMachine machine(busy);
      // A window whose thread is free paints within moments, one held by the run never does:
      // grab until it shows painted, for up to 20 s, so that a slow machine is not taken for a
      // held thread.
      for (int attempt = 0; attempt < 40 && !verdict.painted; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        grabbed = GrabFromScreen(title, png);
        if (grabbed) {
          verdict = Judge(QImage(QString::fromStdString(png)));
        }
      }
    }
    text.clear();
    for (int shot = 4; shot <= 40; ++shot) {
      text += ShotLine(shot);
    }
    (void)!::write(pipe, text.data(), text.size());
    ::close(pipe);
  });

  dialog.show();
  QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
  user.join();

  QVERIFY2(opened, "the run never opened its shot table");
  QVERIFY2(
      viewable,
      qPrintable("the progress window never appeared on the screen; the windows "
                 "there:\n" +
                 QString::fromStdString(CommandOutput("timeout 10 xwininfo -root -tree 2>&1"))));
  QVERIFY2(grabbed, "the screen could not be grabbed");
  QVERIFY2(verdict.painted, qPrintable("the progress window is not painted: " + verdict.why +
                                       " (see " + QString::fromStdString(png) + ")"));
  // And the run went on to its end once the table was complete.
  QCOMPARE(prompts.asked.size(), 3);
  QVERIFY(prompts.asked.back().startsWith("warn: A total of 40 traces processed."));
  QCOMPARE(logsShown.size(), 1);
}

// The judge itself: a window on the screen that paints nothing, as the progress window was
// when its thread was held by the run, must be judged blank.
class UnpaintedWindow : public QWidget {
 public:
  UnpaintedWindow() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle("unpainted window");
    resize(320, 100);
  }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

void ProgressOnScreenTest::aWindowThatPaintsNothingIsSeenAsBlank() {
  UnpaintedWindow window;
  window.show();
  const std::string png = PicturePath("unpainted-window");
  std::filesystem::remove(png);
  bool grabbed = false;
  std::atomic<bool> done{false};
  std::thread user([&] {
    if (WaitUntilViewable("unpainted window")) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      grabbed = GrabFromScreen("unpainted window", png);
    }
    done = true;
  });
  // The window's thread stays free to paint, so only the window itself leaves it blank.
  while (!done) {
    QTest::qWait(50);
  }
  user.join();
  QVERIFY(grabbed);
  const GrabVerdict verdict = Judge(QImage(QString::fromStdString(png)));
  QVERIFY2(!verdict.painted, "a window that paints nothing was judged painted");
}

}  // namespace obscut::testing

QTEST_MAIN(obscut::testing::ProgressOnScreenTest)
#include "progress_on_screen_test.moc"
