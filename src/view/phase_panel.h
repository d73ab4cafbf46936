// The phases that can be picked, as an editable table (name, code, colour, uncertainty),
// Pg, PmP and Pn to begin with; the selected row is the phase that clicks pick.
#pragma once

#include <QWidget>
#include <vector>

#include "picks/pick_set.h"

class QTableWidget;

namespace obscut {

class PhasePanel : public QWidget {
  Q_OBJECT

 public:
  explicit PhasePanel(QWidget* parent = nullptr);

  const std::vector<Phase>& phases() const { return phases_; }
  // The code of the selected phase.
  int CurrentCode() const;
  void SelectRow(int row);
  // Shows `phases` in place of those listed (a survey's phase table), the first selected.
  void SetPhases(std::vector<Phase> phases);

 signals:
  void phasesChanged();

 private:
  void Fill();
  void ReadRow(int row);

  std::vector<Phase> phases_ = PresetPhases();
  QTableWidget* table_ = nullptr;
  bool filling_ = false;
};

}  // namespace obscut
