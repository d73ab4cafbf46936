/*
 * Builds the main dialog from its template and wires OK to one whole desktop conversion run and
 * Cancel to reject. The prompts and log viewer it holds are passed to each run.
 */
#include "app/main_dialog.h"

#include <QPushButton>

#include "app/app_icon.h"
#include "app/desktop_conversion.h"
#include "app/dialog_builder.h"

namespace obscut {

MainDialog::MainDialog(UserPrompts& prompts, LogViewer show_log, QWidget* parent)
    : QDialog(parent), prompts_(prompts), show_log_(std::move(show_log)) {
  const DialogControls controls = BuildDialog(*this, MainDialogTemplate(), ChooseDialogStyle());
  setWindowIcon(AppIcon());
  auto* ok = controls.Get<QPushButton>(control_id::kOk);
  // RunDesktopConversion accepts this dialog only when a run finishes, so OK can be pressed again
  // after a cancelled or stopped run.
  connect(ok, &QPushButton::clicked, this, &MainDialog::RunConversionFromDialog);
  connect(controls.Get<QPushButton>(control_id::kCancel), &QPushButton::clicked, this,
          &MainDialog::reject);
  ok->setFocus();
}

void MainDialog::RunConversionFromDialog() {
  RunDesktopConversion(*this, prompts_, show_log_);
}

}  // namespace obscut
