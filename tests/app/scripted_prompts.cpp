/*
 * Stands in for the user behind UserPrompts: each question is first appended to `asked` as one
 * line, then answered from the front of its own queue, so a test queues answers in the order the
 * dialogs ask and afterwards compares the whole record. File questions take a queued optional,
 * where nullopt or an empty queue means cancelled. Messages call onMessage after recording. Modal
 * dialogs are shown, handed to the next script, hidden, and give back the result the script left.
 */
#include "scripted_prompts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace obscut::testing {
namespace {

// A cancelled entry is still popped, so later answers stay aligned with later questions: {nullopt,
// list} answers nullopt first, then the list.
template <typename Answer>
std::optional<Answer> NextAnswer(std::deque<std::optional<Answer>>& answers) {
  if (answers.empty()) {
    return std::nullopt;
  }
  const bool cancelled = !answers.front().has_value();
  // Moved out before pop_front, which destroys the front element.
  Answer answer = cancelled ? Answer() : std::move(*answers.front());
  answers.pop_front();
  if (cancelled) {
    return std::nullopt;
  }
  return answer;
}

}  // namespace

QString AskedLine(const QString& kind, const FileQuestion& question) {
  return kind + ": " + question.title + " | " + question.filter + " | " + question.initialName;
}

std::optional<QStringList> ScriptedPrompts::ChooseFilesToOpen(QWidget* parent,
                                                              const FileQuestion& question) {
  (void)parent;
  asked.append(AskedLine("open files", question));
  return NextAnswer(filesToOpen);
}

std::optional<QString> ScriptedPrompts::ChooseFileToOpen(QWidget* parent,
                                                         const FileQuestion& question) {
  (void)parent;
  asked.append(AskedLine("open file", question));
  return NextAnswer(fileToOpen);
}

std::optional<QString> ScriptedPrompts::ChooseFileToSave(QWidget* parent,
                                                         const FileQuestion& question) {
  (void)parent;
  asked.append(AskedLine("save file", question));
  return NextAnswer(fileToSave);
}

void ScriptedPrompts::Warn(QWidget* parent, const QString& text) {
  (void)parent;
  asked.append("warn: " + text);
  if (onMessage) {
    onMessage(text);
  }
}

void ScriptedPrompts::ReportFileError(QWidget* parent, const QString& text) {
  (void)parent;
  asked.append("file error: " + text);
  if (onMessage) {
    onMessage(text);
  }
}

int ScriptedPrompts::RunModal(QDialog& dialog) {
  asked.append("dialog: " + dialog.windowTitle());
  // Set to Rejected before the script runs, so a dialog with no script, or a script that presses
  // no button, answers as cancelled.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  if (!dialogScripts.empty()) {
    const auto script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    script(dialog);
  }
  dialog.hide();
  return dialog.result();
}

void AnswerConversionSettings(ScriptedPrompts& prompts, const QString& shotTablePath,
                              const QString& outputPath, bool ok) {
  // Captures the paths by value because the script runs later, when the settings dialog opens,
  // after the caller's strings may be gone.
  prompts.dialogScripts.push_back([=](QDialog& settings) {
    settings.findChild<QLineEdit*>("shotTablePath")->setText(shotTablePath);
    settings.findChild<QLineEdit*>("outputPath")->setText(outputPath);
    QTest::mouseClick(settings.findChild<QPushButton*>(ok ? "ok" : "cancel"), Qt::LeftButton);
  });
}

}  // namespace obscut::testing
