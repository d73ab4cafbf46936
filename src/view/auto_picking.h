// Automatic picking in obscut-view: the picker (survey/section_picking.h, as obscut-survey
// pick runs it, with its default windows) over the whole section shown or a range of traces
// dragged across, for first arrivals or guided by the selected phase's hand picks, filed
// under the selected phase. The picker runs on a worker thread while the section stays on
// screen; its picks arrive as one undoable step, beside the hand picks and never in place of
// one. Automatic picks stay marked until the user accepts them (the visible ones at once) or
// moves them, which makes them hand picks.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"
#include "picks/pick_set.h"
#include "survey/section_picking.h"

class QMenu;
class QAction;

namespace obscut {

class StationTab;

class AutoPicking : public QObject {
  Q_OBJECT

 public:
  // `currentTab` gives the section shown (or none), `currentPhase` the selected phase.
  AutoPicking(std::function<StationTab*()> currentTab, std::function<const Phase*()> currentPhase,
              QObject* parent = nullptr);
  ~AutoPicking() override;

  // The menu's actions: whole section or a dragged range, first arrivals or guided; accept.
  void AddActions(QMenu& menu);
  QAction* acceptAction() const { return accept_; }

  // Picks the traces [first, end) of `tab` (all of them by default) for `phase` on a worker
  // thread; done() reports when the picks have been filed. False, with the reason in
  // problem(), when it cannot start (a run in progress, the tab's picks locked).
  bool Start(StationTab& tab, const Phase& phase, PickMode mode, std::size_t first = 0,
             std::size_t end = static_cast<std::size_t>(-1));
  // Lets the user drag across the traces of `tab` to pick, then starts; Esc cancels.
  void ChooseTraces(StationTab& tab, PickMode mode);
  bool running() const;
  const QString& problem() const { return problem_; }

  // Makes the automatic picks inside the view of `tab` hand picks that keep their quality,
  // as one undoable step; how many.
  static std::size_t AcceptVisible(StationTab& tab);

 signals:
  // What the user should read in the status bar: a run started, its summary, a problem.
  void message(const QString& text);
  // A run has ended (its picks filed, or why not in the last message).
  void done();

 private:
  struct Run;
  void Finished();
  void Refuse(const QString& why);

  std::function<StationTab*()> currentTab_;
  std::function<const Phase*()> currentPhase_;
  QAction* accept_ = nullptr;
  QString problem_;
  std::unique_ptr<Run> run_;
  QFutureWatcher<std::shared_ptr<const Result<SectionPickOutcome>>>* watcher_ = nullptr;
};

}  // namespace obscut
