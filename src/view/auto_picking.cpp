/*
 * Runs the section picker on a worker thread from menu actions and files its picks into a station
 * tab. Each picking action looks up the current tab and phase, then starts at once or first lets
 * the user drag across a trace range. Start copies what the picker reads, records the run in run_
 * and gives the future to watcher_, whose finished signal calls Finished. At most one run exists:
 * Start sets run_, and Finished takes it and files nothing if the tab closed or its file changed.
 * AcceptVisible turns automatic picks inside the view into hand picks.
 */
#include "view/auto_picking.h"

#include <QAction>
#include <QMenu>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <utility>

#include "section/section_geometry.h"
#include "view/station_tab.h"
#include "view/trace_range_chooser.h"

namespace obscut {

// One run in progress: what it picks, and whether its file changed meanwhile.
struct AutoPicking::Run {
  // Turns null if the tab is destroyed during the run; Finished checks this before filing.
  QPointer<StationTab> tab;
  Phase phase;
  PickMode mode = PickMode::kFirstArrival;
  std::size_t first = 0;
  std::size_t end = 0;
  // Set through `watching` when the tab reports its file changed on disk, because the worker's
  // copies then no longer match the file.
  bool fileChanged = false;
  QMetaObject::Connection watching;
};

AutoPicking::AutoPicking(std::function<StationTab*()> currentTab,
                         std::function<const Phase*()> currentPhase, QObject* parent)
    : QObject(parent),
      currentTab_(std::move(currentTab)),
      currentPhase_(std::move(currentPhase)),
      watcher_(new QFutureWatcher<std::shared_ptr<const Result<SectionPickOutcome>>>(this)) {
  // Finished runs in this object's thread, not the worker's, so it may touch the tab.
  connect(watcher_, &QFutureWatcherBase::finished, this, &AutoPicking::Finished);
}

AutoPicking::~AutoPicking() {
  // The worker holds copies of all it reads; it only has to end before the program does.
  watcher_->waitForFinished();
}

bool AutoPicking::running() const {
  return run_ != nullptr;
}

void AutoPicking::Refuse(const QString& why) {
  // Kept for problem(). Start clears it first, so it holds only the reason of the last call.
  problem_ = why;
  emit message(why);
}

void AutoPicking::AddActions(QMenu& menu) {
  // Wraps each picking action so the tab and phase are looked up when it is triggered, not when
  // the menu is built. A missing tab or phase is reported and nothing is done.
  const auto withSection = [this](auto then) {
    return [this, then] {
      StationTab* tab = currentTab_();
      const Phase* phase = currentPhase_();
      if (tab == nullptr || phase == nullptr) {
        Refuse(tr("Open a section and select a phase to auto-pick."));
        return;
      }
      then(*tab, *phase);
    };
  };
  menu.addAction(tr("&First arrivals, whole section"), this,
                 withSection([this](StationTab& tab, const Phase& phase) {
                   Start(tab, phase, PickMode::kFirstArrival);
                 }));
  menu.addAction(tr("First arrivals, &dragged traces..."), this,
                 withSection([this](StationTab& tab, const Phase&) {
                   ChooseTraces(tab, PickMode::kFirstArrival);
                 }));
  menu.addAction(tr("Follow the phase's hand picks, &whole section"), this,
                 withSection([this](StationTab& tab, const Phase& phase) {
                   Start(tab, phase, PickMode::kGuided);
                 }));
  menu.addAction(
      tr("Follow the phase's hand picks, d&ragged traces..."), this,
      withSection([this](StationTab& tab, const Phase&) { ChooseTraces(tab, PickMode::kGuided); }));
  menu.addSeparator();
  accept_ = menu.addAction(tr("&Accept the visible automatic picks"));
  accept_->setShortcut(QKeySequence(Qt::Key_A));
  connect(accept_, &QAction::triggered, this, [this] {
    StationTab* tab = currentTab_();
    if (tab == nullptr) {
      return;
    }
    const std::size_t accepted = AcceptVisible(*tab);
    // AcceptVisible returns 0 when ChangePicks fails, so the tab's save problem, if it has one, is
    // shown in place of the count.
    emit message(tab->saveProblem().empty()
                     ? tr("%1 automatic picks accepted as hand picks").arg(accepted)
                     : QString::fromStdString(tab->saveProblem()));
  });
}

void AutoPicking::ChooseTraces(StationTab& tab, PickMode mode) {
  SectionCanvas& canvas = tab.canvas();
  // A chooser already on the canvas means a drag is in progress, so a second request is ignored.
  if (canvas.findChild<TraceRangeChooser*>() != nullptr) {
    return;  // already choosing
  }
  auto* chooser = new TraceRangeChooser(canvas);
  canvas.setFocus();
  // The tab may close before the drag ends; the QPointer then turns null and nothing starts. The
  // phase used is the one current when the drag ends, not when the menu was used.
  QPointer<StationTab> on(&tab);
  connect(chooser, &TraceRangeChooser::chosen, this,
          [this, on, mode](std::size_t first, std::size_t end) {
            const Phase* phase = currentPhase_();
            if (on && phase != nullptr) {
              Start(*on, *phase, mode, first, end);
            }
          });
  connect(chooser, &TraceRangeChooser::cancelled, this,
          [this] { emit message(tr("Auto-pick cancelled: no traces chosen")); });
  emit message(tr("Drag across the traces to auto-pick; Esc cancels"));
}

bool AutoPicking::Start(StationTab& tab, const Phase& phase, PickMode mode, std::size_t first,
                        std::size_t end) {
  problem_.clear();
  if (running()) {
    Refuse(tr("An automatic picking run is in progress; wait for its end."));
    return false;
  }
  if (!tab.picksLocked().empty()) {
    Refuse(tr("No automatic picks: %1").arg(QString::fromStdString(tab.picksLocked())));
    return false;
  }
  const SectionCanvas& canvas = tab.canvas();
  SectionPickRequest request;
  request.mode = mode;
  request.phase = phase;
  // Clamps the range into the section. With 10 traces, the defaults 0 and SIZE_MAX give [0, 10),
  // first 3 gives [3, 10), and first 12 gives [10, 10), which the next test refuses.
  request.firstTrace = std::min(first, canvas.section().traces.size());
  request.endTrace = std::clamp(end, request.firstTrace, canvas.section().traces.size());
  if (request.endTrace - request.firstTrace < 2) {
    Refuse(tr("Auto-pick needs two traces or more."));
    return false;
  }

  // The run exists before the future is set, so Finished always finds it.
  run_ = std::make_unique<Run>();
  run_->tab = &tab;
  run_->phase = phase;
  run_->mode = mode;
  run_->first = request.firstTrace;
  run_->end = request.endTrace;
  run_->watching = connect(&tab, &StationTab::fileChangedOnDisk, this, [this] {
    if (run_) {
      run_->fileChanged = true;
    }
  });
  // The worker reads copies: the traces as the section filters them now, the picks as
  // they are now (the run's picks are filed into the picks as they are when it ends).
  watcher_->setFuture(
      QtConcurrent::run([segy = canvas.section(), filtered = canvas.prepared(),
                         firstTime = FirstSampleTime(canvas.section(), canvas.settings()),
                         picks = tab.picks(), request] {
        return std::make_shared<const Result<SectionPickOutcome>>(
            PickSectionTracesInto(segy, filtered, firstTime, picks, request));
      }));
  // Traces are counted from 1 here: the range [3, 10) reads "traces 4 to 10".
  emit message(tr("Auto-picking %1 on traces %2 to %3...")
                   .arg(QString::fromStdString(phase.name))
                   .arg(request.firstTrace + 1)
                   .arg(request.endTrace));
  return true;
}

void AutoPicking::Finished() {
  const std::shared_ptr<const Result<SectionPickOutcome>> result = watcher_->result();
  // Taken out of run_ before any message or done() is emitted. running() is then already false,
  // and a handler may start another run.
  const std::unique_ptr<Run> run = std::move(run_);
  disconnect(run->watching);
  const QString what = tr("Auto-pick %1 on traces %2 to %3")
                           .arg(QString::fromStdString(run->phase.name))
                           .arg(run->first + 1)
                           .arg(run->end);
  // A closed tab or a changed file files nothing, whatever the result holds; after that, a failed
  // or skipped run reports its reason.
  if (!run->tab) {
    emit message(what + tr(": the section was closed; no picks filed"));
  } else if (run->fileChanged) {
    emit message(what +
                 tr(": the file changed on disk meanwhile; no picks filed, auto-pick again"));
  } else if (!result->ok()) {
    emit message(what + QStringLiteral(": ") + QString::fromStdString(result->message()));
  } else if (!result->value().skipped.empty()) {
    emit message(what + QStringLiteral(": ") + QString::fromStdString(result->value().skipped));
  } else {
    const SectionPickOutcome& outcome = result->value();
    // A copy of the tab's picks as they are now, not as the worker saw them. FileSectionPicks
    // merges the automatic picks into it beside the hand picks, and ChangePicks applies the result
    // as one step titled `what`.
    PickSet picks = run->tab->picks();
    const AutomaticPickMerge merge =
        FileSectionPicks(picks, run->phase.code, outcome.automatic, outcome.pickedShots);
    const bool changed = run->tab->ChangePicks(what, picks.picks());
    // If the picks are unchanged but there is no save problem, for example because nothing was
    // filed, the summary is still shown.
    if (!changed && !run->tab->saveProblem().empty()) {
      emit message(what + QStringLiteral(": ") + QString::fromStdString(run->tab->saveProblem()));
    } else {
      emit message(what + tr(": %1 picked, %2 rejected for quality, %3 without an arrival, %4 "
                             "hand picks kept; A accepts the visible ones")
                              .arg(merge.filed)
                              .arg(outcome.rejected)
                              .arg(outcome.noArrival)
                              .arg(merge.handKept));
    }
  }
  // Emitted after every branch, whether picks were filed or not.
  emit done();
}

std::size_t AutoPicking::AcceptVisible(StationTab& tab) {
  const SectionCanvas& canvas = tab.canvas();
  const SegySection& section = canvas.section();
  const TimeInterval x = canvas.viewX();
  const TimeInterval t = canvas.viewT();
  // Either end of a view interval may be the larger, so both orders count.
  const auto inside = [](const TimeInterval& span, double value) {
    return value >= std::min(span.from, span.to) && value <= std::max(span.from, span.to);
  };
  // Shot numbers are sorted with their trace index, so each pick's trace is found by binary
  // search. If several traces share a shot, lower_bound with index 0 finds the one with the lowest
  // index.
  std::vector<std::pair<std::int32_t, std::size_t>> byShot;
  for (std::size_t i = 0; i < section.traces.size(); ++i) {
    byShot.emplace_back(section.traces[i].shotNumber, i);
  }
  std::sort(byShot.begin(), byShot.end());
  std::vector<Pick> after = tab.picks().picks();
  std::size_t accepted = 0;
  for (Pick& pick : after) {
    const auto at =
        std::lower_bound(byShot.begin(), byShot.end(), std::pair{pick.shot, std::size_t{0}});
    // Hand picks, and picks whose shot has no trace in the section, are left as they are.
    if (!pick.automatic || at == byShot.end() || at->first != pick.shot) {
      continue;
    }
    // The view's time axis shows reduced time, so the trace's reduction delay is taken off the
    // pick time before comparing.
    const double reduced = pick.timeSeconds - ReductionDelay(section.traces[at->second].rangeKm,
                                                             canvas.settings().reduceVelocity);
    if (inside(x, canvas.prepared().traces[at->second].x) && inside(t, reduced)) {
      pick.automatic = false;  // its snr and correlation stay: the quality it was picked with
      ++accepted;
    }
  }
  // When no pick lies inside the view, or ChangePicks returns false, 0 is returned.
  if (accepted == 0 ||
      !tab.ChangePicks(QObject::tr("Accept %1 automatic picks").arg(accepted), std::move(after))) {
    return 0;
  }
  return accepted;
}

}  // namespace obscut
