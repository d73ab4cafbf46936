/*
 * Shows a running conversion in an application-modal dialog that refuses to close. It has a bar in
 * thousandths of the shot table's bytes read, the count of shot lines read, the recorder file's
 * name and an estimate of the time left. The estimate is based on a clock started when the window
 * is built. Each ShowProgress call resets every label and the bar from one RunProgress snapshot.
 */
#include "app/run_progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QVBoxLayout>
#include <algorithm>

#include "app/local_text.h"

namespace obscut {
namespace {

constexpr int kPermille = 1000;

int PermilleRead(const RunProgress& progress) {
  // An empty or unknown table length shows 0 rather than dividing by zero.
  if (progress.shotTableLength <= 0) {
    return 0;
  }
  // For example, 250 of 1000 bytes gives 250; the clamp keeps a count past the length at 1000.
  const std::int64_t permille = progress.shotTableBytesRead * kPermille / progress.shotTableLength;
  return static_cast<int>(std::clamp<std::int64_t>(permille, 0, kPermille));
}

}  // namespace

QString TimeLeftText(qint64 elapsedMs, std::int64_t done, std::int64_t total) {
  // Below a hundredth done, or in the first second, a guess would jump about.
  if (total <= 0 || done <= 0 || done * 100 < total || elapsedMs < 1000) {
    return {};
  }
  // This assumes the remaining work goes at the same rate: 10000 ms for 250 of 1000 done leaves
  // 10000 × 750 / 250 = 30000 ms.
  const double leftMs = static_cast<double>(elapsedMs) * static_cast<double>(total - done) /
                        static_cast<double>(done);
  // Rounds to the nearest second, so 124.6 s becomes 125, shown as "about 2 min 5 s left".
  const auto seconds = static_cast<qint64>(leftMs / 1000.0 + 0.5);
  if (seconds >= 60) {
    return QStringLiteral("about %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
  }
  return QStringLiteral("about %1 s left").arg(seconds);
}

RunProgressWindow::RunProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      linesLabel_(new QLabel(this)),
      fileLabel_(new QLabel(this)),
      timeLabel_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("runProgress"));
  setWindowTitle(QCoreApplication::applicationName());
  // Blocks input to every other window of the program while this one is shown.
  setWindowModality(Qt::ApplicationModal);
  linesLabel_->setText(QStringLiteral("Reading the recorder file headers"));
  bar_->setRange(0, kPermille);
  bar_->setValue(0);
  const int width = fontMetrics().averageCharWidth() * 50;
  bar_->setMinimumWidth(width);
  fileLabel_->setMinimumWidth(width);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(linesLabel_);
  layout->addWidget(fileLabel_);
  layout->addWidget(bar_);
  layout->addWidget(timeLabel_);
  // The window keeps its layout's size, growing or shrinking as the labels' texts change.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  clock_.start();
}

void RunProgressWindow::ShowProgress(const RunProgress& progress) {
  bar_->setValue(PermilleRead(progress));
  linesLabel_->setText(QStringLiteral("Converting the shot table: %1 shot lines read")
                           .arg(static_cast<qlonglong>(progress.shotLinesRead)));
  const QString file = QFileInfo(FromLocalText(progress.recorderFile)).fileName();
  // With no recorder file name, the line is left empty rather than showing "Recorder file " alone.
  fileLabel_->setText(file.isEmpty() ? QString() : QStringLiteral("Recorder file %1").arg(file));
  timeLabel_->setText(
      TimeLeftText(clock_.elapsed(), progress.shotTableBytesRead, progress.shotTableLength));
}

QString RunProgressWindow::shownText() const {
  return QStringList{linesLabel_->text(), fileLabel_->text(), timeLabel_->text()}.join('\n');
}

void RunProgressWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
}

}  // namespace obscut
