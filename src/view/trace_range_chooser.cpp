/*
 * Lets the user drag across a section canvas to choose a run of traces, then removes itself. It
 * installs itself as the canvas's event filter and draws a rubber band over the plot's full
 * height, from the press point to the cursor. On release it converts the two pixel columns to plot
 * x through the canvas frame and emits chosen with the half-open index range of traces lying
 * between them. It emits cancelled when no trace does or when Escape is pressed. Finish marks it
 * done and schedules its deletion, and the destructor removes the filter and cursor.
 */
#include "view/trace_range_chooser.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>

#include "view/section_canvas.h"

namespace obscut {

// Parented to the canvas, so it is also deleted along with the canvas.
TraceRangeChooser::TraceRangeChooser(SectionCanvas& canvas) : QObject(&canvas), canvas_(canvas) {
  band_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
  canvas.installEventFilter(this);
  canvas.setCursor(Qt::SplitHCursor);
}

TraceRangeChooser::~TraceRangeChooser() {
  canvas_.removeEventFilter(this);
  canvas_.unsetCursor();
  delete band_;
}

std::optional<std::pair<std::size_t, std::size_t>> TraceRangeChooser::TracesBetween(
    const SectionCanvas& canvas, int from, int to) {
  const PlotFrame frame = canvas.Frame();
  // Maps a widget column to plot x linearly: with frame left 50, width 400 and x from 0 to 20 km,
  // column 250 gives 10 km.
  const auto xAt = [&](double column) {
    return frame.x.from + (column - frame.left) / frame.width * (frame.x.to - frame.x.from);
  };
  const double a = xAt(std::min(from, to));
  const double b = xAt(std::max(from, to));
  // Ordered again because an x axis running from high to low swaps a and b.
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  std::optional<std::pair<std::size_t, std::size_t>> range;
  const std::vector<PreparedTrace>& traces = canvas.prepared().traces;
  for (std::size_t i = 0; i < traces.size(); ++i) {
    if (traces[i].x >= low && traces[i].x <= high) {
      // The range runs from the first trace inside to one past the last, so hits at indices 3 and
      // 7 give (3, 8), taking in the traces between whatever their x.
      range = range ? std::pair{range->first, i + 1} : std::pair{i, i + 1};
    }
  }
  return range;
}

void TraceRangeChooser::Finish() {
  // done_ makes the filter ignore any events that still arrive before deleteLater takes effect.
  done_ = true;
  band_->hide();
  deleteLater();
}

bool TraceRangeChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &canvas_ || done_) {
    return false;
  }
  const PlotFrame frame = canvas_.Frame();
  const auto bandTo = [&](int x) {
    const int top = static_cast<int>(frame.top);
    const int bottom = static_cast<int>(frame.top + frame.height);
    band_->setGeometry(
        QRect(QPoint(std::min(from_->x(), x), top), QPoint(std::max(from_->x(), x), bottom)));
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) {
        return false;
      }
      // The press is recorded in from_; moves and releases do nothing until it is set.
      from_ = mouse->pos();
      bandTo(from_->x());
      band_->show();
      return true;
    }
    case QEvent::MouseMove:
      if (from_) {
        bandTo(static_cast<QMouseEvent*>(event)->pos().x());
      }
      return false;  // the canvas still describes what is under the cursor
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!from_ || mouse->button() != Qt::LeftButton) {
        return false;
      }
      const auto range = TracesBetween(canvas_, from_->x(), mouse->pos().x());
      // Finish runs before either signal is emitted, so the band is already hidden and later
      // events are ignored when handlers run.
      Finish();
      if (range) {
        emit chosen(range->first, range->second);
      } else {
        emit cancelled();
      }
      return true;
    }
    // Double clicks are swallowed so the canvas does not act on them while a range is being
    // chosen.
    case QEvent::MouseButtonDblClick:
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Finish();
        emit cancelled();
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace obscut
