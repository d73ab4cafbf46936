/*
 * Keeps the pickable phases in phases_ and shows them in a four-column table, with phases_ as the
 * source and the table only its view. Fill rewrites every row from phases_, and edits come back
 * one row at a time through ReadRow, which keeps only valid values and then refills. Adding,
 * removing, replacing and even a new selection emit phasesChanged, so listeners read phases() and
 * CurrentCode() again.
 */
#include "view/phase_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace obscut {
namespace {

enum Column { kName, kCode, kColour, kUncertainty, kColumns };

}  // namespace

PhasePanel::PhasePanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, kColumns, this);
  table_->setHorizontalHeaderLabels({tr("Phase"), tr("Code"), tr("Colour"), tr("Unc. (s)")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(table_);
  auto* buttons = new QHBoxLayout();
  auto* add = new QPushButton(tr("Add phase"), this);
  auto* remove = new QPushButton(tr("Remove"), this);
  buttons->addWidget(add);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  Fill();
  SelectRow(0);

  connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Changes made while Fill runs are not taken as edits.
    if (!filling_) {
      ReadRow(item->row());
    }
  });
  // A new selection changes the phase that clicks pick, so it is announced as a change.
  connect(table_, &QTableWidget::itemSelectionChanged, this, &PhasePanel::phasesChanged);
  connect(add, &QPushButton::clicked, this, [this] {
    // The new code is one above the highest present and at least 1: with codes 1, 2 and 3 it is 4,
    // and the phase is named P4.
    int code = 1;
    for (const Phase& phase : phases_) {
      code = std::max(code, phase.code + 1);
    }
    // Appended, not "P" + std::to_string(code): GCC 12 at -O3 sees a false overlap
    // (-Wrestrict) in that.
    std::string name = "P";
    name += std::to_string(code);
    phases_.push_back({name, code, "#9467bd", 0.1});
    Fill();
    SelectRow(static_cast<int>(phases_.size()) - 1);
    emit phasesChanged();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = table_->currentRow();
    // The last phase is never removed, so the list does not empty here; CurrentCode's fallback to
    // front() relies on that.
    if (row >= 0 && phases_.size() > 1) {
      phases_.erase(phases_.begin() + row);
      Fill();
      SelectRow(0);
      emit phasesChanged();
    }
  });
}

void PhasePanel::Fill() {
  filling_ = true;
  table_->setRowCount(static_cast<int>(phases_.size()));
  for (int row = 0; row < static_cast<int>(phases_.size()); ++row) {
    const Phase& phase = phases_[static_cast<std::size_t>(row)];
    table_->setItem(row, kName, new QTableWidgetItem(QString::fromStdString(phase.name)));
    table_->setItem(row, kCode, new QTableWidgetItem(QString::number(phase.code)));
    auto* colour = new QTableWidgetItem(QString::fromStdString(phase.colour));
    colour->setBackground(QColor(QString::fromStdString(phase.colour)));
    table_->setItem(row, kColour, colour);
    table_->setItem(row, kUncertainty, new QTableWidgetItem(QString::number(phase.uncertainty)));
  }
  filling_ = false;
}

// The name is always taken. The code is taken only if it is a positive integer, the uncertainty
// only if it is a number of zero or more, and the colour only if QColor reads it, stored in
// QColor::name's form ("red" becomes "#ff0000"). A refused value, such as code "0" or "abc",
// leaves the old one.
void PhasePanel::ReadRow(int row) {
  Phase& phase = phases_[static_cast<std::size_t>(row)];
  bool codeOk = false;
  bool uncertaintyOk = false;
  const int code = table_->item(row, kCode)->text().toInt(&codeOk);
  const double uncertainty = table_->item(row, kUncertainty)->text().toDouble(&uncertaintyOk);
  const QColor colour(table_->item(row, kColour)->text());
  phase.name = table_->item(row, kName)->text().toStdString();
  if (codeOk && code > 0) {
    phase.code = code;
  }
  if (uncertaintyOk && uncertainty >= 0.0) {
    phase.uncertainty = uncertainty;
  }
  if (colour.isValid()) {
    phase.colour = colour.name().toStdString();
  }
  Fill();  // puts back what was refused
  emit phasesChanged();
}

int PhasePanel::CurrentCode() const {
  const int row = table_->currentRow();
  return row >= 0 && row < static_cast<int>(phases_.size())
             ? phases_[static_cast<std::size_t>(row)].code
             : phases_.front().code;
}

// An empty list is ignored, so the panel keeps the phases it has.
void PhasePanel::SetPhases(std::vector<Phase> phases) {
  if (phases.empty()) {
    return;
  }
  phases_ = std::move(phases);
  Fill();
  SelectRow(0);
  emit phasesChanged();
}

void PhasePanel::SelectRow(int row) {
  table_->selectRow(row);
}

}  // namespace obscut
