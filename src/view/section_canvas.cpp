/*
 * Shows a prepared record section and handles navigation and picking. SetSettings prepares the
 * traces and indexes them by position in byPosition_, which hit tests and cost estimates search.
 * View changes mark the plot stale (PlotChanged) or only the composed picture (Changed).
 * paintEvent redraws the plot itself or hands it to one worker run, whose results are kept only if
 * their generation still matches. Picks and the water wave are painted over the picture each time,
 * and the mouse and keys emit requests instead of changing picks.
 */
#include "view/section_canvas.h"

#include <QColor>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <variant>

#include "geometry/water_wave.h"
#include "section/section_picture.h"
#include "section/view_crop.h"
#include "view/pick_marks.h"

namespace obscut {
namespace {

// A drag shorter than this is a click.
constexpr int kClickPixels = 4;

TimeInterval Shifted(TimeInterval span, double by) {
  return {span.from + by, span.to + by};
}

// A picture reading more samples than this is drawn on the worker thread: about 50 ms of
// reading and filtering.
std::size_t gBackgroundDrawingFrom = 4'000'000;

// The section's reads one at a time: the worker thread and the GUI thread (the trace under
// the cursor, snapping) share the file.
void SerialiseReads(SegySection& section) {
  // One mutex shared by both wrappers through a shared_ptr, so every copy of the section,
  // including the worker's, takes the same lock around each read and each fileChanged check.
  auto lock = std::make_shared<std::mutex>();
  section.readCounts = [lock, read = std::move(section.readCounts)](std::size_t trace,
                                                                    std::span<float> counts) {
    const std::lock_guard<std::mutex> hold(*lock);
    read(trace, counts);
  };
  section.fileChanged = [lock, changed = std::move(section.fileChanged)] {
    const std::lock_guard<std::mutex> hold(*lock);
    return changed();
  };
}

int WorkerThreads() {
  // hardware_concurrency may report 0, which the clamp turns into 1; 16 cores give 4.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

}  // namespace

SectionCanvas::SectionCanvas(SegySection section, QWidget* parent)
    : QWidget(parent), section_(std::move(section)) {
  SerialiseReads(section_);
  drawing_ = new QFutureWatcher<DrawnPlot>(this);
  connect(drawing_, &QFutureWatcher<DrawnPlot>::finished, this, &SectionCanvas::DrawingFinished);
  connect(drawing_, &QFutureWatcher<DrawnPlot>::resultReadyAt, this,
          &SectionCanvas::FirstLookDrawn);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 240);
  setAttribute(Qt::WA_OpaquePaintEvent);
  band_ = new QRubberBand(QRubberBand::Rectangle, this);
  // Prepares with the default settings and drops any failure message. A failure leaves byPosition_
  // empty, so the first successful SetSettings counts as fresh and resets the view.
  static_cast<void>(SetSettings(settings_));
}

SectionCanvas::~SectionCanvas() {
  // The worker reads through copies of the section; it ends before the file is let go.
  drawing_->waitForFinished();
}

void SectionCanvas::SetBackgroundDrawingFrom(std::size_t samples) {
  gBackgroundDrawingFrom = samples;
}

std::optional<std::string> SectionCanvas::ReplaceSection(SegySection section) {
  section_ = std::move(section);
  SerialiseReads(section_);
  byPosition_.clear();  // the view starts afresh on the new traces
  envelopes_.reset();
  ++sectionEpoch_;  // envelopes being made of the old file are not kept
  // byPosition_ is now empty, so a successful preparation shows the whole new section.
  return SetSettings(settings_);
}

std::optional<std::string> SectionCanvas::SetSettings(const SectionSettings& settings) {
  auto prepared = PrepareSection(section_, settings);
  // On failure only the message returns: settings, prepared traces and view stay as they were.
  if (auto* problem = std::get_if<std::string>(&prepared)) {
    return *problem;
  }
  const bool fresh = byPosition_.empty();
  // A time range asked for anew is shown; otherwise the reduced time in view stays.
  const auto sameRange = [](const std::optional<TimeInterval>& a,
                            const std::optional<TimeInterval>& b) {
    return a.has_value() == b.has_value() && (!a || (a->from == b->from && a->to == b->to));
  };
  const bool timeAsked = !sameRange(settings.timeRange, settings_.timeRange);
  // The previous preparation is kept only so KeepTracesShown can follow the traces that were in
  // view.
  PreparedSection before = std::move(prepared_);
  settings_ = settings;
  prepared_ = std::move(std::get<PreparedSection>(prepared));
  byPosition_.clear();
  // Position-and-index pairs, sorted by position and then index, so lower_bound and upper_bound
  // find the traces in any x span.
  for (std::size_t i = 0; i < prepared_.traces.size(); ++i) {
    byPosition_.emplace_back(prepared_.traces[i].x, i);
  }
  std::sort(byPosition_.begin(), byPosition_.end());
  // Envelopes whose key differs were made for another preparation and cannot draw this one.
  if (envelopes_ && !(envelopes_->key() == EnvelopeKeyOf(prepared_))) {
    envelopes_.reset();
  }
  hoverTrace_.reset();
  PlotChanged();
  if (fresh) {
    ResetView();
  } else {
    KeepTracesShown(before, prepared_);
    if (timeAsked) {
      // Changing only gain or clip, for example, keeps the zoomed time span.
      viewT_ = prepared_.t;
    }
    Changed();
  }
  return std::nullopt;
}

// Follows the traces by index. If none moved along x, the view stays. Otherwise it spans the new
// positions of the traces that were in view, plus a spacing each side, or the whole section when
// none was. Example: traces moving to 10 to 12 km with a 1 km spacing give 9 to 13 km.
void SectionCanvas::KeepTracesShown(const PreparedSection& before, const PreparedSection& after) {
  bool moved = false;
  std::optional<TimeInterval> shown;
  for (std::size_t i = 0; i < after.traces.size() && i < before.traces.size(); ++i) {
    moved = moved || before.traces[i].x != after.traces[i].x;
    const double x = before.traces[i].x;
    if (x >= viewX_.from && x <= viewX_.to) {
      const double now = after.traces[i].x;
      shown = shown ? TimeInterval{std::min(shown->from, now), std::max(shown->to, now)}
                    : TimeInterval{now, now};
    }
  }
  if (!moved) {
    return;
  }
  // The same traces, with room for their wiggles as the whole section has.
  viewX_ = shown ? TimeInterval{shown->from - after.spacing, shown->to + after.spacing} : after.x;
}

void SectionCanvas::SetPicks(const PickSet* picks, const std::vector<Phase>* phases,
                             int currentPhase) {
  // Kept as pointers, not copies, so the caller keeps them alive while they are set; picks are
  // overlays, so a repaint is enough.
  picks_ = picks;
  phases_ = phases;
  currentPhase_ = currentPhase;
  update();
}

void SectionCanvas::SetWaterWave(const WaterWave& wave) {
  water_ = wave;
  update();
}

void SectionCanvas::SetView(TimeInterval x, TimeInterval t) {
  // Spans that are empty, inverted or not numbers are refused, and the view stays.
  if (!(x.to > x.from) || !(t.to > t.from)) {
    return;
  }
  viewX_ = x;
  viewT_ = t;
  PlotChanged();
  Changed();
}

// Positive pixels move the view to larger x. When the plot is current, fits, no worker runs and
// the new columns are cheap, the plot is moved and only the uncovered columns are drawn; otherwise
// it is marked for a whole redraw.
void SectionCanvas::ShiftBy(int pixels) {
  const double perPixel = (viewX_.to - viewX_.from) / Frame().width;
  viewX_ = Shifted(viewX_, pixels * perPixel);
  const PlotFrame frame = Frame();
  // The columns that come into view, and those the traces there swing into.
  const int margin = static_cast<int>(std::ceil(SpacingPixels(prepared_, frame))) + 2;
  const int width = static_cast<int>(frame.width);
  // Example: 800 columns, a shift of 10 and a trace spacing of 2.3 pixels give a margin of 5, so
  // columns 785 to 800 are drawn again.
  const PlotColumns drawn =
      pixels > 0 ? PlotColumns{width - pixels - margin, width} : PlotColumns{0, -pixels + margin};
  if (!plotStale_ && !drawing_->isRunning() && plot_.width() == width &&
      plot_.height() == static_cast<int>(frame.height) && std::abs(pixels) < width &&
      ColumnsCheap(frame, drawn)) {
    QImage shifted(plot_.size(), plot_.format());
    QPainter painter(&shifted);
    painter.drawImage(QPoint(-pixels, 0), plot_);
    painter.end();
    plot_ = std::move(shifted);
    DrawPlotColumns(plot_, DrawnSection(frame), settings_.style, frame, drawn);
    ++generation_;  // a picture being drawn of the view before is not this one
  } else {
    PlotChanged();
  }
  Changed();
}

void SectionCanvas::ResetView() {
  SetView(prepared_.x, prepared_.t);
}

// Keeps the point under `at` fixed while dividing both spans by `factor`. Example: x from 0 to 10
// km, the cursor a quarter across and factor 2 give 1.25 to 6.25 km. A cursor outside the plot
// pivots on the plot's edge.
void SectionCanvas::ZoomAt(double factor, QPointF at) {
  const PlotFrame frame = Frame();
  const double fx = std::clamp((at.x() - frame.left) / frame.width, 0.0, 1.0);
  const double ft = std::clamp((at.y() - frame.top) / frame.height, 0.0, 1.0);
  const double x = viewX_.from + fx * (viewX_.to - viewX_.from);
  const double t = viewT_.from + ft * (viewT_.to - viewT_.from);
  const double width = (viewX_.to - viewX_.from) / factor;
  const double height = (viewT_.to - viewT_.from) / factor;
  SetView({x - fx * width, x + (1.0 - fx) * width}, {t - ft * height, t + (1.0 - ft) * height});
}

void SectionCanvas::PanBy(double xFraction, double tFraction) {
  // Any move in time needs a whole new plot.
  if (tFraction != 0.0) {
    SetView(Shifted(viewX_, xFraction * (viewX_.to - viewX_.from)),
            Shifted(viewT_, tFraction * (viewT_.to - viewT_.from)));
  } else {
    // Whole pixels, so that the picture drawn so far can be shifted.
    ShiftBy(static_cast<int>(std::lround(xFraction * Frame().width)));
  }
}

void SectionCanvas::Changed() {
  pictureStale_ = true;
  update();
  emit viewChanged();
}

PreparedSection SectionCanvas::ViewSection() const {
  PreparedSection view = prepared_;
  view.x = viewX_;
  view.t = viewT_;
  view.envelopes = envelopes_;
  return view;
}

// Envelopes are used when they can draw this frame at their own run length. Otherwise the traces
// are cropped to the view plus a margin, so only the samples in view are read.
PreparedSection SectionCanvas::DrawnSection(const PlotFrame& frame) const {
  PreparedSection view = ViewSection();
  if (view.envelopes && EnvelopesDraw(view, frame, view.envelopes->runSamples())) {
    return view;
  }
  view.envelopes.reset();
  return CropToView(view, CropMarginSeconds(view));
}

void SectionCanvas::PlotChanged() {
  // The new generation makes any picture a worker is drawing, first look included, be dropped when
  // it arrives.
  plotStale_ = true;
  firstLook_ = false;
  ++generation_;
}

bool SectionCanvas::NeedsEnvelopes(const PlotFrame& frame) const {
  if (envelopes_) {
    return false;
  }
  const std::size_t runSamples =
      EnvelopeRunSamples(prepared_.traces.size(), prepared_.samplesPerTrace);
  return EnvelopesDraw(ViewSection(), frame, runSamples);
}

// Compares the samples a drawing would read with gBackgroundDrawingFrom. Example: 2000 traces of
// 5000 samples that need envelopes make 10 000 000, above the default 4 000 000, so the worker
// draws them.
bool SectionCanvas::DrawsInBackground(const PlotFrame& frame) const {
  if (NeedsEnvelopes(frame)) {
    // Every trace processed whole.
    return prepared_.traces.size() * prepared_.samplesPerTrace > gBackgroundDrawingFrom;
  }
  const PreparedSection view = ViewSection();
  if (envelopes_ && EnvelopesDraw(view, frame, envelopes_->runSamples())) {
    return false;  // nothing read
  }
  // The traces in view, at most one a pixel column where they are denser, each as far as
  // the view reaches.
  const auto from = std::lower_bound(byPosition_.begin(), byPosition_.end(),
                                     std::pair{viewX_.from, std::size_t{0}});
  const auto to = std::upper_bound(byPosition_.begin(), byPosition_.end(),
                                   std::pair{viewX_.to, std::numeric_limits<std::size_t>::max()});
  auto traces = static_cast<std::size_t>(to - from);
  if (SpacingPixels(view, frame) < kDensestWigglePixels) {
    traces = std::min(traces, static_cast<std::size_t>(frame.width) + 1);
  }
  return traces * DrawnSection(frame).samplesPerTrace > gBackgroundDrawingFrom;
}

// Whether drawing just `columns` may stay on the GUI thread: counted like DrawsInBackground, but
// over the traces reaching those columns.
bool SectionCanvas::ColumnsCheap(const PlotFrame& frame, PlotColumns columns) const {
  const PreparedSection view = ViewSection();
  if (envelopes_ && EnvelopesDraw(view, frame, envelopes_->runSamples())) {
    return true;
  }
  if (NeedsEnvelopes(frame)) {
    return false;  // drawn whole, making them
  }
  // The traces that reach into the columns (a trace spacing either side, as their wiggles
  // may), and at most one a pixel column where they are denser.
  const double perPixel = (frame.x.to - frame.x.from) / frame.width;
  const double from = frame.x.from + columns.from * perPixel - prepared_.spacing;
  const double to = frame.x.from + columns.to * perPixel + prepared_.spacing;
  const auto first =
      std::lower_bound(byPosition_.begin(), byPosition_.end(), std::pair{from, std::size_t{0}});
  const auto last = std::upper_bound(byPosition_.begin(), byPosition_.end(),
                                     std::pair{to, std::numeric_limits<std::size_t>::max()});
  const auto traces = std::min(static_cast<std::size_t>(last - first),
                               static_cast<std::size_t>(columns.to - columns.from) + 1);
  return traces * DrawnSection(frame).samplesPerTrace <= gBackgroundDrawingFrom;
}

void SectionCanvas::StartDrawing(const PlotFrame& frame) {
  if (drawing_->isRunning()) {
    return;  // its end starts the next one
  }
  // One drawing at a time. Each run carries the generation and epoch it was started for, and gets
  // a fresh madeEnvelopes_ slot through which the worker hands back any envelopes it makes.
  const bool build = NeedsEnvelopes(frame);
  PreparedSection view = build ? ViewSection() : DrawnSection(frame);
  madeEnvelopes_ = std::make_shared<std::shared_ptr<const SectionEnvelopes>>();
  drawing_->setFuture(QtConcurrent::run(
      [view = std::move(view), build, frame, style = settings_.style, generation = generation_,
       epoch = sectionEpoch_, made = madeEnvelopes_](QPromise<DrawnPlot>& promise) mutable {
        DrawnPlot drawn;
        drawn.generation = generation;
        drawn.sectionEpoch = epoch;
        if (build) {
          // A first look while every trace is processed: the samples of the traces nearest
          // to every fourth pixel column, only as far as the view reaches (filtered and
          // gained there alone), widened to the plot; on every worker thread, as nothing
          // else runs yet.
          PlotFrame quick = frame;
          // Example: a plot 1000 pixels wide is first drawn 250 columns wide, then stretched to
          // 1000.
          quick.width = std::max(1.0, std::floor(frame.width / 4.0));
          DrawnPlot look = drawn;
          look.plot = DrawPlotOnThreads(CropToView(view, CropMarginSeconds(view)), style, quick,
                                        WorkerThreads())
                          .scaled(static_cast<int>(frame.width), static_cast<int>(frame.height),
                                  Qt::IgnoreAspectRatio, Qt::FastTransformation);
          look.firstLook = true;
          promise.addResult(std::move(look));
          // After the first look is handed over, every trace becomes envelopes, which the full
          // plot below draws from.
          view.envelopes = BuildEnvelopes(view, WorkerThreads());
        }
        drawn.plot = DrawPlot(view, style, frame);
        if (build) {
          *made = std::move(view.envelopes);
        }
        promise.addResult(std::move(drawn));
      }));
}

void SectionCanvas::FirstLookDrawn(int index) {
  // resultReadyAt fires for both results. A first look is shown only if it is of the current
  // generation and the plot is still stale.
  const DrawnPlot look = drawing_->resultAt(index);
  if (!look.firstLook || look.generation != generation_ || !plotStale_) {
    return;
  }
  plot_ = look.plot;
  firstLook_ = true;
  pictureStale_ = true;
  update();
  emit pictureDrawn();
}

void SectionCanvas::DrawingFinished() {
  const QList<DrawnPlot> results = drawing_->future().results();
  std::shared_ptr<const SectionEnvelopes> made = std::move(*madeEnvelopes_);
  firstLook_ = false;
  if (results.isEmpty()) {
    return;
  }
  DrawnPlot drawn = results.back();
  // Envelopes are kept only from the file still shown, only when none are held, and only while the
  // preparation has their key; settings changed during the run drop them.
  if (drawn.sectionEpoch == sectionEpoch_ && made && !envelopes_ &&
      made->key() == EnvelopeKeyOf(prepared_)) {
    envelopes_ = std::move(made);
  }
  // An outdated plot is dropped and plotStale_ stays set, so the repaint starts drawing the
  // current view.
  if (drawn.generation == generation_) {
    plot_ = std::move(drawn.plot);
    plotStale_ = false;
    pictureStale_ = true;
  }
  update();  // draws the view of now, if this was not it
  emit pictureDrawn();
}

bool SectionCanvas::drawingPending() const {
  return plotStale_ || drawing_->isRunning();
}

PlotFrame SectionCanvas::FrameFor(int width, int height) const {
  // Only the view spans shape the frame.
  PreparedSection shape;
  shape.x = viewX_;
  shape.t = viewT_;
  return SectionFrame(shape, width, height);
}

PlotFrame SectionCanvas::Frame() const {
  return FrameFor(width(), height());
}

// Draws on the calling thread at any size, apart from the widget's own plot. The image is
// converted to RGB32 so QPainter can draw the overlays on it.
QImage SectionCanvas::Render(int width, int height, bool overlays) const {
  QImage image = DrawSection(DrawnSection(FrameFor(width, height)), settings_.style, width, height);
  if (!overlays) {
    return image;
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&image);
  DrawOverlays(painter, FrameFor(width, height));
  return image;
}

// Picks the nearest trace by position, with ties going to the larger x, within a trace spacing or
// six pixels, whichever is wider. Example: traces at 1.0 and 1.2 km and the cursor at 1.09 km give
// 1.0 km.
std::optional<std::size_t> SectionCanvas::TraceAt(double x) const {
  if (byPosition_.empty()) {
    return std::nullopt;
  }
  const PlotFrame frame = Frame();
  const double value = frame.x.from + (x - frame.left) / frame.width * (frame.x.to - frame.x.from);
  auto at =
      std::lower_bound(byPosition_.begin(), byPosition_.end(), std::pair{value, std::size_t{0}});
  if (at == byPosition_.end() ||
      (at != byPosition_.begin() && value - (at - 1)->first < at->first - value)) {
    --at;
  }
  // Within a trace spacing, or a few pixels when zoomed far in.
  const double pixel = (frame.x.to - frame.x.from) / frame.width;
  if (std::fabs(at->first - value) > std::max(prepared_.spacing, 6.0 * pixel)) {
    return std::nullopt;
  }
  return at->second;
}

// Reduced time from the row, with the trace's reduction delay added back: the inverse of PixelOf.
double SectionCanvas::TimeAt(std::size_t trace, double y) const {
  const PlotFrame frame = Frame();
  const double reduced =
      frame.t.from + (y - frame.top) / frame.height * (frame.t.to - frame.t.from);
  return reduced + ReductionDelay(section_.traces[trace].rangeKm, settings_.reduceVelocity);
}

QPointF SectionCanvas::PixelOf(std::size_t trace, double time) const {
  const PlotFrame frame = Frame();
  const double reduced =
      time - ReductionDelay(section_.traces[trace].rangeKm, settings_.reduceVelocity);
  return {frame.Column(prepared_.traces[trace].x), frame.Row(reduced)};
}

void SectionCanvas::DrawOverlays(QPainter& painter, const PlotFrame& frame) const {
  painter.save();
  painter.setClipRect(QRectF(frame.left, frame.top, frame.width, frame.height));
  painter.setRenderHint(QPainter::Antialiasing);
  const auto rowOf = [&](std::size_t trace, double time) {
    return frame.Row(time -
                     ReductionDelay(section_.traces[trace].rangeKm, settings_.reduceVelocity));
  };
  // One line through every trace in position order, at the depth typed in the panel or else each
  // trace's own. A velocity of zero or less draws nothing.
  if (water_.shown && water_.velocityKmPerSecond > 0.0) {
    QPainterPath curve;
    bool started = false;
    for (const auto& [x, trace] : byPosition_) {
      const double depthKm =
          water_.depthMetres.value_or(section_.traces[trace].waterDepthMetres) / 1000.0;
      const double time = DirectWaterWaveSeconds(section_.traces[trace].rangeKm, depthKm,
                                                 water_.velocityKmPerSecond);
      const QPointF point(frame.Column(x), rowOf(trace, time));
      started ? curve.lineTo(point) : curve.moveTo(point);
      started = true;
    }
    painter.setPen(QPen(QColor(0, 160, 220), 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
  }
  if (picks_ != nullptr && phases_ != nullptr) {
    // Shot number to trace, for placing picks on their traces.
    std::vector<std::pair<std::int32_t, std::size_t>> byShot;
    // Rebuilt at each paint and sorted, so lower_bound finds a shot's first trace.
    for (std::size_t i = 0; i < section_.traces.size(); ++i) {
      byShot.emplace_back(section_.traces[i].shotNumber, i);
    }
    std::sort(byShot.begin(), byShot.end());
    // Half a mark's width is 0.4 of the trace spacing, held between 3 and 8 pixels: a spacing of 5
    // pixels gives 3, and 30 gives 8.
    const double half = std::clamp(0.4 * SpacingPixels(prepared_, frame), 3.0, 8.0);
    bool automaticShown = false;
    for (const Pick& pick : picks_->picks()) {
      auto at =
          std::lower_bound(byShot.begin(), byShot.end(), std::pair{pick.shot, std::size_t{0}});
      if (at == byShot.end() || at->first != pick.shot) {
        continue;
      }
      // A shot gather's pick sits on its own trace of the shot.
      if (pick.trace != 0) {
        // pick.trace counts from 1. A trace not among the shot's traces is not drawn.
        const auto index = static_cast<std::size_t>(pick.trace - 1);
        at = std::find(at, byShot.end(), std::pair{pick.shot, index});
        if (at == byShot.end()) {
          continue;
        }
      }
      QColor colour(Qt::magenta);
      // A code not in the list draws magenta; if codes repeat, the last phase listed gives the
      // colour.
      for (const Phase& phase : *phases_) {
        if (phase.code == pick.phase) {
          colour = QColor(QString::fromStdString(phase.colour));
        }
      }
      const double column = frame.Column(prepared_.traces[at->second].x);
      const double row = rowOf(at->second, pick.timeSeconds);
      const bool current = pick.phase == currentPhase_;
      if (pick.automatic) {
        // Not accepted yet: an open diamond on a dotted line (see DrawPickLegend).
        DrawAutomaticPickMark(painter, QPointF(column, row), half, colour, current);
        automaticShown = true;
      } else {
        painter.setPen(QPen(colour, current ? 2.5 : 1.5));
        painter.drawLine(QPointF(column - half, row), QPointF(column + half, row));
      }
      // The uncertainty as a bar along the trace.
      const double spread = std::fabs(rowOf(at->second, pick.timeSeconds + pick.uncertainty) - row);
      // Example: 0.05 s on 10 s spread over 500 rows reaches 2.5 pixels either side.
      painter.setPen(QPen(colour, 1.0));
      painter.drawLine(QPointF(column, row - spread), QPointF(column, row + spread));
    }
    if (automaticShown) {
      DrawPickLegend(painter, frame);
    }
  }
  painter.restore();
}

void SectionCanvas::paintEvent(QPaintEvent*) {
  const PlotFrame frame = Frame();
  const auto fits = [&] {
    return plot_.width() == static_cast<int>(frame.width) &&
           plot_.height() == static_cast<int>(frame.height);
  };
  if (plotStale_ || !fits()) {
    // Large drawings go to the worker. A size change alone is first marked stale, so a worker
    // result of the old size is dropped.
    if (DrawsInBackground(frame)) {
      if (!plotStale_) {
        PlotChanged();  // a new size
      }
      StartDrawing(frame);
    } else {
      if (NeedsEnvelopes(frame)) {
        envelopes_ = BuildEnvelopes(ViewSection(), 1);
      }
      plot_ = DrawPlot(DrawnSection(frame), settings_.style, frame);
      plotStale_ = false;
      pictureStale_ = true;
    }
  }
  // Current when the plot is of this view and size, or is its first look; only then is the picture
  // recomposed and overlaid.
  const bool current = (!plotStale_ || firstLook_) && fits();
  if (current && (pictureStale_ || picture_.size() != size())) {
    picture_ = ComposeSection(plot_, ViewSection(), width(), height());
    pictureStale_ = false;
  }
  QPainter painter(this);
  if (picture_.isNull()) {
    painter.fillRect(rect(), Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, tr("Drawing the section..."));
    return;
  }
  // Until the new picture is drawn, the last one stays, without overlays that would not
  // match it.
  painter.drawImage(0, 0, picture_);
  if (current) {
    DrawOverlays(painter, frame);
  }
}

void SectionCanvas::resizeEvent(QResizeEvent*) {
  // The plot is drawn again when its size no longer fits (see paintEvent).
  pictureStale_ = true;
}

void SectionCanvas::wheelEvent(QWheelEvent* event) {
  // 120 units make a notch: one notch away from the user zooms in by 1.25, one towards zooms out
  // by 0.8, and touchpads give fractions.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0.0) {
    ZoomAt(std::pow(1.25, steps), event->position());
  }
  event->accept();
}

void SectionCanvas::mousePressEvent(QMouseEvent* event) {
  // A left drag pans in navigate mode. Right, or shift with left, opens a rubber band in either
  // mode. A left click in pick mode asks for a pick at the unreduced time, or does nothing when no
  // trace is near.
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (event->button() == Qt::LeftButton && !shift && mode_ == Mode::kNavigate) {
    dragFrom_ = event->pos();
    // Every move is measured from the view at the drag's start, not from the last event.
    dragX_ = viewX_;
    dragT_ = viewT_;
  } else if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && shift)) {
    // A rubber band in either mode; in pick mode a right click that does not drag deletes
    // the pick (see mouseReleaseEvent).
    bandFrom_ = event->pos();
    bandButton_ = event->button();
    band_->setGeometry(QRect(bandFrom_, QSize()));
    band_->show();
  } else if (mode_ == Mode::kPick && event->button() == Qt::LeftButton) {
    if (const auto trace = TraceAt(event->position().x())) {
      emit pickRequested(*trace, TimeAt(*trace, event->position().y()));
    }
  }
}

void SectionCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_) {
    const PlotFrame frame = Frame();
    const QPoint moved = event->pos() - *dragFrom_;
    const double dt = -moved.y() / frame.height * (dragT_.to - dragT_.from);
    const TimeInterval t = Shifted(dragT_, dt);
    if (t.from == viewT_.from) {
      // Along x only: shift by the pixels moved since the last event.
      const double perPixel = (viewX_.to - viewX_.from) / frame.width;
      // Example: 0.01 km a pixel, a drag started at 5 km and moved 30 pixels right, with the view
      // now from 4.8 km: the target is 4.7 km, so the shift is −10 pixels.
      const double since = (dragX_.from - moved.x() * perPixel - viewX_.from) / perPixel;
      ShiftBy(static_cast<int>(std::lround(since)));
    } else {
      SetView(Shifted(dragX_, -moved.x() * (dragX_.to - dragX_.from) / frame.width), t);
    }
  } else if (band_->isVisible()) {
    band_->setGeometry(QRect(bandFrom_, event->pos()).normalized());
  }
  Describe(event->position());
}

void SectionCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // A band under 4 pixels both ways is a click, and in pick mode a right click deletes the pick on
  // the trace under its start. A band thin in only one way is dropped, and any other zooms to the
  // rectangle.
  dragFrom_.reset();
  if (!band_->isVisible()) {
    return;
  }
  band_->hide();
  const QRect rect = QRect(bandFrom_, event->pos()).normalized();
  if (rect.width() < kClickPixels && rect.height() < kClickPixels) {
    if (mode_ == Mode::kPick && bandButton_ == Qt::RightButton) {
      if (const auto trace = TraceAt(bandFrom_.x())) {
        emit deleteRequested(*trace);
      }
    }
    return;
  }
  if (rect.width() < kClickPixels || rect.height() < kClickPixels) {
    return;  // a line, not a rectangle
  }
  const PlotFrame frame = Frame();
  const auto xAt = [&](double px) {
    return frame.x.from + (px - frame.left) / frame.width * (frame.x.to - frame.x.from);
  };
  const auto tAt = [&](double py) {
    return frame.t.from + (py - frame.top) / frame.height * (frame.t.to - frame.t.from);
  };
  SetView({xAt(rect.left()), xAt(rect.right())}, {tAt(rect.top()), tAt(rect.bottom())});
}

void SectionCanvas::keyPressEvent(QKeyEvent* event) {
  // Steps are a tenth of the view; + and = share a key, and the 0.8 of - undoes one 1.25 zoom.
  constexpr double kStep = 0.1;  // of the view
  switch (event->key()) {
    case Qt::Key_Left:
      PanBy(-kStep, 0.0);
      break;
    case Qt::Key_Right:
      PanBy(kStep, 0.0);
      break;
    case Qt::Key_Up:
      PanBy(0.0, -kStep);
      break;
    case Qt::Key_Down:
      PanBy(0.0, kStep);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAt(1.25, QPointF(width() / 2.0, height() / 2.0));
      break;
    case Qt::Key_Minus:
      ZoomAt(0.8, QPointF(width() / 2.0, height() / 2.0));
      break;
    case Qt::Key_Home:
      ResetView();
      break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      // The current phase's pick on the trace under the cursor.
      if (const auto trace = TraceAt(mapFromGlobal(QCursor::pos()).x());
          trace && mode_ == Mode::kPick) {
        emit deleteRequested(*trace);
      }
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Emits an empty text away from traces or outside the plot's rows. The filtered trace is read once
// per trace entered and reused while the cursor stays on it.
void SectionCanvas::Describe(QPointF at) {
  const auto trace = TraceAt(at.x());
  const PlotFrame frame = Frame();
  if (!trace || at.y() < frame.top || at.y() > frame.top + frame.height) {
    emit hovered(QString());
    return;
  }
  if (hoverTrace_ != trace) {
    hoverTrace_ = trace;
    hoverValues_ = prepared_.Filtered(*trace);
  }
  const SectionTrace& header = section_.traces[*trace];
  const double time = TimeAt(*trace, at.y());
  const double reduced = time - ReductionDelay(header.rangeKm, settings_.reduceVelocity);
  // The sample is the time after the first sample divided by the interval, rounded: 0.5 s at 0.004
  // s is sample 125. Outside the trace the amplitude shows "-".
  const double position = (time - FirstSampleTime(section_, settings_)) / prepared_.sampleInterval;
  QString amplitude = QStringLiteral("-");
  if (position >= 0.0 && position <= static_cast<double>(hoverValues_.size()) - 1.0) {
    amplitude =
        QString::number(hoverValues_[static_cast<std::size_t>(std::lround(position))], 'g', 6);
  }
  QString automatic;
  if (const auto pick = picks_ != nullptr ? picks_->Find(header.shotNumber, currentPhase_,
                                                         PickTraceKey(section_, *trace))
                                          : std::nullopt;
      pick && pick->automatic) {
    automatic = QStringLiteral("   automatic pick %1 s, S/N %2, correlation %3 (A accepts)")
                    .arg(pick->timeSeconds, 0, 'f', 3)
                    .arg(pick->snr, 0, 'f', 1)
                    .arg(pick->correlation, 0, 'f', 2);
  }
  emit hovered(QStringLiteral("Trace %1   shot %2   offset %3 km   time %4 s   reduced %5 s   "
                              "amplitude %6")
                   .arg(*trace + 1)
                   .arg(header.shotNumber)
                   .arg(header.rangeKm, 0, 'f', 3)
                   .arg(time, 0, 'f', 3)
                   .arg(reduced, 0, 'f', 3)
                   .arg(amplitude) +
               automatic);
}

}  // namespace obscut
