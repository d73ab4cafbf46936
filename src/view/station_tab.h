// One SEG-Y file open in the viewer: its section canvas, its picks with their undo history,
// and the CSV beside the file that the picks are saved to as they change.
#pragma once

#include <QUndoStack>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "view/picks/pick_snap.h"
#include "view/picks/tx_in.h"
#include "view/section_canvas.h"

namespace obscut {

struct PickingSettings {
  SnapTo snap = SnapTo::kNothing;
  double snapWindowSeconds = 0.1;
};

class StationTab : public QWidget {
  Q_OBJECT

 public:
  // Opens `path`, loading its picks from the CSV beside it; the message when the file
  // cannot be drawn. A CSV with a bad line leaves the tab without picks and says so in
  // `warning`.
  static Result<std::unique_ptr<StationTab>> Open(const std::string& path, std::string& warning,
                                                  QWidget* parent = nullptr);

  const std::string& path() const { return path_; }
  SectionCanvas& canvas() { return *canvas_; }
  QUndoStack& undoStack() { return undo_; }
  const PickSet& picks() const { return picks_; }

  void SetPhases(const std::vector<Phase>* phases, int currentPhase);
  void SetPicking(const PickingSettings& picking) { picking_ = picking; }

  // Sets (or moves) the pick of the current phase on trace `trace` at the unreduced `time`,
  // snapped as the picking settings say; undoable.
  void SetPick(std::size_t trace, double time);
  // Deletes the current phase's pick on trace `trace`, if any; undoable.
  void DeletePick(std::size_t trace);

  // This file's picks for tx.in, at the station's position along the profile.
  StationPicks ForTxIn(double stationPositionKm) const;
  // Takes the picks of a tx.in station onto the nearest traces of this file (by offset,
  // within half a trace spacing), as one undoable step; how many found no trace.
  std::size_t Import(const StationPicks& station);

  // The message when the CSV could not be written, else empty.
  const std::string& saveProblem() const { return saveProblem_; }

  // Whether the picks loaded were made on an earlier conversion of the file: a redo has
  // rewritten its traces since. Saving the picks again takes them onto the file as it is.
  bool earlierPicks() const { return earlierPicks_; }

 signals:
  void picksChanged();

 private:
  StationTab(std::string path, SegySection section, QWidget* parent);
  void ApplyPick(std::int32_t shot, int phase, const std::optional<Pick>& pick);
  void Save();
  const Phase* CurrentPhase() const;

  std::string path_;
  SectionCanvas* canvas_ = nullptr;
  PickSet picks_;
  QUndoStack undo_;
  const std::vector<Phase>* phases_ = nullptr;
  int currentPhase_ = 0;
  PickingSettings picking_;
  std::string saveProblem_;
  bool earlierPicks_ = false;
};

}  // namespace obscut
