// A survey at a glance: its jobs (one station on one line each) as a table with how each
// stands, the traces it wrote, its warnings and the picks made on its sections; the jobs not
// yet done run from here through the survey library, one after the other on a worker thread,
// with their progress; a double click opens a job's sections.
#pragma once

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "survey/survey_file.h"
#include "survey/survey_job.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace obscut {

class SurveyPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SurveyPanel(Survey survey, QWidget* parent = nullptr);
  ~SurveyPanel() override;

  const Survey& survey() const { return survey_; }
  QTableWidget& table() { return *table_; }
  bool running() const { return worker_.joinable(); }

  // Reads every job's state and picks again.
  void Refresh();
  // Runs the jobs that are not done (not run, stale, stopped or failed); a job the run guard
  // turns down is left as it is.
  void RunPending();

  // Asked before a job that is not done is run: whether it may be. Without a guard every such
  // job runs.
  using RunGuard = std::function<bool(const SurveyJob& job)>;
  void SetRunGuard(RunGuard guard) { guard_ = std::move(guard); }
  // The job's SEG-Y files that exist, every channel found.
  QStringList SectionFiles(int row) const;

 signals:
  void openRequested(const QStringList& paths);
  void runFinished();

 private:
  void ShowProgress();
  void Finished();

  Survey survey_;
  RunGuard guard_;
  QTableWidget* table_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* stop_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* timer_ = nullptr;

  // The run on the worker thread: what it is at, for the progress bar.
  std::thread worker_;
  std::atomic<int> interrupts_{0};
  std::atomic<int> jobsEnded_{0};
  int jobsToRun_ = 0;
  std::unique_ptr<JobProgress> current_;
};

}  // namespace obscut
