/*
 * Turns a PreparedSection into pixels. DrawPlotColumns paints one band of plot columns, using one
 * grey column per pixel when traces lie closer than kDensestWigglePixels, and otherwise grey
 * strips or wiggles whose positive side is filled black. DrawPlot paints every column at once.
 * DrawPlotOnThreads gives each band its own image and copies the bands back. ComposeSection then
 * sets the plot into a white picture, adds the frame, ticks, captions and title, and reduces the
 * result to one grey byte per pixel.
 */
#include "section/section_picture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "section/section_geometry.h"
#include "section/trace_envelopes.h"

namespace obscut {
namespace {

// The value of a trace at reduced time `time`, linearly between samples; nothing outside
// the trace.
std::optional<double> ValueAt(const std::vector<double>& values, double firstSampleTime,
                              double interval, double time) {
  // Position counted in samples: with the first sample at 2.0 s, an interval of 0.004 s and time
  // 2.01 s it is 2.5, so the result is the mean of samples 2 and 3.
  const double position = (time - firstSampleTime) / interval;
  if (position < 0.0 || position > static_cast<double>(values.size() - 1)) {
    return std::nullopt;
  }
  const auto below = static_cast<std::size_t>(position);
  const double fraction = position - static_cast<double>(below);
  // At the last sample exactly, fraction is 0, so the 0.0 put in place of the missing next sample
  // carries no weight.
  const double next = below + 1 < values.size() ? values[below + 1] : 0.0;
  return values[below] * (1.0 - fraction) + next * fraction;
}

// The grey of a value: positive dark, negative light, 0 mid-grey; white where the trace has
// no samples.
int GreyLevel(std::optional<double> value) {
  // 1 maps to 0 (black), -1 to 255 (white), and 0 to lround(127.5) = 128.
  return value ? static_cast<int>(std::lround(127.5 * (1.0 - *value))) : 255;
}

// Whether a trace drawn at `column` reaches into the pixel columns drawn, `reach` pixels
// either side.
bool Visible(double column, double reach, const PlotFrame& frame, PlotColumns drawn) {
  // drawn counts from the plot's left edge, so it is shifted by frame.left to compare with picture
  // columns.
  return column + reach >= frame.left + drawn.from && column - reach <= frame.left + drawn.to;
}

// Pixel offset of one sample of a trace from the trace's own column.
double Swing(double value, double spacingPixels) {
  // An amplitude of 1 swings one full trace spacing away from the trace's column.
  return value * spacingPixels;
}

// For each trace near the drawn band, builds a line through every sample inside section.t and a
// polygon between the trace's axis and its positive swing. The polygon is filled before the line
// is stroked, so the line stays on top.
void DrawWiggles(QPainter& painter, const PreparedSection& section, const PlotFrame& frame,
                 PlotColumns drawn) {
  const double spacingPixels = SpacingPixels(section, frame);
  for (std::size_t i = 0; i < section.traces.size(); ++i) {
    const PreparedTrace& trace = section.traces[i];
    const double column = frame.Column(trace.x);
    // The reach is one spacing, because a trace whose column lies just outside the band can still
    // swing into it.
    if (!Visible(column, spacingPixels, frame, drawn)) {
      continue;
    }
    // Samples are read only for traces that pass the visibility test.
    const std::vector<double> values = section.Values(i);
    QPainterPath line;
    QPainterPath positive;
    bool started = false;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const double time = trace.firstSampleTime + static_cast<double>(k) * section.sampleInterval;
      if (time < section.t.from || time > section.t.to) {
        continue;
      }
      const double row = frame.Row(time);
      const double x = column + Swing(values[k], spacingPixels);
      const double filled = column + Swing(std::max(values[k], 0.0), spacingPixels);
      if (!started) {
        line.moveTo(x, row);
        // The filled shape starts on the axis at zero amplitude, so it closes back onto the axis.
        positive.moveTo(column, row);
        started = true;
      } else {
        line.lineTo(x, row);
      }
      positive.lineTo(filled, row);
    }
    if (!started) {
      continue;
    }
    // Returns to the axis at the last drawn row, so the closed shape lies between the axis and the
    // positive swing.
    positive.lineTo(column, positive.currentPosition().y());
    positive.closeSubpath();
    painter.fillPath(positive, Qt::black);
    painter.drawPath(line);
  }
}

// Each trace becomes a one-pixel-wide image with one grey per plot row. It is stretched across a
// strip that reaches half-way to each neighbouring trace.
void DrawGrey(QPainter& painter, const PreparedSection& section, const PlotFrame& frame,
              PlotColumns drawn) {
  const auto rows = static_cast<int>(std::ceil(frame.height));
  std::vector<double> positions;
  for (const PreparedTrace& trace : section.traces) {
    positions.push_back(trace.x);
  }
  // The positions are sorted for neighbour lookup. lower_bound minus one and upper_bound find the
  // nearest strictly smaller and strictly larger positions, so traces at the same x never get a
  // zero width.
  std::sort(positions.begin(), positions.end());
  for (std::size_t i = 0; i < section.traces.size(); ++i) {
    const PreparedTrace& trace = section.traces[i];
    // Half-way to each neighbour, but no wider than the usual spacing, so gaps stay white.
    const auto at = std::lower_bound(positions.begin(), positions.end(), trace.x);
    const double before = at == positions.begin() ? section.spacing : trace.x - *(at - 1);
    const auto after_it = std::upper_bound(positions.begin(), positions.end(), trace.x);
    const double after = after_it == positions.end() ? section.spacing : *after_it - trace.x;
    // With a spacing of 1 km and a trace at 10 between neighbours at 9.6 and 13, the strip runs
    // from 9.8 to 10.5.
    const double left = frame.Column(trace.x - std::min(before, section.spacing) / 2.0);
    const double right = frame.Column(trace.x + std::min(after, section.spacing) / 2.0);
    if (right < frame.left + drawn.from || left > frame.left + drawn.to) {
      continue;
    }
    const std::vector<double> values = section.Values(i);
    QImage column(1, rows, QImage::Format_Grayscale8);
    for (int row = 0; row < rows; ++row) {
      // Each row is sampled at its centre time.
      const double time =
          section.t.from + (row + 0.5) / frame.height * (section.t.to - section.t.from);
      const int level =
          GreyLevel(ValueAt(values, trace.firstSampleTime, section.sampleInterval, time));
      column.setPixel(0, row, qRgb(level, level, level));
    }
    // The strip is at least one pixel wide, so a strip narrower than a pixel still shows.
    painter.drawImage(QRectF(left, frame.top, std::max(1.0, right - left), rows), column);
  }
}

// Pixel column `c` of `image` from the kept envelopes of trace `trace`: each pixel the
// extreme of larger magnitude among the samples its row spans, gained and clipped as
// PreparedSection::Values would, so a short arrival between two row centres still shows.
void DrawEnvelopeColumn(QImage& image, int c, const PreparedSection& section,
                        const PlotFrame& frame, std::size_t trace) {
  // Only the kept envelopes are read here, never the samples. Under kNormalise the scale also
  // divides by the largest magnitude over the samples that fall in section.t.
  const SectionEnvelopes& envelopes = *section.envelopes;
  const double firstSampleTime = section.traces[trace].firstSampleTime;
  const double interval = section.sampleInterval;
  const std::size_t count = section.samplesPerTrace;
  double scale = 1.0 / section.clip;
  if (section.gain == TraceGain::kNormalise) {
    const auto [first, last] = ShownSamples(firstSampleTime, interval, count, section.t);
    if (last > first) {
      const auto [low, high] = envelopes.Range(trace, first, last - 1);
      const double peak = std::max(-low, high);
      if (peak > 0.0) {
        scale /= peak;
      }
    }
  }
  const auto rows = static_cast<int>(std::ceil(frame.height));
  const double span = section.t.to - section.t.from;
  for (int row = 0; row < rows; ++row) {
    // The row covers times [top, bottom). from is the first sample at or after top, and to is the
    // last sample before bottom. With the first sample at 0, an interval of 0.01, top 0.025 and
    // bottom 0.05, these give ceil(2.5) = 3 and ceil(5) - 1 = 4, so samples 3 and 4.
    const double top = section.t.from + row / frame.height * span;
    const double bottom = section.t.from + (row + 1) / frame.height * span;
    const double from = std::ceil((top - firstSampleTime) / interval);
    const double to = std::ceil((bottom - firstSampleTime) / interval) - 1.0;
    uchar level = 255;
    // A row that lies outside the trace, or that holds no sample, stays white.
    if (to >= 0.0 && from <= static_cast<double>(count - 1) && to >= from) {
      const auto first = static_cast<std::size_t>(std::max(from, 0.0));
      const auto last = static_cast<std::size_t>(std::min(to, static_cast<double>(count - 1)));
      const auto [low, high] = envelopes.Range(trace, first, last);
      // Takes the extreme of larger magnitude, and the high one on a tie.
      const double extreme = high >= -low ? high : low;
      level = static_cast<uchar>(GreyLevel(std::clamp(extreme * scale, -1.0, 1.0)));
    }
    // Format_Grayscale8 is one byte per pixel, so the level is written straight into the scan
    // line.
    image.scanLine(row)[c] = level;
  }
}

// Traces closer than a few pixels: each pixel column shows the grey of the trace nearest to
// it, so only as many traces are read as there are columns, and the section stays readable
// where wiggles would merge into one black area.
void DrawDensity(QPainter& painter, const PreparedSection& section, const PlotFrame& frame,
                 PlotColumns drawn) {
  // The image covers only the drawn band, so column c is plot column drawn.from + c.
  const int columns = drawn.to - drawn.from;
  const auto rows = static_cast<int>(std::ceil(frame.height));
  std::vector<std::pair<double, std::size_t>> byPosition;
  byPosition.reserve(section.traces.size());
  for (std::size_t i = 0; i < section.traces.size(); ++i) {
    byPosition.emplace_back(section.traces[i].x, i);
  }
  std::sort(byPosition.begin(), byPosition.end());
  // Section x units per pixel column.
  const double xPerColumn = (frame.x.to - frame.x.from) / frame.width;
  // Farther than this from every trace a column stays white: a gap in the shooting.
  const double reach = std::max(section.spacing, xPerColumn) / 2.0;

  QImage image(columns, rows, QImage::Format_Grayscale8);
  image.fill(255);
  // Starting past the last index means no trace is in hand yet. Neighbouring columns often pick
  // the same trace, so its values are read only once.
  std::size_t shown = section.traces.size();  // the trace whose values are in hand
  const bool envelopes =
      section.envelopes && EnvelopesDraw(section, frame, section.envelopes->runSamples());
  std::vector<double> values;
  for (int c = 0; c < columns; ++c) {
    // The x of the column's centre.
    const double x = frame.x.from + (drawn.from + c + 0.5) * xPerColumn;
    // lower_bound gives the first trace at or beyond x. The code steps back one trace when x is
    // past every trace or when the previous trace is strictly closer, so ties go to the later
    // trace.
    auto at = std::lower_bound(byPosition.begin(), byPosition.end(), std::pair{x, std::size_t{0}});
    if (at == byPosition.end() ||
        (at != byPosition.begin() && x - (at - 1)->first < at->first - x)) {
      --at;
    }
    if (std::fabs(at->first - x) > reach) {
      continue;
    }
    // With envelopes the column is drawn from them alone, and the cached values are neither read
    // nor changed.
    if (envelopes) {
      DrawEnvelopeColumn(image, c, section, frame, at->second);
      continue;
    }
    if (at->second != shown) {
      shown = at->second;
      values = section.Values(shown);
    }
    const double firstSampleTime = section.traces[shown].firstSampleTime;
    for (int row = 0; row < rows; ++row) {
      const double time =
          section.t.from + (row + 0.5) / frame.height * (section.t.to - section.t.from);
      image.scanLine(row)[c] = static_cast<uchar>(
          GreyLevel(ValueAt(values, firstSampleTime, section.sampleInterval, time)));
    }
  }
  // The band image is placed at its own columns in picture coordinates, matching the painter's
  // translation.
  painter.drawImage(QRectF(frame.left + drawn.from, frame.top, columns, rows), image);
}

QString TickText(double value, double step) {
  // Decimals enough for the tick step: 0.2 gives ceil(0.699) = 1 and 0.05 gives 2. The 1e-9 keeps
  // a step of 0.1 at one decimal when log10 rounds just past 1.
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return QString::number(value, 'f', decimals);
}

void DrawAxes(QPainter& painter, const PreparedSection& section, const PlotFrame& frame,
              int fontPixels) {
  const QRectF plot(frame.left, frame.top, frame.width, frame.height);
  painter.setPen(QPen(Qt::black, 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  const double tick = 0.4 * fontPixels;
  const QFontMetricsF metrics(painter.font());

  // About one range tick every 90 pixels and one time tick every 60, with at least 2 of each.
  const auto xTicks = NiceTicks(section.x, std::max(2, static_cast<int>(frame.width / 90.0)));
  // The step between the first two ticks sets the decimals. A lone tick falls back to 1, which
  // gives no decimals.
  const double xStep = xTicks.size() > 1 ? xTicks[1] - xTicks[0] : 1.0;
  for (double value : xTicks) {
    const double x = frame.Column(value);
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.top() - tick));
    const QString text = TickText(value, xStep);
    painter.drawText(
        QPointF(x - metrics.horizontalAdvance(text) / 2.0, plot.bottom() + tick + metrics.ascent()),
        text);
  }
  const auto tTicks = NiceTicks(section.t, std::max(2, static_cast<int>(frame.height / 60.0)));
  const double tStep = tTicks.size() > 1 ? tTicks[1] - tTicks[0] : 1.0;
  for (double value : tTicks) {
    const double y = frame.Row(value);
    painter.drawLine(QPointF(plot.left() - tick, y), QPointF(plot.left(), y));
    painter.drawLine(QPointF(plot.right(), y), QPointF(plot.right() + tick, y));
    const QString text = TickText(value, tStep);
    // Time labels are right-aligned just left of the ticks and roughly centred on the tick by a
    // fraction of the ascent.
    painter.drawText(QPointF(plot.left() - 1.5 * tick - metrics.horizontalAdvance(text),
                             y + metrics.ascent() / 2.5),
                     text);
  }

  const QString xCaption = QString::fromStdString(section.xCaption);
  painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(xCaption) / 2.0,
                           plot.bottom() + tick + metrics.height() + metrics.ascent() + 2.0),
                   xCaption);
  const QString tCaption = QString::fromStdString(section.tCaption);
  painter.save();
  // Moves to the left margin at the plot's centre plus half the caption length. Rotating by -90
  // then makes the caption read upward, centred on the plot.
  painter.translate(metrics.ascent() + 2.0,
                    plot.center().y() + metrics.horizontalAdvance(tCaption) / 2.0);
  painter.rotate(-90.0);
  painter.drawText(QPointF(0.0, 0.0), tCaption);
  painter.restore();

  QFont titleFont = painter.font();
  // The title is bold at 1.25 times the label size, centred in the space above the top ticks.
  titleFont.setPixelSize(static_cast<int>(std::lround(1.25 * fontPixels)));
  titleFont.setBold(true);
  painter.setFont(titleFont);
  const QFontMetricsF titleMetrics(titleFont);
  const QString title = QString::fromStdString(section.title);
  painter.drawText(
      QPointF(plot.center().x() - titleMetrics.horizontalAdvance(title) / 2.0,
              (frame.top - tick - titleMetrics.height()) / 2.0 + titleMetrics.ascent()),
      title);
}

}  // namespace

bool EnvelopesDraw(const PreparedSection& section, const PlotFrame& frame, std::size_t runSamples) {
  // Envelopes are used only when DrawPlotColumns would draw density columns. The height guard
  // keeps the division below away from zero.
  if (frame.height <= 0.0 || SpacingPixels(section, frame) >= kDensestWigglePixels) {
    return false;
  }
  // For section.t from 0 to 60 s, a height of 600 and an interval of 0.01 s, this is 10 samples
  // per row: runs of 8 qualify, runs of 16 do not.
  const double samplesPerRow =
      (section.t.to - section.t.from) / frame.height / section.sampleInterval;
  return samplesPerRow > 1.0 && samplesPerRow >= static_cast<double>(runSamples);
}

double SpacingPixels(const PreparedSection& section, const PlotFrame& frame) {
  // A spacing of 0.5 km over a 100 km range drawn 1000 pixels wide gives 5 pixels.
  return section.spacing / (frame.x.to - frame.x.from) * frame.width;
}

PlotFrame SectionFrame(const PreparedSection& section, int width, int height) {
  return MakePlotFrame(width, height, LabelFontPixels(width, height), section.x, section.t);
}

void DrawPlotColumns(QImage& plot, const PreparedSection& section, DrawStyle style,
                     const PlotFrame& frame, PlotColumns drawn) {
  // to is clamped to at least from, so an inverted or off-picture band is empty and nothing is
  // drawn.
  drawn.from = std::clamp(drawn.from, 0, plot.width());
  drawn.to = std::clamp(drawn.to, drawn.from, plot.width());
  if (drawn.to == drawn.from) {
    return;
  }
  QPainter painter(&plot);
  // Only the band is cleared, which leaves the other columns as they were.
  painter.fillRect(QRect(drawn.from, 0, drawn.to - drawn.from, plot.height()), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  // Plot pixels lie a whole number of pixels from the picture's: the same ink either way.
  painter.translate(-frame.left, -frame.top);
  // The clip keeps ink from spilling past the band, so a redrawn band meets its neighbours pixel
  // for pixel.
  painter.setClipRect(
      QRectF(frame.left + drawn.from, frame.top, drawn.to - drawn.from, frame.height));
  // Density takes precedence over the chosen style.
  if (SpacingPixels(section, frame) < kDensestWigglePixels) {
    DrawDensity(painter, section, frame, drawn);
  } else if (style == DrawStyle::kGrey) {
    DrawGrey(painter, section, frame, drawn);
  } else {
    // The pen strokes only the wiggle line; the black fill comes from fillPath.
    painter.setPen(QPen(Qt::black, 0.6));
    DrawWiggles(painter, section, frame, drawn);
  }
}

QImage DrawPlot(const PreparedSection& section, DrawStyle style, const PlotFrame& frame) {
  // The frame's width and height are truncated to whole pixels.
  QImage plot(static_cast<int>(frame.width), static_cast<int>(frame.height), QImage::Format_RGB32);
  DrawPlotColumns(plot, section, style, frame, {0, plot.width()});
  return plot;
}

QImage DrawPlotOnThreads(const PreparedSection& section, DrawStyle style, const PlotFrame& frame,
                         int threads) {
  QImage plot(static_cast<int>(frame.width), static_cast<int>(frame.height), QImage::Format_RGB32);
  const int width = plot.width();
  // The number of bands lies between 1 and the width, so each band gets at least one column. A
  // width of 1000 on 3 threads gives 0-333, 333-666 and 666-1000.
  const int bands = std::clamp(threads, 1, std::max(1, width));
  const auto band = [&](int b) { return PlotColumns{width * b / bands, width * (b + 1) / bands}; };
  // Band 0 is drawn into `plot` on this thread, the others into pictures of their own.
  std::vector<QImage> others;
  for (int b = 1; b < bands; ++b) {
    // Each extra image has the full plot's size, so band columns index it directly, and every
    // thread writes only its own image.
    others.emplace_back(plot.size(), plot.format());
  }
  {
    // The jthreads join as this scope closes, so every band is finished before the copy below.
    std::vector<std::jthread> workers;
    for (int b = 1; b < bands; ++b) {
      workers.emplace_back(
          [&, b] { DrawPlotColumns(others[b - 1], section, style, frame, band(b)); });
    }
    DrawPlotColumns(plot, section, style, frame, band(0));
  }
  for (int b = 1; b < bands; ++b) {
    const PlotColumns columns = band(b);
    // Format_RGB32 stores one QRgb per pixel, so only the band's bytes are copied, row by row.
    const auto bytes = static_cast<std::size_t>(columns.to - columns.from) * sizeof(QRgb);
    for (int row = 0; row < plot.height(); ++row) {
      std::memcpy(reinterpret_cast<QRgb*>(plot.scanLine(row)) + columns.from,
                  reinterpret_cast<const QRgb*>(others[b - 1].constScanLine(row)) + columns.from,
                  bytes);
    }
  }
  return plot;
}

QImage ComposeSection(const QImage& plot, const PreparedSection& section, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  const int fontPixels = LabelFontPixels(width, height);
  const PlotFrame frame = SectionFrame(section, width, height);

  QPainter painter(&image);
  // The plot is copied before antialiasing is turned on; only the axes and text use it.
  painter.drawImage(QPointF(frame.left, frame.top), plot);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(fontPixels);
  painter.setFont(font);
  DrawAxes(painter, section, frame, fontPixels);
  painter.end();
  // Everything drawn is black, white or grey: one byte a pixel makes the PNG a third the size.
  return image.convertToFormat(QImage::Format_Grayscale8);
}

// The frame is worked out from the same width and height that ComposeSection uses, so the plot
// fits the place it is drawn into.
QImage DrawSection(const PreparedSection& section, DrawStyle style, int width, int height) {
  const PlotFrame frame = SectionFrame(section, width, height);
  return ComposeSection(DrawPlot(section, style, frame), section, width, height);
}

}  // namespace obscut
