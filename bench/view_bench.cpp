// Times obscut-view's section canvas on one channel file: the first picture after opening
// (reading the headers, preparing, painting the widget at 1600 x 1000; the quick first look
// drawn ahead of it, when there is one), the painting after
// pan steps of a tenth of the view over the whole section and zoomed in to wiggles, the
// full-view redraw (Home after a wheel step) and a wheel step, a change of the display
// settings (the band-pass toggled), and the peak memory. With --band-agc the section is
// shown band-passed (3 to 15 Hz) with automatic gain control (1 s) from the first picture
// on. Wall-clock and processor time (all threads) are reported. Qt's offscreen platform:
// painting without a display.
//
//   obscut-view-bench FILE.sgy [STEPS] [--band-agc]
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "view/station_tab.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Timing {
  double wall = 0.0;
  double processor = 0.0;
};

// Runs `step` and paints the widget as the screen would, waiting for the picture of the
// new view when it is drawn off the GUI thread.
template <typename Step>
Timing Timed(obscut::SectionCanvas& canvas, Step step) {
  const auto start = Clock::now();
  const double cpu = ProcessorSeconds();
  step();
  static_cast<void>(canvas.grab());
  while (canvas.drawingPending()) {
    // Sleeps until the worker's picture arrives (or a paint asks for the next one).
    QEventLoop loop;
    QObject::connect(&canvas, &obscut::SectionCanvas::pictureDrawn, &loop, &QEventLoop::quit);
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    static_cast<void>(canvas.grab());
  }
  static_cast<void>(canvas.grab());
  return {std::chrono::duration<double>(Clock::now() - start).count(), ProcessorSeconds() - cpu};
}

void Report(const char* what, std::vector<Timing> times) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const Timing& t : times) {
    wall.push_back(t.wall);
    cpu.push_back(t.processor);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-36s median %7.1f ms  max %7.1f ms  processor median %7.1f ms  (%zu)\n", what,
              1000.0 * wall[wall.size() / 2], 1000.0 * wall.back(), 1000.0 * cpu[cpu.size() / 2],
              wall.size());
}

std::vector<Timing> PanSteps(obscut::SectionCanvas& canvas, int steps) {
  std::vector<Timing> times;
  for (int i = 0; i < steps; ++i) {
    times.push_back(Timed(canvas, [&] { canvas.PanBy(i % 20 < 10 ? 0.1 : -0.1, 0.0); }));
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.sgy [STEPS] [--band-agc]\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  int steps = 40;
  bool bandAgc = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--band-agc") == 0) {
      bandAgc = true;
    } else {
      steps = std::max(1, std::atoi(argv[i]));
    }
  }

  std::unique_ptr<obscut::StationTab> tab;
  Timing firstLook;  // the first picture on screen, when a quick look comes first
  obscut::SectionSettings settings;
  const Timing first = [&] {
    const auto start = Clock::now();
    const double cpu = ProcessorSeconds();
    std::string warning;
    auto opened = obscut::StationTab::Open(argv[1], warning);
    if (!opened.ok()) {
      std::fprintf(stderr, "%s\n", opened.message().c_str());
      std::exit(1);
    }
    tab = std::move(opened).value();
    settings = tab->canvas().settings();
    if (bandAgc) {
      settings.band = obscut::BandLimits{3.0, 15.0};
      settings.gain = obscut::TraceGain::kAutomatic;
      settings.agcWindowSeconds = 1.0;
      static_cast<void>(tab->canvas().SetSettings(settings));
    }
    tab->resize(1600, 1000);
    QObject::connect(&tab->canvas(), &obscut::SectionCanvas::pictureDrawn, [&] {
      if (firstLook.wall == 0.0) {
        firstLook = {std::chrono::duration<double>(Clock::now() - start).count(),
                     ProcessorSeconds() - cpu};
      }
    });
    Timing t = Timed(tab->canvas(), [] {});
    t.wall = std::chrono::duration<double>(Clock::now() - start).count();
    t.processor = ProcessorSeconds() - cpu;
    return t;
  }();
  obscut::SectionCanvas& canvas = tab->canvas();
  std::printf("%s\n", bandAgc ? "band-pass 3-15 Hz, AGC 1 s" : "default display settings");
  if (firstLook.wall > 0.0) {
    std::printf("%-36s %7.1f ms  processor %7.1f ms\n", "first look, whole section",
                1000.0 * firstLook.wall, 1000.0 * firstLook.processor);
  }
  std::printf("%-36s %7.1f ms  processor %7.1f ms  (%zu traces of %zu samples)\n",
              "first picture, whole section", 1000.0 * first.wall, 1000.0 * first.processor,
              canvas.section().traces.size(), canvas.section().samplesPerTrace);

  const auto peakMegabytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  };
  std::printf("%-36s %7.1f MB\n", "peak resident memory so far", peakMegabytes());

  std::vector<Timing> home;
  std::vector<Timing> wheel;
  for (int i = 0; i < std::max(3, steps / 4); ++i) {
    wheel.push_back(Timed(canvas, [&] {
      canvas.ZoomAt(1.25, QPointF(canvas.width() / 2.0, canvas.height() / 2.0));
    }));
    home.push_back(Timed(canvas, [&] { canvas.ResetView(); }));
  }
  Report("full-view redraw (Home)", home);
  Report("wheel step from the full view", wheel);

  std::vector<Timing> toggles;
  for (int i = 0; i < 4; ++i) {
    obscut::SectionSettings changed = settings;
    if (i % 2 == 0) {
      changed.band = changed.band
                         ? std::nullopt
                         : std::optional<obscut::BandLimits>(obscut::BandLimits{3.0, 15.0});
    }
    toggles.push_back(Timed(canvas, [&] { static_cast<void>(canvas.SetSettings(changed)); }));
  }
  Report("band-pass toggled, whole section", toggles);

  Report("pan step, whole section", PanSteps(canvas, steps));
  // Zoomed in to about 60 traces across: wiggles.
  canvas.ResetView();
  const auto x = canvas.viewX();
  const double middle = 0.5 * (x.from + x.to);
  const double width = 60.0 * canvas.prepared().spacing;
  canvas.SetView({middle - width / 2, middle + width / 2}, canvas.viewT());
  Report("pan step, 60 traces (wiggles)", PanSteps(canvas, steps));

  std::printf("%-36s %7.1f MB\n", "peak resident memory", peakMegabytes());
  return 0;
}
