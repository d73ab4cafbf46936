// Draws a prepared record section into a picture with QPainter: the traces as wiggles or a
// grey image, a frame with ticks, axis captions and the title. obscut-section and
// obscut-view both draw through it, so they show the same picture for the same settings.
#pragma once

#include <QImage>

#include "section/prepared_section.h"
#include "section/section_geometry.h"

namespace obscut {

// Traces closer together than this many pixels are drawn as a grey image, one trace per
// pixel column, whatever the style: their wiggles would merge.
inline constexpr double kDensestWigglePixels = 3.0;

// Where the plot lies in a picture of that size, showing section.x and section.t.
PlotFrame SectionFrame(const PreparedSection& section, int width, int height);

// The usual distance between neighbouring traces in pixels.
double SpacingPixels(const PreparedSection& section, const PlotFrame& frame);

// Whether envelopes of runs of `runSamples` samples (trace_envelopes.h) draw this view when
// the section has them: traces denser than kDensestWigglePixels, so drawn as grey columns,
// and every pixel row spanning more than one sample and at least one run. Each pixel then
// shows the extreme of its samples; elsewhere the pixels come from the samples themselves,
// as without envelopes.
bool EnvelopesDraw(const PreparedSection& section, const PlotFrame& frame, std::size_t runSamples);

// Pixel columns [from, to) of the plot.
struct PlotColumns {
  int from = 0;
  int to = 0;
};

// The traces inside the plot of `frame` (whose edges lie on whole pixels), in a picture of
// the plot's size; only the traces within section.x are read.
QImage DrawPlot(const PreparedSection& section, DrawStyle style, const PlotFrame& frame);

// DrawPlot's picture drawn on `threads` threads, each drawing a band of its columns: the
// same pixels, sooner where the traces are read and processed as they are drawn. The
// section's reader must allow reads from several threads.
QImage DrawPlotOnThreads(const PreparedSection& section, DrawStyle style, const PlotFrame& frame,
                         int threads);
// Draws the columns `drawn` of DrawPlot's picture again into `plot`, leaving the others: what
// a view panned by whole pixels needs after the rest was shifted. The same pixels as
// DrawPlot gives there.
void DrawPlotColumns(QImage& plot, const PreparedSection& section, DrawStyle style,
                     const PlotFrame& frame, PlotColumns drawn);

// The picture of `width` x `height` pixels around a plot DrawPlot drew: the frame with its
// ticks, the axis captions and the title.
QImage ComposeSection(const QImage& plot, const PreparedSection& section, int width, int height);

// DrawPlot and ComposeSection: a grey-scale picture of `width` x `height`
// pixels on white. Needs a QGuiApplication for the fonts.
QImage DrawSection(const PreparedSection& section, DrawStyle style, int width, int height);

}  // namespace obscut
