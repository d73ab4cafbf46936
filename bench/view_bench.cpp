// Times obscut-view's section canvas on one channel file: the first picture after opening
// (reading the headers, preparing, painting the widget at 1600 x 1000) and the painting
// after pan steps of a tenth of the view, over the whole section and zoomed in to wiggles;
// and the peak memory. Qt's offscreen platform: painting without a display.
//
//   obscut-view-bench FILE.sgy [STEPS]
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "view/station_tab.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-34s median %6.1f ms  max %6.1f ms  (%zu steps)\n", what,
              1000.0 * times[times.size() / 2], 1000.0 * times.back(), times.size());
}

std::vector<double> PanSteps(obscut::SectionCanvas& canvas, int steps) {
  std::vector<double> times;
  for (int i = 0; i < steps; ++i) {
    const auto start = Clock::now();
    canvas.PanBy(i % 20 < 10 ? 0.1 : -0.1, 0.0);
    static_cast<void>(canvas.grab());  // the shifted plot and the new columns
    times.push_back(Seconds(start));
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.sgy [STEPS]\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

  const auto start = Clock::now();
  std::string warning;
  auto tab = obscut::StationTab::Open(argv[1], warning);
  if (!tab.ok()) {
    std::fprintf(stderr, "%s\n", tab.message().c_str());
    return 1;
  }
  obscut::SectionCanvas& canvas = tab.value()->canvas();
  tab.value()->resize(1600, 1000);
  static_cast<void>(canvas.grab());  // paints the widget as the screen would
  std::printf("%-34s %6.1f ms (%zu traces of %zu samples)\n", "first picture, whole section",
              1000.0 * Seconds(start), canvas.section().traces.size(),
              canvas.section().samplesPerTrace);

  Report("pan step, whole section", PanSteps(canvas, steps));
  // Zoomed in to about 60 traces across: wiggles.
  canvas.ResetView();
  const auto x = canvas.viewX();
  const double middle = 0.5 * (x.from + x.to);
  const double width = 60.0 * canvas.prepared().spacing;
  canvas.SetView({middle - width / 2, middle + width / 2}, canvas.viewT());
  Report("pan step, 60 traces (wiggles)", PanSteps(canvas, steps));

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%-34s %6.1f MB\n", "peak resident memory",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
