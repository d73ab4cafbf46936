// How an automatic pick that the user has not accepted yet is drawn over a section, and the
// legend that tells it from a hand pick (a short solid line across the trace).
#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace obscut {

struct PlotFrame;

// An open diamond of half-width `half` on a dotted line across the trace at `at`, in the
// phase's colour; bolder for the phase being picked.
void DrawAutomaticPickMark(QPainter& painter, QPointF at, double half, const QColor& colour,
                           bool current);

// A small box in the plot's top right corner: the hand pick's mark and the automatic pick's,
// with what each is and the key that accepts the automatic ones.
void DrawPickLegend(QPainter& painter, const PlotFrame& frame);

}  // namespace obscut
