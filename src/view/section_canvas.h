// The record section of one SEG-Y file on screen: drawn by the renderer obscut-section uses,
// zoomed with the wheel or a rubber band, panned by dragging or with the arrow keys, with
// the picks and the direct water wave drawn over it. It reports what lies under the cursor
// and asks for picks to be set or deleted; the tab that owns it keeps the picks.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRubberBand>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "section/prepared_section.h"
#include "section/section_geometry.h"
#include "section/segy_section.h"
#include "view/picks/pick_set.h"

namespace obscut {

// The direct wave through the water: from the shot at the sea surface to the station on the
// sea floor, sqrt(offset² + depth²) / velocity.
struct WaterWave {
  bool shown = false;
  std::optional<double> depthMetres;  // nothing: each trace header's water depth
  double velocityKmPerSecond = 1.5;
};

class SectionCanvas : public QWidget {
  Q_OBJECT

 public:
  enum class Mode { kNavigate, kPick };

  explicit SectionCanvas(SegySection section, QWidget* parent = nullptr);

  const SegySection& section() const { return section_; }
  const SectionSettings& settings() const { return settings_; }
  const PreparedSection& prepared() const { return prepared_; }

  // New display settings; the view is reset when the axes change meaning. The problem when
  // they cannot be used (a band past half the sample rate); the old settings stay then.
  std::optional<std::string> SetSettings(const SectionSettings& settings);
  // Shows `section` (the file read again) in place of the one shown, with the same settings.
  std::optional<std::string> ReplaceSection(SegySection section);
  void SetMode(Mode mode) { mode_ = mode; }
  Mode mode() const { return mode_; }
  void SetPicks(const PickSet* picks, const std::vector<Phase>* phases, int currentPhase);
  void SetWaterWave(const WaterWave& wave);

  // The x and reduced time shown.
  TimeInterval viewX() const { return viewX_; }
  TimeInterval viewT() const { return viewT_; }
  void SetView(TimeInterval x, TimeInterval t);
  void ResetView();
  // Zoom by `factor` (> 1 closer) about the pixel `at`.
  void ZoomAt(double factor, QPointF at);
  // Move the view by a fraction of its width and height.
  void PanBy(double xFraction, double tFraction);

  // The picture of the current view at any size, overlays included when asked.
  QImage Render(int width, int height, bool overlays) const;
  PlotFrame Frame() const;
  // Whether a picture of the current view is still being drawn (the last one is shown
  // meanwhile).
  bool drawingPending() const { return false; }

  // The trace nearest to pixel column `x` (within the plot), if any is within reach.
  std::optional<std::size_t> TraceAt(double x) const;
  // The unreduced time after the shot of trace `trace` at pixel row `y`.
  double TimeAt(std::size_t trace, double y) const;
  // The pixel of an unreduced time on a trace.
  QPointF PixelOf(std::size_t trace, double time) const;

 signals:
  void hovered(const QString& description);
  void pickRequested(std::size_t trace, double time);
  void deleteRequested(std::size_t trace);
  void viewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PreparedSection ViewSection() const;
  PlotFrame FrameFor(int width, int height) const;
  void DrawOverlays(QPainter& painter, const PlotFrame& frame) const;
  void Changed();
  // Moves the view by `pixels` whole pixel columns (positive: to larger x).
  void ShiftBy(int pixels);
  void Describe(QPointF at);

  SegySection section_;
  SectionSettings settings_;
  PreparedSection prepared_;
  std::vector<std::pair<double, std::size_t>> byPosition_;  // x, trace
  TimeInterval viewX_;
  TimeInterval viewT_;
  Mode mode_ = Mode::kNavigate;
  const PickSet* picks_ = nullptr;
  const std::vector<Phase>* phases_ = nullptr;
  int currentPhase_ = 0;
  WaterWave water_;

  // The traces of the current view in the plot, and the whole picture around them. A pan
  // by whole pixels shifts the plot and draws only the columns that came into view.
  QImage plot_;
  bool plotStale_ = true;
  QImage picture_;
  bool pictureStale_ = true;
  std::optional<QPoint> dragFrom_;
  TimeInterval dragX_;
  TimeInterval dragT_;
  QRubberBand* band_ = nullptr;
  QPoint bandFrom_;
  // The filtered values of the trace last under the cursor, for its amplitude.
  std::optional<std::size_t> hoverTrace_;
  std::vector<double> hoverValues_;
};

}  // namespace obscut
