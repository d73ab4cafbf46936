/*
 * Does the geometry of a record section. It gives the time reduction by range and decides whether
 * traces sit at their ranges or in file order. It also gives each trace's x position, the median
 * spacing, round tick values, and the pixel frame with its font-scaled margins. TracePositions
 * calls EffectivePlacement, so the positions and the caption chosen from that same placement
 * agree.
 */
#include "section/section_geometry.h"

#include <algorithm>
#include <cmath>

namespace obscut {

double ReductionDelay(double rangeKm, double velocity) {
  // The sign of the range is dropped, so traces on either side of the shot are reduced alike. A
  // velocity of 0 (or less) means no reduction.
  return velocity > 0.0 ? std::fabs(rangeKm) / velocity : 0.0;
}

TracePlacement EffectivePlacement(const SegySection& section, TracePlacement asked) {
  // Fewer than two traces, or an order placement, keep what was asked.
  if (asked != TracePlacement::kByRange || section.traces.size() < 2) {
    return asked;
  }
  std::vector<double> ranges;
  ranges.reserve(section.traces.size());
  for (const SectionTrace& trace : section.traces) {
    ranges.push_back(trace.rangeKm);
  }
  std::sort(ranges.begin(), ranges.end());
  std::size_t largestGroup = 1;
  std::size_t group = 1;
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    // Sorting puts equal ranges next to each other; `group` is the length of the current run of
    // equal values.
    group = ranges[i] == ranges[i - 1] ? group + 1 : 1;
    largestGroup = std::max(largestGroup, group);
  }
  // Example: 5 traces with 3 at range 0 give 6 > 5, so they are drawn by order. 2 of 4 sharing one
  // range give 4 > 4, false, so they stay by range.
  return 2 * largestGroup > ranges.size() ? TracePlacement::kByOrder : TracePlacement::kByRange;
}

std::vector<double> TracePositions(const SegySection& section, TracePlacement asked) {
  const TracePlacement placement = EffectivePlacement(section, asked);
  std::vector<double> positions;
  positions.reserve(section.traces.size());
  for (std::size_t i = 0; i < section.traces.size(); ++i) {
    positions.push_back(placement == TracePlacement::kByRange ? section.traces[i].rangeKm
                                                              : static_cast<double>(i + 1));
  }
  return positions;
}

double TypicalSpacing(std::span<const double> positions) {
  std::vector<double> sorted(positions.begin(), positions.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> gaps;
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    // Equal positions add no gap, so the median is taken over distinct steps only.
    if (sorted[i] > sorted[i - 1]) {
      gaps.push_back(sorted[i] - sorted[i - 1]);
    }
  }
  if (gaps.empty()) {
    return 1.0;
  }
  // For an even count this takes the upper middle gap. Example: gaps {1, 2, 3, 4} give 3.
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2),
                   gaps.end());
  return gaps[gaps.size() / 2];
}

std::vector<double> NiceTicks(TimeInterval span, int maxTicks) {
  const double length = span.to - span.from;
  if (!(length > 0.0) || maxTicks < 1) {
    return {};
  }
  const double rough = length / maxTicks;
  // Example: a length of 16 with 8 ticks gives rough = 2 and power = 1, so the step is 2.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10.0 * power;
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) {
      step = factor * power;
      break;
    }
  }
  std::vector<double> ticks;
  // The small tolerances keep end ticks that rounding would push just outside the span.
  for (double k = std::ceil(span.from / step - 1e-9); k * step <= span.to + 1e-9 * step; k += 1) {
    const double tick = k * step;
    // Snaps a tick that is 0 up to rounding to exactly 0.
    ticks.push_back(std::fabs(tick) < 1e-12 * step ? 0.0 : tick);
  }
  return ticks;
}

int LabelFontPixels(int width, int height) {
  // Example: 1600x1000 gives 1000 / 60 = 16 pixels.
  return std::clamp(std::min(width, height) / 60, 9, 18);
}

PlotFrame MakePlotFrame(int width, int height, int fontPixels, TimeInterval x, TimeInterval t) {
  const double f = fontPixels;
  PlotFrame frame;
  // Margins scale with the font: 5.5 fonts on the left, 3 on top, 2 on the right and 4 below.
  // Width and height stay at least 1 pixel.
  frame.left = std::round(5.5 * f);
  frame.top = std::round(3.0 * f);
  frame.width = std::max(1.0, width - frame.left - std::round(2.0 * f));
  frame.height = std::max(1.0, height - frame.top - std::round(4.0 * f));
  frame.x = x;
  frame.t = t;
  return frame;
}

}  // namespace obscut
