#include "app/desktop_conversion.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

#include "app/file_questions.h"
#include "app/local_text.h"
#include "app/queued_run_observer.h"
#include "app/run_progress_window.h"
#include "app/settings_dialog.h"
#include "run/run_conversion.h"
#include "run/run_inputs.h"

namespace obscut {
namespace {

std::optional<std::vector<std::string>> AskRecorderFiles(QDialog& mainDialog,
                                                         UserPrompts& prompts) {
  const auto chosen = prompts.ChooseFilesToOpen(&mainDialog, RecorderFilesQuestion());
  if (!chosen) {
    return std::nullopt;
  }
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(chosen->size()));
  for (const QString& path : *chosen) {
    paths.push_back(ToLocalText(path));
  }
  return paths;
}

std::optional<RunSettings> AskSettings(QDialog& mainDialog, UserPrompts& prompts) {
  ConversionSettingsDialog dialog(prompts, &mainDialog);
  dialog.SetSettings(RunPresets());
  if (prompts.RunModal(dialog) != QDialog::Accepted) {
    return std::nullopt;
  }
  return dialog.Settings();
}

// Runs the conversion on a worker thread while this thread keeps the progress window painted
// and the other windows blocked. Returns once the worker has ended and the window is gone.
RunEnding RunUnderProgressWindow(QDialog& mainDialog, const RunRequest& request) {
  QueuedRunObserver observer;
  auto window = std::make_unique<RunProgressWindow>(&mainDialog);
  QObject::connect(
      &observer, &QueuedRunObserver::progressChanged, window.get(),
      [&observer, &window] { window->ShowProgress(observer.TakeProgress()); },
      Qt::QueuedConnection);
  std::unique_ptr<QThread> worker(
      QThread::create([&request, &observer] { (void)RunConversion(request, observer); }));
  QEventLoop loop;
  // The worker's end arrives as a queued event, so it is seen even when the worker ends
  // before the loop starts.
  QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                   Qt::QueuedConnection);
  window->show();
  worker->start();
  loop.exec();
  worker->wait();
  // Messages come after the window is gone.
  window.reset();
  return observer.ending();
}

}  // namespace

void RunDesktopConversion(QDialog& mainDialog, UserPrompts& prompts, const LogViewer& showLog) {
  const auto selected = AskRecorderFiles(mainDialog, prompts);
  if (!selected) {
    return;
  }
  if (const Status selection = CheckRecorderSelection(*selected); !selection.ok()) {
    prompts.Warn(&mainDialog, FromLocalText(selection.message()));
    return;
  }
  auto settings = AskSettings(mainDialog, prompts);
  if (!settings) {
    return;
  }
  RunRequest request;
  request.recorderFiles = *selected;
  request.settings = std::move(*settings);

  const RunEnding ending = RunUnderProgressWindow(mainDialog, request);
  if (ending.fileError) {
    prompts.ReportFileError(&mainDialog, FromLocalText(ending.fileError->what()));
    return;
  }
  if (ending.stop) {
    prompts.Warn(&mainDialog, FromLocalText(ending.stop->message()));
    return;
  }
  if (ending.summary) {
    prompts.Warn(&mainDialog, FromLocalText(ending.summary->text));
    // A run that wrote nothing still ends as it always has (the log is shown, the program
    // ends), but says why, file by file.
    if (!ending.summary->noTrace.empty()) {
      prompts.Warn(&mainDialog, FromLocalText(ending.summary->noTrace));
    }
    if (showLog) {
      if (const Status shown = showLog(ending.summary->logPath); !shown.ok()) {
        prompts.Warn(&mainDialog, FromLocalText(shown.message()));
      }
    }
    mainDialog.accept();
  }
}

}  // namespace obscut
