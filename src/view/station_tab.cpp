/*
 * Shows one SEG-Y file on a SectionCanvas and keeps the picks of the pick CSV beside it. Open
 * reads the section and that CSV; a CSV that cannot be read, or holds lines or columns it cannot
 * write back, locks picking so the file is never overwritten. Pick and delete requests from the
 * canvas, imports and whole-set changes become commands on undo_, whose callbacks change picks_,
 * rewrite the whole CSV and redraw. A file watcher on the SEG-Y file makes CheckFile read it again
 * when it changes on disk.
 */
#include "view/station_tab.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <variant>

#include "base/string_printf.h"
#include "picks/pick_csv.h"
#include "picks/station_note.h"
#include "platform/file_error.h"
#include "section/section_geometry.h"
#include "section/segy_section_reader.h"
#include "survey/conversion_stamp.h"
#include "view/pick_command.h"
#include "view/text_file.h"

namespace obscut {

// Fails only when the section cannot be read; problems with the pick file go into `warning` and
// lock picking. `placeTraces` runs on the section before the canvas is built and is kept for the
// rereads in CheckFile.
Result<std::unique_ptr<StationTab>> StationTab::Open(const std::string& path, std::string& warning,
                                                     QWidget* parent, TracePlacer placeTraces) {
  auto read = ReadSegySection(path);
  if (auto* problem = std::get_if<std::string>(&read)) {
    return Result<std::unique_ptr<StationTab>>::Failed(*problem);
  }
  if (placeTraces) {
    placeTraces(std::get<SegySection>(read));
  }
  std::unique_ptr<StationTab> tab(
      new StationTab(path, std::move(std::get<SegySection>(read)), parent));
  tab->placeTraces_ = std::move(placeTraces);
  const std::string csv = PickFilePath(path);
  warning.clear();
  std::error_code error;
  // symlink_status reports a dangling link as existing, so a broken link is read and locks
  // picking; with no pick file at all the tab starts empty and unlocked.
  if (std::filesystem::exists(std::filesystem::symlink_status(csv, error))) {
    const auto text = ReadTextFile(csv);
    if (!text.ok()) {
      // Made a full sentence because the warning below appends more text to it.
      tab->picksLocked_ = text.message();
      if (!tab->picksLocked_.ends_with('.')) {
        tab->picksLocked_ += '.';
      }
    } else {
      PickCsvRead parsed = ReadPickCsv(csv, text.value());
      for (const Pick& pick : parsed.picks) {
        tab->picks_.Set(pick);
      }
      tab->pickComments_ = std::move(parsed.comments);
      tab->stationXKm_ = StationNoteKm(tab->pickComments_);
      // Only flagged when at least one pick was read; a successful Save clears it.
      if (!parsed.picks.empty() && PicksPredateConversion(csv, path)) {
        tab->earlierPicks_ = true;
      }
      // Refused lines lock picking but leave KeepGoodPicks as a way out; unknown columns lock with
      // no such way. With 3 refused lines: the first line's message plus " 2 more lines are not
      // picks either."
      if (!parsed.refused.empty()) {
        tab->picksLocked_ = parsed.refused.front();
        if (parsed.refused.size() > 1) {
          tab->picksLocked_ +=
              StringPrintf(" %zu more lines are not picks either.", parsed.refused.size() - 1);
        }
        tab->canKeepGoodPicks_ = true;
      } else if (!parsed.unknownColumns.empty()) {
        // Saving would lose them.
        tab->picksLocked_ = csv + " has columns this version does not write (" +
                            parsed.unknownColumns.front() + ").";
      }
    }
  }
  if (!tab->picksLocked_.empty()) {
    warning =
        tab->picksLocked_ + StringPrintf(
                                " The file is left as it is and this section takes no picks; %zu "
                                "picks were read.",
                                tab->picks_.picks().size());
  }
  return tab;
}

Result<std::string> StationTab::KeepGoodPicks() {
  if (!canKeepGoodPicks_) {
    return Result<std::string>::Failed(picksLocked_);
  }
  const std::string csv = PickFilePath(path_);
  std::string aside = csv + ".bak";
  std::error_code error;
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++n) {
    aside = csv + ".bak." + std::to_string(n);
  }
  try {
    // A failed copy returns before the CSV is rewritten, so the original stays and picking stays
    // locked; a failed write arrives as FileError and also keeps the lock.
    std::filesystem::copy_file(csv, aside, error);
    if (error) {
      return Result<std::string>::Failed("Cannot copy " + csv + " to " + aside + ": " +
                                         error.message());
    }
    WriteTextFileWhole(csv, PickCsvText(picks_.picks(), pickComments_));
  } catch (const FileError& failure) {
    return Result<std::string>::Failed(failure.what());
  }
  picksLocked_.clear();
  canKeepGoodPicks_ = false;
  return aside;
}

StationTab::StationTab(std::string path, SegySection section, QWidget* parent)
    : QWidget(parent), path_(std::move(path)) {
  canvas_ = new SectionCanvas(std::move(section), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(canvas_);
  // Canvas requests go through SetPick and DeletePick so they become undoable commands.
  connect(canvas_, &SectionCanvas::pickRequested, this,
          [this](std::size_t trace, double time) { SetPick(trace, time); });
  connect(canvas_, &SectionCanvas::deleteRequested, this,
          [this](std::size_t trace) { DeletePick(trace); });
  watcher_ = new QFileSystemWatcher(this);
  watcher_->addPath(QString::fromStdString(path_));
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { CheckFile(); });
  // While the file is gone its folder is watched, and only its coming back counts.
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    if (QFileInfo::exists(QString::fromStdString(path_))) {
      CheckFile();
    }
  });
}

bool StationTab::CheckFile() {
  // The watch follows the file the name leads to now: a file replaced by a rename is a new
  // file, watched anew. A removed file cannot be watched (the watcher may still list it): its
  // folder is, until a file of that name comes back.
  const QString watched = QString::fromStdString(path_);
  const QString folder = QFileInfo(watched).absolutePath();
  // Removed and added again so the watch follows whatever file the path names now.
  if (watcher_->files().contains(watched)) {
    watcher_->removePath(watched);
  }
  if (watcher_->addPath(watched)) {
    if (watcher_->directories().contains(folder)) {
      watcher_->removePath(folder);
    }
  } else if (!watcher_->directories().contains(folder)) {
    watcher_->addPath(folder);
  }
  // The watch is renewed even when the section reports no change.
  if (!canvas_->section().fileChanged()) {
    return false;
  }
  auto read = ReadSegySection(path_);
  // The reread section gets the same trace placement as at Open before the canvas sees it.
  if (placeTraces_ && std::holds_alternative<SegySection>(read)) {
    placeTraces_(std::get<SegySection>(read));
  }
  if (auto* problem = std::get_if<std::string>(&read)) {
    fileNote_ = path_ + " changed on disk and cannot be shown now: " + *problem;
  } else if (const auto refused = canvas_->ReplaceSection(std::move(std::get<SegySection>(read)))) {
    fileNote_ = path_ + " changed on disk and cannot be shown with these settings: " + *refused;
  } else {
    fileNote_ = path_ + " changed on disk and was read again.";
  }
  canvas_->update();
  emit fileChangedOnDisk();
  return true;
}

void StationTab::SetPhases(const std::vector<Phase>* phases, int currentPhase) {
  phases_ = phases;
  currentPhase_ = currentPhase;
  canvas_->SetPicks(&picks_, phases_, currentPhase_);
}

// Looks the phase up by its code; null when no phases were given or none has currentPhase_, and
// SetPick then takes no pick.
const Phase* StationTab::CurrentPhase() const {
  if (phases_ == nullptr) {
    return nullptr;
  }
  for (const Phase& phase : *phases_) {
    if (phase.code == currentPhase_) {
      return &phase;
    }
  }
  return nullptr;
}

void StationTab::SetPick(std::size_t trace, double time) {
  const Phase* phase = CurrentPhase();
  if (RefusedWhileLocked() || phase == nullptr) {
    return;
  }
  const SectionTrace& header = canvas_->section().traces[trace];
  // Snaps on the filtered values of the trace; when SnapTime finds nothing the clicked time stays.
  if (picking_.snap != SnapTo::kNothing) {
    const std::vector<double> values = canvas_->prepared().Filtered(trace);
    const auto snapped = SnapTime(values, FirstSampleTime(canvas_->section(), canvas_->settings()),
                                  canvas_->prepared().sampleInterval, time,
                                  picking_.snapWindowSeconds, picking_.snap);
    if (snapped) {
      time = *snapped;
    }
  }
  Pick pick;
  pick.shot = header.shotNumber;
  pick.offsetKm = header.rangeKm;
  // For example 1.23456 s becomes 1.235 s.
  pick.timeSeconds = std::round(time * 1000.0) / 1000.0;  // as the files keep it
  pick.uncertainty = phase->uncertainty;
  pick.phase = phase->code;
  pick.trace = PickTraceKey(canvas_->section(), trace);
  const auto before = picks_.Find(pick.shot, pick.phase, pick.trace);
  // An identical pick adds no undo step and no save.
  if (before == pick) {
    return;
  }
  // The callback captures the trace key, so undo and redo reach the same pick whatever trace is
  // later under the cursor.
  undo_.push(new PickCommand(
      pick.shot, pick.phase, before, pick,
      [this, key = pick.trace](std::int32_t s, int p, const std::optional<Pick>& to) {
        ApplyPick(s, p, key, to);
      }));
}

void StationTab::DeletePick(std::size_t trace) {
  if (RefusedWhileLocked()) {
    return;
  }
  const std::int32_t shot = canvas_->section().traces[trace].shotNumber;
  const std::int32_t key = PickTraceKey(canvas_->section(), trace);
  // Deletes only the current phase's pick on that trace; nothing is pushed if there is none.
  const auto before = picks_.Find(shot, currentPhase_, key);
  if (!before) {
    return;
  }
  undo_.push(new PickCommand(shot, currentPhase_, before, std::nullopt,
                             [this, key](std::int32_t s, int p, const std::optional<Pick>& to) {
                               ApplyPick(s, p, key, to);
                             }));
}

void StationTab::ApplyPick(std::int32_t shot, int phase, std::int32_t trace,
                           const std::optional<Pick>& pick) {
  if (pick) {
    picks_.Set(*pick);
  } else {
    picks_.Remove(shot, phase, trace);
  }
  Save();
  canvas_->update();
  emit picksChanged();
}

bool StationTab::ChangePicks(const QString& text, std::vector<Pick> after) {
  // Returns false, with nothing pushed, when locked or when `after` equals the picks held.
  if (RefusedWhileLocked() || after == picks_.picks()) {
    return false;
  }
  undo_.push(new PickSetCommand(text, picks_.picks(), std::move(after),
                                [this](const std::vector<Pick>& to) { ApplyPicks(to); }));
  return true;
}

void StationTab::ApplyPicks(const std::vector<Pick>& picks) {
  // Replaces the whole set, so picks absent from `picks` are dropped.
  picks_.Clear();
  for (const Pick& pick : picks) {
    picks_.Set(pick);
  }
  Save();
  canvas_->update();
  emit picksChanged();
}

// Sets saveProblem_ and emits picksChanged so the owner can show why the pick was not taken.
bool StationTab::RefusedWhileLocked() {
  if (picksLocked_.empty()) {
    return false;
  }
  saveProblem_ = "No pick taken: " + picksLocked_;
  emit picksChanged();
  return true;
}

// saveProblem_ is cleared first; afterwards it is empty only when the write succeeded.
void StationTab::Save() {
  saveProblem_.clear();
  if (!picksLocked_.empty()) {
    saveProblem_ = "Not saved: " + picksLocked_;
    return;
  }
  try {
    // Saved on the traces as they are now, so the picks count as made on this conversion.
    const std::string csv = PickFilePath(path_);
    // Comments are rebuilt on each save with the conversion stamp and station note, so the file
    // always matches the section as it is now.
    WriteTextFileWhole(
        csv,
        PickCsvText(picks_.picks(),
                    WithStationNote(WithConversionStamp(pickComments_, path_), stationXKm_)),
        PreviousPicksPath(csv));
    earlierPicks_ = false;
  } catch (const FileError& error) {
    saveProblem_ = error.what();
  }
}

std::string StationTab::SetStationXKm(std::optional<double> km) {
  // An unchanged value returns an empty problem without writing.
  if (km == stationXKm_) {
    return {};
  }
  stationXKm_ = km;
  Save();
  return saveProblem_;
}

StationPicks StationTab::ForTxIn(double stationPositionKm) const {
  return {stationPositionKm, picks_.picks()};
}

// Returns how many picks found no trace; while locked that is all of them. Each pick goes to the
// trace of nearest offset if within half the trace spacing: spacing 0.2 km gives reach 0.1 km, so
// a pick at 5.07 km lands on a 5.0 km trace, one at 5.12 km does not.
std::size_t StationTab::Import(const StationPicks& station) {
  if (RefusedWhileLocked()) {
    return station.picks.size();
  }
  const SegySection& section = canvas_->section();
  const double reach = canvas_->prepared().spacing / 2.0;
  std::size_t unmatched = 0;
  // One macro, so a single undo reverts the whole import.
  undo_.beginMacro(QStringLiteral("Import %1 picks").arg(station.picks.size()));
  for (Pick pick : station.picks) {
    // The trace of the nearest offset.
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < section.traces.size(); ++i) {
      // Strict comparison: among equally near traces the first one wins.
      if (!nearest || std::fabs(section.traces[i].rangeKm - pick.offsetKm) <
                          std::fabs(section.traces[*nearest].rangeKm - pick.offsetKm)) {
        nearest = i;
      }
    }
    if (!nearest || std::fabs(section.traces[*nearest].rangeKm - pick.offsetKm) > reach) {
      ++unmatched;
      continue;
    }
    // Shot, offset and trace key come from the matched trace; phase, time and uncertainty stay as
    // imported.
    pick.shot = section.traces[*nearest].shotNumber;
    pick.offsetKm = section.traces[*nearest].rangeKm;
    pick.trace = PickTraceKey(section, *nearest);
    undo_.push(new PickCommand(
        pick.shot, pick.phase, picks_.Find(pick.shot, pick.phase, pick.trace), pick,
        [this, key = pick.trace](std::int32_t s, int p, const std::optional<Pick>& to) {
          ApplyPick(s, p, key, to);
        }));
  }
  undo_.endMacro();
  return unmatched;
}

}  // namespace obscut
