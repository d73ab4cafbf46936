// The main dialog and the runs it starts: cancelled, stopped, failed on a file and finished.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/main_dialog.h"
#include "app/run_progress_window.h"
#include "scripted_prompts.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut::testing {
namespace {

// The line ScriptedPrompts records for the recorder-file question, built by AskedLine as kind,
// title, filter and initial name joined by " | "; it ends with the separator and no initial name
// after it.
const QString kRecorderFilesAsked =
    "open files: Select all the ORVANE raw files for conversion | "
    "Input ORVANE Data Files (OBS*.*) | ";
// What RunModal records when the settings dialog is run: "dialog: " followed by that dialog's
// window title.
const QString kSettingsAsked = "dialog: Convert Datafiles to Segy";

// A shot table with three shot rows, numbered 1 to 3; when no recorder file is chosen, each shot
// finds none and a run with this table ends with 0 traces.
const std::string kShotTable =
    "Line 7 refraction shots\n"
    "45.5 -20.25\n"
    "1 2 3 4\n"
    "0.004\n"
    "1\n"
    "2\n"
    "shot day hour min sec y x range depth\n"
    "1 5 12 30 15.5 45.6 -20.3 1200.0 3400.0\n"
    "2 5 12 31 15.5 45.6 -20.3 1100.0 3400.0\n"
    "3 5 12 32 15.5 45.6 -20.3 1000.0 3400.0\n";

// Records the windows of a given object name that were shown.
class ShowRecorder : public QObject {
 public:
  // The filter is installed on the whole application so that Show events of every object pass
  // through it, including windows the dialog creates during a run that the test cannot reach
  // beforehand; the destructor removes it so it never outlives the recorder.
  explicit ShowRecorder(const QString& name) : name_(name) { qApp->installEventFilter(this); }
  ~ShowRecorder() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each QEvent::Show counts once, so a window hidden and shown again is counted twice; only
    // objects whose objectName matches are counted.
    if (event->type() == QEvent::Show && watched->objectName() == name_) {
      ++shown;
    }
    // Returning false lets the event go on to the window, so recording never changes what is
    // shown.
    return false;
  }

 private:
  QString name_;
};

// The main dialog shown over a scratch folder, its questions answered by `prompts`; the log
// viewer only notes which log it was asked to show.
struct ShownMainDialog {
  // Showing in the constructor gives every test a visible dialog, which is needed for focus,
  // isVisible and result checks.
  ShownMainDialog() { dialog.show(); }

  QPushButton* Button(const char* name) { return dialog.findChild<QPushButton*>(name); }
  void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
  // Full paths inside the scratch folder, in the form the file and settings dialogs would hand
  // back.
  QString Path(const std::string& name) const { return QString::fromStdString(scratch.File(name)); }

  // The user's part in the settings dialog: the two paths typed, then OK or Cancel.
  void AnswerSettings(const std::string& shot_table, const std::string& output, bool ok) {
    AnswerConversionSettings(prompts, Path(shot_table), Path(output), ok);
  }

  // The names in the scratch folder.
  QStringList Files() const {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
      names.append(QString::fromStdString(entry.path().filename().string()));
    }
    names.sort();
    return names;
  }

  ScratchDir scratch;
  ScriptedPrompts prompts;
  QStringList logsShown;
  Status logViewerAnswer = Status::Ok();
  // Declared last because members are built in declaration order: prompts, logsShown and
  // logViewerAnswer must exist before the dialog that uses them and be destroyed after it. The
  // viewer only records the path and returns logViewerAnswer, so a test makes it fail by setting
  // that before clicking OK.
  MainDialog dialog{prompts, [this](const std::string& log_path) {
                      logsShown.append(QString::fromStdString(log_path));
                      return logViewerAnswer;
                    }};
};

// Default header fields and two zero-initialised frames; the bytes only need to exist on disk so
// that a run that writes nothing leaves the folder exactly as it was.
std::vector<std::uint8_t> RecorderFile() {
  RecorderHeaderFields fields;
  const SampleFrame frames[2] = {};
  return EncodeRecorderFile(fields, frames);
}

}  // namespace

class MainDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTheFocusOnOkAndNoMinimiseOrMaximiseBox();
  void cancelEndsTheProgramWithoutAskingAnything();
  void cancelInEitherDialogEndsTheRunWithNothingWritten_data();
  void cancelInEitherDialogEndsTheRunWithNothingWritten();
  void aRunThatStopsWithAMessageLeavesTheMainDialogOpenForAnother();
  void aFileErrorIsReportedNamingTheFileAndTheMainDialogStaysOpen();
  void aFinishedRunShowsItsSummaryOpensTheLogAndClosesTheMainDialog();
  void aSelectionOfTooManyFilesIsRefusedBeforeTheSettingsDialog();
  void aLogViewerThatCannotStartIsReportedAndTheRunStillEnds();
  void theProgressWindowShowsLinesFileAndShareAndCannotBeClosed();
  void timeLeftIsEstimatedFromTheShareDone_data();
  void timeLeftIsEstimatedFromTheShareDone();
};

void MainDialogTest::opensWithTheFocusOnOkAndNoMinimiseOrMaximiseBox() {
  ShownMainDialog shown;
  QCOMPARE(shown.dialog.focusWidget(), shown.Button("ok"));
  QVERIFY(shown.Button("ok")->isDefault());
  const Qt::WindowFlags flags = shown.dialog.windowFlags();
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(shown.dialog.parentWidget() == nullptr);  // a window of its own in the task bar
  // The icon must carry both the 16 and 32 pixel sizes, not one scaled.
  const QList<QSize> icon_sizes = shown.dialog.windowIcon().availableSizes();
  QVERIFY(icon_sizes.contains(QSize(16, 16)));
  QVERIFY(icon_sizes.contains(QSize(32, 32)));
}

void MainDialogTest::cancelEndsTheProgramWithoutAskingAnything() {
  ShownMainDialog shown;
  shown.Click("cancel");
  QVERIFY(!shown.dialog.isVisible());
  QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));
  // Cancel in the main dialog ends before any question, so `asked` stays empty and the scratch
  // folder holds nothing.
  QVERIFY(shown.prompts.asked.isEmpty());
  QVERIFY(shown.Files().isEmpty());
}

void MainDialogTest::cancelInEitherDialogEndsTheRunWithNothingWritten_data() {
  QTest::addColumn<bool>("filesChosen");
  QTest::newRow("recorder file dialog") << false;
  QTest::newRow("settings dialog") << true;
}

void MainDialogTest::cancelInEitherDialogEndsTheRunWithNothingWritten() {
  QFETCH(bool, filesChosen);
  ShownMainDialog shown;
  WriteBytes(shown.scratch.File("OBS00001.001"), RecorderFile());
  WriteText(shown.scratch.File("shots.txt"), kShotTable);
  if (filesChosen) {
    // Files are chosen, then the settings dialog script presses Cancel, so two questions are
    // recorded.
    shown.prompts.filesToOpen.push_back(QStringList{shown.Path("OBS00001.001")});
    shown.AnswerSettings("shots.txt", "line1", /*ok=*/false);
  } else {
    // A nullopt answer makes ChooseFilesToOpen return nullopt, as a cancelled file dialog would,
    // so the settings dialog is never reached.
    shown.prompts.filesToOpen.push_back(std::nullopt);
  }

  shown.Click("ok");

  QStringList expected{kRecorderFilesAsked};
  if (filesChosen) {
    expected.append(kSettingsAsked);
  }
  QCOMPARE(shown.prompts.asked, expected);
  QVERIFY(shown.dialog.isVisible());
  // Only the two files written above: a cancelled run creates neither the output nor a log.
  QCOMPARE(shown.Files(), QStringList({"OBS00001.001", "shots.txt"}));
  QVERIFY(shown.logsShown.isEmpty());
}

void MainDialogTest::aRunThatStopsWithAMessageLeavesTheMainDialogOpenForAnother() {
  ShownMainDialog shown;
  // An empty selection still goes on to the settings dialog; the missing shot table then stops the
  // run with a warning.
  shown.prompts.filesToOpen.push_back(QStringList{});
  shown.AnswerSettings("no-such-table.txt", "line1", /*ok=*/true);

  shown.Click("ok");

  QCOMPARE(shown.prompts.asked,
           QStringList({kRecorderFilesAsked, kSettingsAsked, "warn: Error opening shot table"}));
  QVERIFY(shown.dialog.isVisible());
  QVERIFY(shown.logsShown.isEmpty());

  // Enter presses OK, the default button, and a new run starts with the file dialog.
  shown.prompts.asked.clear();
  QTest::keyClick(shown.dialog.focusWidget(), Qt::Key_Return);
  // filesToOpen is now empty, so NextAnswer treats the question as cancelled and the second run
  // ends after the file question alone.
  QCOMPARE(shown.prompts.asked, QStringList{kRecorderFilesAsked});
  QVERIFY(shown.dialog.isVisible());
}

void MainDialogTest::aFileErrorIsReportedNamingTheFileAndTheMainDialogStaysOpen() {
  ShownMainDialog shown;
  WriteText(shown.scratch.File("shots.txt"), kShotTable);
  // Never written, so the run reports this full path as not found.
  const QString missing = shown.Path("OBS00001.001");
  shown.prompts.filesToOpen.push_back(QStringList{missing});
  shown.AnswerSettings("shots.txt", "line1", /*ok=*/true);

  shown.Click("ok");

  QCOMPARE(shown.prompts.asked, QStringList({kRecorderFilesAsked, kSettingsAsked,
                                             "file error: " + missing + " was not found."}));
  QVERIFY(shown.dialog.isVisible());
  QVERIFY(shown.logsShown.isEmpty());
}

void MainDialogTest::aFinishedRunShowsItsSummaryOpensTheLogAndClosesTheMainDialog() {
  ShownMainDialog shown;
  WriteText(shown.scratch.File("shots.txt"), kShotTable);
  // No recorder file at all: every shot finds none, and the run ends normally with 0 traces;
  // a second message says why nothing was written.
  shown.prompts.filesToOpen.push_back(QStringList{});
  shown.AnswerSettings("shots.txt", "line1", /*ok=*/true);
  // Created before the click so that every showing of the progress window during the run is
  // counted.
  ShowRecorder progress_windows("runProgress");
  bool progress_shown_with_message = true;
  // Runs inside Warn at the moment each message is shown; the flag keeps the state seen at the
  // last message and starts true, so the check below also fails if no message came at all.
  shown.prompts.onMessage = [&](const QString&) {
    const auto* progress = shown.dialog.findChild<RunProgressWindow*>();
    progress_shown_with_message = progress != nullptr && progress->isVisible();
  };

  shown.Click("ok");

  QCOMPARE(shown.prompts.asked,
           QStringList({kRecorderFilesAsked, kSettingsAsked,
                        "warn: A total of 0 traces processed. \nYou may need to filter or debias "
                        "before properly display some data.",
                        "warn: No trace was written:\n  no recorder file was given"}));
  // The log is written into the scratch folder under a fixed name of its own, not named after
  // line1.
  QCOMPARE(shown.logsShown, QStringList{shown.Path(".tempOutAsciiInfo.txt")});
  QVERIFY(!shown.dialog.isVisible());
  QCOMPARE(shown.dialog.result(), int(QDialog::Accepted));
  // Exactly once: the window is not reopened for each shot or message.
  QCOMPARE(progress_windows.shown, 1);
  QVERIFY(!progress_shown_with_message);
}

void MainDialogTest::aSelectionOfTooManyFilesIsRefusedBeforeTheSettingsDialog() {
  ShownMainDialog shown;
  QStringList names;
  // A thousand names, OBS10001.001 to OBS11000.001, none of them on disk; the count alone is
  // refused before any file is opened.
  for (int i = 1; i <= 1000; ++i) {
    names.append(shown.Path("OBS" + std::to_string(10000 + i) + ".001"));
  }
  shown.prompts.filesToOpen.push_back(names);

  shown.Click("ok");

  QCOMPARE(
      shown.prompts.asked,
      QStringList({kRecorderFilesAsked, "warn: Maximum number of files selected is exceeded."}));
  QVERIFY(shown.dialog.isVisible());
  QVERIFY(shown.Files().isEmpty());
}

void MainDialogTest::aLogViewerThatCannotStartIsReportedAndTheRunStillEnds() {
  ShownMainDialog shown;
  WriteText(shown.scratch.File("shots.txt"), kShotTable);
  shown.prompts.filesToOpen.push_back(QStringList{});
  shown.AnswerSettings("shots.txt", "line1", /*ok=*/true);
  shown.logViewerAnswer = Status::Failed("The viewer could not be started");

  shown.Click("ok");

  // The files, the settings, the summary, why no trace was written, then the viewer.
  QCOMPARE(shown.prompts.asked.size(), 5);
  QCOMPARE(shown.prompts.asked.back(), QString("warn: The viewer could not be started"));
  // The viewer is asked once even though it fails; its failure only adds the last warning.
  QCOMPARE(shown.logsShown.size(), 1);
  QVERIFY(!shown.dialog.isVisible());
  QCOMPARE(shown.dialog.result(), int(QDialog::Accepted));
}

void MainDialogTest::theProgressWindowShowsLinesFileAndShareAndCannotBeClosed() {
  QDialog main_window;
  main_window.show();
  // Built directly with a parent rather than through a run, so each progress value can be set by
  // hand.
  RunProgressWindow progress(&main_window);
  progress.show();
  QVERIFY(progress.isModal());
  QCOMPARE(progress.shownPermille(), 0);

  RunProgress read;
  read.shotLinesRead = 1;
  read.shotTableBytesRead = 250;
  read.shotTableLength = 1000;
  read.recorderFile = "/data/line 7/OBS01234.001";
  progress.ShowProgress(read);
  // The share comes from the shot table's bytes, not its lines: 250 of 1000 bytes gives 250
  // permille.
  QCOMPARE(progress.shownPermille(), 250);
  QVERIFY(progress.shownText().contains("1 shot lines read"));
  // Only the file name is shown, without its folder.
  QVERIFY(progress.shownText().contains("Recorder file OBS01234.001"));

  // Neither Escape nor the close box ends it: a run cannot be interrupted.
  QTest::keyClick(&progress, Qt::Key_Escape);
  progress.close();
  QVERIFY(progress.isVisible());

  read.shotLinesRead = 7;
  read.shotTableBytesRead = 1000;
  progress.ShowProgress(read);
  // 1000 of 1000 bytes gives the full 1000 permille.
  QCOMPARE(progress.shownPermille(), 1000);
  QVERIFY(progress.shownText().contains("7 shot lines read"));
}

void MainDialogTest::timeLeftIsEstimatedFromTheShareDone_data() {
  QTest::addColumn<qint64>("elapsedMs");
  QTest::addColumn<qint64>("done");
  QTest::addColumn<qint64>("total");
  QTest::addColumn<QString>("expected");
  // The time left scales the elapsed time by the share still to do: a quarter done in 10 s means
  // 40 s in all, so 30 s left; a tenth in 20 s means 200 s in all, so 180 s, shown as 3 min 0 s.
  QTest::newRow("a quarter in 10 s")
      << qint64{10000} << qint64{250} << qint64{1000} << "about 30 s left";
  QTest::newRow("a tenth in 20 s")
      << qint64{20000} << qint64{100} << qint64{1000} << "about 3 min 0 s left";
  QTest::newRow("all done") << qint64{5000} << qint64{1000} << qint64{1000} << "about 0 s left";
  // An empty text means no estimate: too small a share done, too little time elapsed, or a total
  // of 0 that would divide by zero.
  QTest::newRow("too little done to tell") << qint64{5000} << qint64{9} << qint64{1000} << "";
  QTest::newRow("too early to tell") << qint64{500} << qint64{500} << qint64{1000} << "";
  QTest::newRow("empty table") << qint64{5000} << qint64{0} << qint64{0} << "";
}

void MainDialogTest::timeLeftIsEstimatedFromTheShareDone() {
  QFETCH(qint64, elapsedMs);
  QFETCH(qint64, done);
  QFETCH(qint64, total);
  QFETCH(QString, expected);
  // TimeLeftText is a free function, so it is checked without any window or clock.
  QCOMPARE(TimeLeftText(elapsedMs, done, total), expected);
}

}  // namespace obscut::testing

// QTEST_MAIN creates the QApplication that the widgets and ShowRecorder's qApp need.
QTEST_MAIN(obscut::testing::MainDialogTest)
#include "main_dialog_test.moc"
