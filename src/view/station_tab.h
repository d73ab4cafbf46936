// One SEG-Y file open in the viewer: its section canvas, its picks with their undo history,
// and the CSV beside the file that the picks are saved to as they change.
#pragma once

#include <QFileSystemWatcher>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "picks/pick_snap.h"
#include "picks/tx_in.h"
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
  // cannot be drawn. A picks file that does not load whole (a line that is not a pick, a
  // file that cannot be read) is never written over: the tab shows the picks of the lines
  // that did read, takes no new ones, and says why in `warning` and picksLocked().
  // `placeTraces`, when given, sets the traces' offsets before they are shown (a survey's
  // relocated station, view/survey_section.h), here and whenever the file is read again.
  using TracePlacer = std::function<void(SegySection&)>;
  static Result<std::unique_ptr<StationTab>> Open(const std::string& path, std::string& warning,
                                                  QWidget* parent = nullptr,
                                                  TracePlacer placeTraces = {});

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

  // Makes the picks `after` (every pick of the tab) in one undoable step called `text`: an
  // automatic picking run, the acceptance of automatic picks. False when the picks are
  // locked (saveProblem() says why) or nothing changes.
  bool ChangePicks(const QString& text, std::vector<Pick> after);
  // The station's position along the profile as kept in the picks file (a file outside a
  // survey), nothing until the user gives one. Setting it saves the picks file; the message
  // when it could not be saved (the position is kept for this session all the same).
  std::optional<double> stationXKm() const { return stationXKm_; }
  std::string SetStationXKm(std::optional<double> km);

  // This file's picks for tx.in, at the station's position along the profile.
  StationPicks ForTxIn(double stationPositionKm) const;
  // Takes the picks of a tx.in station onto the nearest traces of this file (by offset,
  // within half a trace spacing), as one undoable step; how many found no trace.
  std::size_t Import(const StationPicks& station);

  // The message when the CSV could not be written (or, with picks locked, why no pick was
  // taken), else empty.
  const std::string& saveProblem() const { return saveProblem_; }

  // Whether the picks loaded were made on an earlier conversion of the file: a redo has
  // rewritten its traces since. Saving the picks again takes them onto the file as it is.
  bool earlierPicks() const { return earlierPicks_; }
  // Why this tab takes no picks (its picks file did not load whole), else empty.
  const std::string& picksLocked() const { return picksLocked_; }
  // Whether the picks file read but for some lines, so that KeepGoodPicks can mend it.
  bool canKeepGoodPicks() const { return canKeepGoodPicks_; }
  // Sets the picks file aside (as "<name>.picks.csv.bak", or .bak.1, .bak.2, ... when that
  // is taken), writes the picks of its good lines in its place and takes picks again; the
  // name it was set aside as, or the message when it could not be.
  Result<std::string> KeepGoodPicks();

  // Reads the SEG-Y file again when it is no longer the one shown (rewritten, truncated,
  // replaced); the file is watched, so this runs by itself when it changes. Says what it
  // found in fileNote() and emits fileChangedOnDisk; false when nothing had changed.
  bool CheckFile();
  const std::string& fileNote() const { return fileNote_; }

  // Where the picks file's previous version is kept at every save.
  static std::string PreviousPicksPath(const std::string& csv) { return csv + ".previous"; }

 signals:
  void picksChanged();
  void fileChangedOnDisk();

 private:
  StationTab(std::string path, SegySection section, QWidget* parent);
  // `trace`: the pick's trace key (PickTraceKey), 0 on a receiver gather.
  void ApplyPick(std::int32_t shot, int phase, std::int32_t trace, const std::optional<Pick>& pick);
  void ApplyPicks(const std::vector<Pick>& picks);
  void Save();
  // With picks locked, says why in saveProblem() and returns true.
  bool RefusedWhileLocked();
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
  std::string fileNote_;
  QFileSystemWatcher* watcher_ = nullptr;
  std::vector<std::string> pickComments_;  // the picks file's comment lines, written back
  std::string picksLocked_;
  bool canKeepGoodPicks_ = false;
  TracePlacer placeTraces_;
  std::optional<double> stationXKm_;
};

}  // namespace obscut
