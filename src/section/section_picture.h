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

// Only the traces within section.x are read and drawn. A grey-scale picture of `width` x `height`
// pixels on white. Needs a QGuiApplication for the fonts.
QImage DrawSection(const PreparedSection& section, DrawStyle style, int width, int height);

}  // namespace obscut
