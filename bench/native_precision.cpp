// obscut-native-precision: how far native placement's first sample lies from the exact one.
//
// Native placement keeps a shot's offset from its file's start in single precision; exact
// placement (and every clock-corrected run) keeps it in double precision. For files of a given
// length and rate this sweeps shots with the millisecond times of a shot table over the whole
// file and counts, through the conversion's own placement functions, how many windows start
// on another sample and by how many samples at worst. Not a test: the table it prints goes
// into README.md.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "recording/raw/start_time.h"
#include "recording/raw/window_placement.h"
#include "shots/shot_table.h"

namespace {

using obscut::FirstSampleIndex;
using obscut::RecorderStartTime;
using obscut::ShotRecord;

struct Sweep {
  std::int64_t shots = 0;
  std::int64_t differing = 0;
  std::int64_t worst = 0;
};

// Shots every `stepMs` milliseconds (a shot table's resolution) from the start of a file that
// starts at 00:00:00 on day 100 and lasts `seconds`, at `rate` samples per second.
Sweep Measure(double seconds, float rate, std::int64_t stepMs) {
  const RecorderStartTime start{100, 0, 0, 0, 96};
  Sweep sweep;
  for (std::int64_t ms = 0; ms < static_cast<std::int64_t>(seconds * 1000.0); ms += stepMs) {
    ShotRecord shot;
    const std::int64_t wholeSeconds = ms / 1000;
    shot.shotDay = static_cast<std::int16_t>(100 + wholeSeconds / 86400);
    shot.shotHour = static_cast<std::int16_t>(wholeSeconds % 86400 / 3600);
    shot.shotMinute = static_cast<std::int16_t>(wholeSeconds % 3600 / 60);
    // The second as the table's text is read: a single-precision value.
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(wholeSeconds % 60),
                  static_cast<long long>(ms % 1000));
    shot.shotSecond = std::strtof(text, nullptr);
    const double native = static_cast<double>(obscut::ShotOffset(shot, start));
    const double exact = obscut::ShotOffsetOnRecorderClock(shot, 0.0, start);
    const std::int64_t difference =
        FirstSampleIndex(native, 0.0f, rate) - FirstSampleIndex(exact, 0.0f, rate);
    ++sweep.shots;
    sweep.differing += difference != 0 ? 1 : 0;
    sweep.worst = std::max(sweep.worst, difference < 0 ? -difference : difference);
  }
  return sweep;
}

}  // namespace

int main() {
  const struct {
    const char* name;
    double seconds;
  } lengths[] = {{"10 min", 600.0},  {"1.75 h", 6300.0},   {"2.5 h", 9000.0},   {"6 h", 21600.0},
                 {"1 day", 86400.0}, {"2 days", 172800.0}, {"7 days", 604800.0}};
  const float rates[] = {100.0f, 250.0f, 500.0f, 1000.0f};
  std::printf("| file length |");
  for (const float rate : rates) {
    std::printf(" %g samples/s |", static_cast<double>(rate));
  }
  std::printf("\n|---|");
  for (std::size_t i = 0; i < std::size(rates); ++i) {
    std::printf("---|");
  }
  std::printf("\n");
  for (const auto& length : lengths) {
    std::printf("| %s |", length.name);
    // About 200 000 shots a file, at whole milliseconds that fall on every fraction.
    const std::int64_t step = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(length.seconds * 1000.0 / 200000.0) | 1);
    for (const float rate : rates) {
      const Sweep sweep = Measure(length.seconds, rate, step);
      std::printf(" ±%lld (%.1f %%) |", static_cast<long long>(sweep.worst),
                  100.0 * static_cast<double>(sweep.differing) / static_cast<double>(sweep.shots));
    }
    std::printf("\n");
  }
  return 0;
}
