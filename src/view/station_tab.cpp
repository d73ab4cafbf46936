#include "view/station_tab.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <variant>

#include "platform/file_error.h"
#include "section/section_geometry.h"
#include "section/segy_section_reader.h"
#include "survey/conversion_stamp.h"
#include "view/pick_command.h"
#include "view/picks/pick_csv.h"
#include "view/text_file.h"

namespace obscut {

Result<std::unique_ptr<StationTab>> StationTab::Open(const std::string& path, std::string& warning,
                                                     QWidget* parent) {
  auto read = ReadSegySection(path);
  if (auto* problem = std::get_if<std::string>(&read)) {
    return Result<std::unique_ptr<StationTab>>::Failed(*problem);
  }
  std::unique_ptr<StationTab> tab(
      new StationTab(path, std::move(std::get<SegySection>(read)), parent));
  const std::string csv = PickFilePath(path);
  warning.clear();
  if (std::filesystem::exists(csv)) {
    try {
      const std::string text = ReadTextFile(csv);
      const auto picks = ParsePickCsv(csv, text);
      if (picks.ok()) {
        for (const Pick& pick : picks.value()) {
          tab->picks_.Set(pick);
        }
        if (!picks.value().empty() && PicksPredateConversion(csv, path)) {
          tab->earlierPicks_ = true;
        }
      } else {
        warning = picks.message();
      }
    } catch (const FileError& error) {
      warning = error.what();
    }
  }
  return tab;
}

StationTab::StationTab(std::string path, SegySection section, QWidget* parent)
    : QWidget(parent), path_(std::move(path)) {
  canvas_ = new SectionCanvas(std::move(section), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(canvas_);
  connect(canvas_, &SectionCanvas::pickRequested, this,
          [this](std::size_t trace, double time) { SetPick(trace, time); });
  connect(canvas_, &SectionCanvas::deleteRequested, this,
          [this](std::size_t trace) { DeletePick(trace); });
}

void StationTab::SetPhases(const std::vector<Phase>* phases, int currentPhase) {
  phases_ = phases;
  currentPhase_ = currentPhase;
  canvas_->SetPicks(&picks_, phases_, currentPhase_);
}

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
  if (phase == nullptr) {
    return;
  }
  const SectionTrace& header = canvas_->section().traces[trace];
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
  pick.timeSeconds = std::round(time * 1000.0) / 1000.0;  // as the files keep it
  pick.uncertainty = phase->uncertainty;
  pick.phase = phase->code;
  const auto before = picks_.Find(pick.shot, pick.phase);
  if (before == pick) {
    return;
  }
  undo_.push(new PickCommand(
      pick.shot, pick.phase, before, pick,
      [this](std::int32_t s, int p, const std::optional<Pick>& to) { ApplyPick(s, p, to); }));
}

void StationTab::DeletePick(std::size_t trace) {
  const std::int32_t shot = canvas_->section().traces[trace].shotNumber;
  const auto before = picks_.Find(shot, currentPhase_);
  if (!before) {
    return;
  }
  undo_.push(new PickCommand(
      shot, currentPhase_, before, std::nullopt,
      [this](std::int32_t s, int p, const std::optional<Pick>& to) { ApplyPick(s, p, to); }));
}

void StationTab::ApplyPick(std::int32_t shot, int phase, const std::optional<Pick>& pick) {
  if (pick) {
    picks_.Set(*pick);
  } else {
    picks_.Remove(shot, phase);
  }
  Save();
  canvas_->update();
  emit picksChanged();
}

void StationTab::Save() {
  saveProblem_.clear();
  try {
    // Saved on the traces as they are now, so the picks count as made on this conversion.
    WriteTextFileWhole(PickFilePath(path_),
                       PickCsvText(picks_.picks(), ConversionStampLine(path_)));
    earlierPicks_ = false;
  } catch (const FileError& error) {
    saveProblem_ = error.what();
  }
}

StationPicks StationTab::ForTxIn(double stationPositionKm) const {
  return {stationPositionKm, picks_.picks()};
}

std::size_t StationTab::Import(const StationPicks& station) {
  const SegySection& section = canvas_->section();
  const double reach = canvas_->prepared().spacing / 2.0;
  std::size_t unmatched = 0;
  undo_.beginMacro(QStringLiteral("Import %1 picks").arg(station.picks.size()));
  for (Pick pick : station.picks) {
    // The trace of the nearest offset.
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < section.traces.size(); ++i) {
      if (!nearest || std::fabs(section.traces[i].rangeKm - pick.offsetKm) <
                          std::fabs(section.traces[*nearest].rangeKm - pick.offsetKm)) {
        nearest = i;
      }
    }
    if (!nearest || std::fabs(section.traces[*nearest].rangeKm - pick.offsetKm) > reach) {
      ++unmatched;
      continue;
    }
    pick.shot = section.traces[*nearest].shotNumber;
    pick.offsetKm = section.traces[*nearest].rangeKm;
    undo_.push(new PickCommand(
        pick.shot, pick.phase, picks_.Find(pick.shot, pick.phase), pick,
        [this](std::int32_t s, int p, const std::optional<Pick>& to) { ApplyPick(s, p, to); }));
  }
  undo_.endMacro();
  return unmatched;
}

}  // namespace obscut
