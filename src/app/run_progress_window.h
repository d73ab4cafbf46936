// The window that shows how far a conversion has come: the shot lines read, the recorder file
// being read and the time left.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "run/run_observer.h"

namespace obscut {

// It has no buttons and ignores Escape and its close box: a run cannot be interrupted. While
// it is shown, the other windows of the program take no input. The run goes on elsewhere, so
// the window paints whenever the system asks.
class RunProgressWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RunProgressWindow(QWidget* parent);

  void ShowProgress(const RunProgress& progress);

  // Thousandths of the shot table read, as shown.
  int shownPermille() const { return bar_->value(); }
  QString shownText() const;

 public slots:
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* linesLabel_;
  QLabel* fileLabel_;
  QLabel* timeLabel_;
  QProgressBar* bar_;
  QElapsedTimer clock_;
};

// "about 2 min 5 s left" from the time so far and the share done; empty while too little is
// done to tell.
QString TimeLeftText(qint64 elapsedMs, std::int64_t done, std::int64_t total);

}  // namespace obscut
