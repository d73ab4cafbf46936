// The record section of one SEG-Y file on screen: drawn by the renderer obscut-section uses,
// zoomed with the wheel or a rubber band (a right-drag in either mode, or a shift-drag), panned by
// dragging or with the arrow keys, with the picks and the direct water wave drawn over it. A large
// section's traces are processed once per display setting and kept (trace_envelopes.h), a view
// zoomed in past them processes only the times in view (view_crop.h), and large pictures are
// drawn on a worker thread while the last one stays on screen. It reports what lies
// under the cursor and asks for picks to be set or deleted; the tab that owns it keeps the picks.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPoint>
#include <QRubberBand>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picks/pick_set.h"
#include "section/prepared_section.h"
#include "section/section_geometry.h"
#include "section/section_picture.h"
#include "section/segy_section.h"
#include "section/trace_envelopes.h"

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
  ~SectionCanvas() override;

  const SegySection& section() const { return section_; }
  const SectionSettings& settings() const { return settings_; }
  const PreparedSection& prepared() const { return prepared_; }

  // New display settings, keeping the place in view: the reduced-time window and the traces
  // shown stay (when the traces are placed anew, the view spans the same traces). The
  // problem when they cannot be used (a band past half the sample rate); the old settings
  // stay then.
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
  bool drawingPending() const;
  // Pictures that need more samples than this read and processed are drawn on a worker
  // thread; smaller ones at once. For tests.
  static void SetBackgroundDrawingFrom(std::size_t samples);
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
  // A picture drawn on the worker thread is ready to be shown (a quick first look at a view
  // whose traces are being kept, then its picture).
  void pictureDrawn();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct DrawnPlot {
    QImage plot;
    std::uint64_t generation = 0;
    std::uint64_t sectionEpoch = 0;
    bool firstLook = false;  // a quick picture ahead of the envelopes, see StartDrawing
  };

  PreparedSection ViewSection() const;
  // What a plot of the view at `frame` is drawn from: the kept envelopes where they draw it,
  // otherwise the traces cut to the reduced times in view and a settling margin
  // (view_crop.h), so a view of a few seconds filters a few seconds of each trace.
  PreparedSection DrawnSection(const PlotFrame& frame) const;
  // Marks the plot for drawing again (a new view, new settings).
  void PlotChanged();
  // Whether drawing the plot of `frame` needs the envelopes made first, or reads so many
  // samples that it belongs on the worker thread.
  bool NeedsEnvelopes(const PlotFrame& frame) const;
  bool DrawsInBackground(const PlotFrame& frame) const;
  // Whether drawing the pixel columns `columns` of the view (what a pan brings into view) is
  // cheap enough for the GUI thread.
  bool ColumnsCheap(const PlotFrame& frame, PlotColumns columns) const;
  void StartDrawing(const PlotFrame& frame);
  void DrawingFinished();
  void FirstLookDrawn(int index);
  // Keeps the traces shown when `settings` place them differently.
  void KeepTracesShown(const PreparedSection& before, const PreparedSection& after);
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
  std::uint64_t generation_ = 0;    // counts the changes of what the plot shows
  std::uint64_t sectionEpoch_ = 0;  // counts the files shown (see ReplaceSection)
  std::shared_ptr<const SectionEnvelopes> envelopes_;  // for settings_, once made
  QFutureWatcher<DrawnPlot>* drawing_ = nullptr;
  // Where the worker leaves the envelopes it made (the future's results keep only pictures,
  // so that nothing holds envelopes that are no longer wanted).
  std::shared_ptr<std::shared_ptr<const SectionEnvelopes>> madeEnvelopes_;
  // plot_ is the quick first look at the view in hand, shown until its picture is drawn.
  bool firstLook_ = false;
  QImage picture_;
  bool pictureStale_ = true;
  std::optional<QPoint> dragFrom_;
  TimeInterval dragX_;
  TimeInterval dragT_;
  QRubberBand* band_ = nullptr;
  QPoint bandFrom_;
  Qt::MouseButton bandButton_ = Qt::NoButton;
  // The filtered values of the trace last under the cursor, for its amplitude.
  std::optional<std::size_t> hoverTrace_;
  std::vector<double> hoverValues_;
};

}  // namespace obscut
