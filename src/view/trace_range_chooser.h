// Choosing a range of traces on a section by dragging across them: while it is active, a
// left-drag over the canvas marks a band of traces (the plot's whole height, with a
// rubber band the user sees) and the traces under it are chosen on release; Esc cancels.
// Other mouse and key events (the wheel, the cursor's description) reach the canvas as usual.
#pragma once

#include <QObject>
#include <QPoint>
#include <cstddef>
#include <optional>

class QRubberBand;

namespace obscut {

class SectionCanvas;

class TraceRangeChooser : public QObject {
  Q_OBJECT

 public:
  // Takes over `canvas`'s left-drags until a range is chosen or the choice is cancelled,
  // then deletes itself.
  explicit TraceRangeChooser(SectionCanvas& canvas);
  ~TraceRangeChooser() override;

  // The traces, in section order, whose place on the x axis lies between the columns `from`
  // and `to` of `canvas` (either way round): [first, end), or nothing when none does.
  static std::optional<std::pair<std::size_t, std::size_t>> TracesBetween(
      const SectionCanvas& canvas, int from, int to);

 signals:
  void chosen(std::size_t first, std::size_t end);
  void cancelled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Finish();

  SectionCanvas& canvas_;
  QRubberBand* band_ = nullptr;
  std::optional<QPoint> from_;
  bool done_ = false;
};

}  // namespace obscut
