/*
 * Paints the automatic-pick mark and the legend with the caller's painter. The legend draws its
 * sample through DrawAutomaticPickMark, so the two always match.
 */
#include "view/pick_marks.h"

#include <QFontMetricsF>
#include <QObject>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "section/section_geometry.h"

namespace obscut {

void DrawAutomaticPickMark(QPainter& painter, QPointF at, double half, const QColor& colour,
                           bool current) {
  painter.setPen(QPen(colour, 1.0, Qt::DotLine));
  painter.drawLine(QPointF(at.x() - half, at.y()), QPointF(at.x() + half, at.y()));
  // The diamond is at least 3 pixels across each way: a half of 8 gives 4.8, and a half of 3 gives
  // 3.
  const double size = std::max(3.0, 0.6 * half);
  const QPolygonF diamond({QPointF(at.x() - size, at.y()), QPointF(at.x(), at.y() - size),
                           QPointF(at.x() + size, at.y()), QPointF(at.x(), at.y() + size)});
  painter.setPen(QPen(colour, current ? 2.0 : 1.2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(diamond);
}

void DrawPickLegend(QPainter& painter, const PlotFrame& frame) {
  const QString hand = QObject::tr("hand pick");
  const QString automatic = QObject::tr("automatic pick, not accepted (A accepts)");
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height() + 4.0;
  const double mark = 18.0;
  // The box is as wide as the longer text plus the 18-pixel mark and 12 pixels of gaps. It sits 8
  // pixels in from the frame's right edge and 6 below its top, two rows tall.
  const double width =
      mark + 12.0 + std::max(metrics.horizontalAdvance(hand), metrics.horizontalAdvance(automatic));
  const QRectF box(frame.left + frame.width - width - 8.0, frame.top + 6.0, width,
                   2.0 * line + 4.0);
  // Saved and restored, so the caller's pen and brush survive.
  painter.save();
  painter.setPen(QPen(QColor(90, 90, 90), 1.0));
  painter.setBrush(QColor(255, 255, 255, 220));
  painter.drawRect(box);
  const QColor ink(40, 40, 40);
  const double rowHand = box.top() + 2.0 + line / 2.0;
  const double rowAuto = rowHand + line;
  const double markAt = box.left() + 6.0 + mark / 2.0;
  painter.setPen(QPen(ink, 2.5));
  painter.drawLine(QPointF(markAt - mark / 2.0, rowHand), QPointF(markAt + mark / 2.0, rowHand));
  // Drawn as the current phase, in the bolder pen.
  DrawAutomaticPickMark(painter, QPointF(markAt, rowAuto), mark / 2.0, ink, true);
  painter.setPen(ink);
  const double textAt = box.left() + mark + 12.0;
  painter.drawText(QRectF(textAt, rowHand - line / 2.0, width, line), Qt::AlignVCenter, hand);
  painter.drawText(QRectF(textAt, rowAuto - line / 2.0, width, line), Qt::AlignVCenter, automatic);
  painter.restore();
}

}  // namespace obscut
