/*
 * Builds one SVG document as a string, with two square panels side by side: a map of the shots,
 * the drop point and the relocated point with its 2-sigma box, and each residual in ms against its
 * distance in km. Each panel maps its data range onto pixels through an Axis, draws its box and
 * titles with Frame and writes the ends of its ranges with Label. The map reads picks and
 * relocation.residuals as parallel lists, so a pick with no residual at its index is drawn as left
 * out.
 */
#include "survey/relocation_picture.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/string_printf.h"

namespace obscut {
namespace {

constexpr double kPanel = 400.0;  // each panel's square, in pixels
constexpr double kMargin = 50.0;  // around each panel, for its labels
// Two panels, each with a margin on both sides: 2 * (400 + 100) = 1000 px wide and 500 px high.
constexpr double kWidth = 2.0 * (kPanel + 2.0 * kMargin);
constexpr double kHeight = kPanel + 2.0 * kMargin;

// A linear map of [from, to] onto [pixelFrom, pixelTo].
struct Axis {
  double from;
  double to;
  double pixelFrom;
  double pixelTo;
  double operator()(double value) const {
    // For example, [0, 10] onto [50, 450] sends 5 to 250. The y axes pass a pixelFrom below
    // pixelTo, so larger values go up. Callers keep from and to apart: Padded and the 1e-3 added
    // on the map do that.
    return pixelFrom + (value - from) / (to - from) * (pixelTo - pixelFrom);
  }
};

// [low, high] widened by a twentieth on both sides, never empty.
std::pair<double, double> Padded(double low, double high) {
  // low = high = 2 gives a span of 1e-3 and [1.99995, 2.00005]; low 0, high 10 gives [-0.5, 10.5].
  const double span = std::max(high - low, 1e-3);
  return {low - span / 20.0, high + span / 20.0};
}

std::string Frame(double left, const std::string& title, const std::string& xLabel,
                  const std::string& yLabel) {
  // The panel's box starts at `left`; the title sits 15 px above it, the x label 35 px below it,
  // and the y label is turned upright 30 px left of its middle.
  return StringPrintf(
      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
      "stroke=\"black\"/>\n"
      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"14\">%s</text>\n"
      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"12\">%s</text>\n"
      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"12\" "
      "transform=\"rotate(-90 %.1f %.1f)\">%s</text>\n",
      left, kMargin, kPanel, kPanel, left + kPanel / 2.0, kMargin - 15.0, title.c_str(),
      left + kPanel / 2.0, kMargin + kPanel + 35.0, xLabel.c_str(), left - 30.0,
      kMargin + kPanel / 2.0, left - 30.0, kMargin + kPanel / 2.0, yLabel.c_str());
}

// Prints the value with three decimals; the anchor sets which side of (x, y) the text ends on, so
// a label sits against its corner.
std::string Label(double x, double y, const char* anchor, double value) {
  return StringPrintf(
      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" font-size=\"10\">%.3f</text>\n", x, y, anchor,
      value);
}

}  // namespace

std::string RelocationSvg(const std::string& station, const std::vector<WaterPick>& picks,
                          const Relocation& relocation, MapPoint drop) {
  std::string svg = StringPrintf(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
      "font-family=\"sans-serif\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
      kWidth, kHeight);

  // The map: x to the right, y up, one scale for both.
  double yLow = std::min(drop.yKm, relocation.place.yKm);
  // The bounds start from the drop and the relocated place, so both stay in view even with no
  // picks.
  double yHigh = std::max(drop.yKm, relocation.place.yKm);
  double xLow = std::min(drop.xKm, relocation.place.xKm);
  double xHigh = std::max(drop.xKm, relocation.place.xKm);
  for (const WaterPick& pick : picks) {
    yLow = std::min(yLow, pick.shot.yKm);
    yHigh = std::max(yHigh, pick.shot.yKm);
    xLow = std::min(xLow, pick.shot.xKm);
    xHigh = std::max(xHigh, pick.shot.xKm);
  }
  // One half-width serves both axes, so a km spans the same pixels in x and y. For example, spans
  // of 20 km in x and 8 km in y give 10 * 1.05 + 0.001 = 10.501 km.
  const double half = std::max(yHigh - yLow, xHigh - xLow) / 2.0 * 1.05 + 1e-3;
  const double yMid = (yLow + yHigh) / 2.0;
  const double xMid = (xLow + xHigh) / 2.0;
  const Axis mapX{xMid - half, xMid + half, kMargin, kMargin + kPanel};
  const Axis mapY{yMid - half, yMid + half, kMargin + kPanel, kMargin};
  svg += Frame(kMargin, station + ": shots, drop and relocated position", "x (km)", "y (km)");
  svg += Label(kMargin, kMargin + kPanel + 15.0, "start", xMid - half);
  svg += Label(kMargin + kPanel, kMargin + kPanel + 15.0, "end", xMid + half);
  svg += Label(kMargin - 5.0, kMargin + kPanel, "end", yMid - half);
  svg += Label(kMargin - 5.0, kMargin + 10.0, "end", yMid + half);
  for (std::size_t i = 0; i < picks.size(); ++i) {
    // A shot is grey only when its residual exists and was used; otherwise it is red.
    const bool used = i < relocation.residuals.size() && relocation.residuals[i].used;
    svg += StringPrintf("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.5\" fill=\"%s\"/>\n",
                        mapX(picks[i].shot.xKm), mapY(picks[i].shot.yKm), used ? "grey" : "red");
  }
  // A triangle with its apex 5 px above the drop and its base 5 px below it, labelled 8 px to its
  // right.
  svg += StringPrintf(
      "<path d=\"M %.1f %.1f l -6 10 l 12 0 z\" fill=\"none\" stroke=\"blue\"/>\n"
      "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" fill=\"blue\">drop</text>\n",
      mapX(drop.xKm), mapY(drop.yKm) - 5.0, mapX(drop.xKm) + 8.0, mapY(drop.yKm) + 5.0);
  const double px = mapX(relocation.place.xKm);
  const double py = mapY(relocation.place.yKm);
  // Sigmas are in metres and the map is in km; a non-finite sigma gives no box, only the cross.
  const double boxX = std::isfinite(relocation.x2SigmaM) ? relocation.x2SigmaM / 1000.0 : 0.0;
  const double boxY = std::isfinite(relocation.y2SigmaM) ? relocation.y2SigmaM / 1000.0 : 0.0;
  // The box's top left is (x - box, y + box) because y is drawn upwards. Width and height are at
  // least 0.5 px so the box stays visible. The two 12 px strokes cross at the relocated point.
  svg += StringPrintf(
      "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
      "stroke=\"red\"/>\n"
      "<path d=\"M %.1f %.1f l 12 12 M %.1f %.1f l -12 12\" stroke=\"red\" "
      "stroke-width=\"2\"/>\n"
      "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" fill=\"red\">relocated, %.0f m deep</text>\n",
      mapX(relocation.place.xKm - boxX), mapY(relocation.place.yKm + boxY),
      std::max(mapX(relocation.place.xKm + boxX) - mapX(relocation.place.xKm - boxX), 0.5),
      std::max(mapY(relocation.place.yKm - boxY) - mapY(relocation.place.yKm + boxY), 0.5),
      px - 6.0, py - 6.0, px + 6.0, py - 6.0, px + 8.0, py - 8.0, relocation.depthM);

  // The residuals against distance.
  double dLow = 0.0;
  // The ranges start at 0, so distance zero and the zero residual line always fall inside the
  // panel.
  double dHigh = 0.0;
  double rLow = 0.0;
  double rHigh = 0.0;
  for (const PickResidual& residual : relocation.residuals) {
    dHigh = std::max(dHigh, residual.distanceKm);
    rLow = std::min(rLow, residual.residualS * 1000.0);
    rHigh = std::max(rHigh, residual.residualS * 1000.0);
  }
  std::tie(dLow, dHigh) = Padded(dLow, dHigh);
  std::tie(rLow, rHigh) = Padded(rLow, rHigh);
  // 400 + 150 = 550: the first panel's two margins, its width, and the second panel's left margin.
  const double left = kPanel + 3.0 * kMargin;
  const Axis resX{dLow, dHigh, left, left + kPanel};
  const Axis resY{rLow, rHigh, kMargin + kPanel, kMargin};
  svg += Frame(left,
               StringPrintf("residuals: rms %.2f ms, %d used, %d left out", relocation.rmsMs,
                            relocation.picksUsed, relocation.picksRejected),
               "distance from the station (km)", "residual (ms)");
  svg += Label(left, kMargin + kPanel + 15.0, "start", dLow);
  svg += Label(left + kPanel, kMargin + kPanel + 15.0, "end", dHigh);
  svg += Label(left - 5.0, kMargin + kPanel, "end", rLow);
  svg += Label(left - 5.0, kMargin + 10.0, "end", rHigh);
  svg += StringPrintf("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"grey\"/>\n",
                      left, resY(0.0), left + kPanel, resY(0.0));
  // These dots come from the residuals alone: black if used, red if left out.
  for (const PickResidual& residual : relocation.residuals) {
    svg += StringPrintf("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2\" fill=\"%s\"/>\n",
                        resX(residual.distanceKm), resY(residual.residualS * 1000.0),
                        residual.used ? "black" : "red");
  }
  return svg + "</svg>\n";
}

}  // namespace obscut
