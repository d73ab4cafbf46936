/*
 * Shows a survey's jobs in a table and runs the unfinished ones, in order, on a single worker
 * thread. Refresh rebuilds every row from InspectJob and from the picks files beside each job's
 * channel files. RunPending collects the jobs that are neither done nor running and that the guard
 * allows, then hands them to a thread that runs each through RunSurveyJob. While it runs, a 200 ms
 * timer reads the shared JobProgress and the jobsEnded_ counter to move the progress bar, and Stop
 * or the destructor sets interrupts_ so the thread winds down. The thread queues Finished back
 * onto the GUI thread, which joins it, re-enables Run and refreshes the table.
 */
#include "view/survey_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <vector>

#include "picks/pick_csv.h"
#include "platform/file_error.h"
#include "segy/format/channel_file_name.h"
#include "survey/job_folder.h"
#include "survey/job_status.h"
#include "survey/survey_summary.h"
#include "view/text_file.h"

namespace obscut {
namespace {

// The order matches the header labels and the texts array in Refresh; kColumns is the column
// count.
enum Column { kLine, kStation, kOutcome, kTraces, kWarnings, kPicks, kColumns };

// The picks kept beside the job's SEG-Y files; a picks file that cannot be read counts none.
int PicksBeside(const QStringList& files) {
  int picks = 0;
  for (const QString& file : files) {
    const std::string csv = PickFilePath(file.toStdString());
    // A channel file with no picks file beside it adds nothing, and no read is attempted.
    if (!std::filesystem::exists(csv)) {
      continue;
    }
    // A FileError raised in this block is caught and that file counts zero, so one bad file does
    // not stop Refresh.
    try {
      const auto text = ReadTextFile(csv);
      // A file that cannot be read counts zero; otherwise the count is the number of picks
      // ReadPickCsv returns.
      picks += text.ok() ? static_cast<int>(ReadPickCsv(csv, text.value()).picks.size()) : 0;
    } catch (const FileError&) {
    }
  }
  return picks;
}

}  // namespace

SurveyPanel::SurveyPanel(Survey survey, QWidget* parent)
    : QWidget(parent), survey_(std::move(survey)) {
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, kColumns, this);
  table_->setHorizontalHeaderLabels(
      {tr("Line"), tr("Station"), tr("Outcome"), tr("Traces"), tr("Warnings"), tr("Picks")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(kWarnings, QHeaderView::Stretch);
  layout->addWidget(table_);
  auto* buttons = new QHBoxLayout();
  auto* check = new QPushButton(tr("Check again"), this);
  run_ = new QPushButton(tr("Run the jobs not done"), this);
  stop_ = new QPushButton(tr("Stop"), this);
  stop_->setEnabled(false);
  progress_ = new QProgressBar(this);
  status_ = new QLabel(this);
  buttons->addWidget(check);
  buttons->addWidget(run_);
  buttons->addWidget(stop_);
  buttons->addWidget(progress_, 1);
  layout->addLayout(buttons);
  layout->addWidget(status_);
  timer_ = new QTimer(this);
  // Progress is polled from the GUI thread every 200 ms while a run goes on, so the worker never
  // touches widgets itself.
  timer_->setInterval(200);

  connect(check, &QPushButton::clicked, this, &SurveyPanel::Refresh);
  connect(run_, &QPushButton::clicked, this, &SurveyPanel::RunPending);
  connect(stop_, &QPushButton::clicked, this, [this] {
    // Two interrupts: the running job stops at its next shot line, no other starts.
    interrupts_ = kInterruptsToStopJobs;
  });
  connect(timer_, &QTimer::timeout, this, &SurveyPanel::ShowProgress);
  // The column is ignored, so a double click anywhere on a row opens that job's channel files; a
  // job with none opens nothing.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const QStringList files = SectionFiles(row);
    if (!files.isEmpty()) {
      emit openRequested(files);
    }
  });
  Refresh();
}

// The thread captures this, survey_ and current_, so a panel destroyed mid-run asks it to stop and
// waits for it first.
SurveyPanel::~SurveyPanel() {
  if (worker_.joinable()) {
    interrupts_ = kInterruptsToStopJobs;
    worker_.join();
  }
}

// Rows match survey_.jobs by index; a row outside that range gives an empty list.
QStringList SurveyPanel::SectionFiles(int row) const {
  QStringList files;
  if (row < 0 || row >= static_cast<int>(survey_.jobs.size())) {
    return files;
  }
  const SurveyJob& job = survey_.jobs[static_cast<std::size_t>(row)];
  const std::string base = JobOutputBase(job, FoldersOf(survey_, job).final);
  for (const FoundChannelFile& file : FindChannelFiles(base)) {
    files << QString::fromStdString(file.path);
  }
  return files;
}

void SurveyPanel::Refresh() {
  // Every row is rebuilt on each call, and setItem replaces each cell's previous item.
  table_->setRowCount(static_cast<int>(survey_.jobs.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const SurveyJob& job = survey_.jobs[static_cast<std::size_t>(row)];
    const SummaryRow summary = MakeSummaryRow(job, InspectJob(survey_, job));
    const QString texts[kColumns] = {
        QString::fromStdString(summary.line),    QString::fromStdString(summary.station),
        QString::fromStdString(summary.outcome), QString::number(summary.traces),
        QString::fromStdString(summary.notes),   QString::number(PicksBeside(SectionFiles(row)))};
    for (int column = 0; column < kColumns; ++column) {
      table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
  }
  table_->resizeColumnsToContents();
}

void SurveyPanel::RunPending() {
  // Only one run at a time: a joinable thread means a run is going on, or has ended but Finished
  // has not joined it yet.
  if (worker_.joinable()) {
    return;
  }
  std::vector<const SurveyJob*> pending;
  QStringList turnedDown;
  for (const SurveyJob& job : survey_.jobs) {
    const JobStatus status = InspectJob(survey_, job);
    // Jobs that are done, and jobs InspectJob reports as running, are skipped without asking the
    // guard.
    if (status.state == JobState::kDone || status.running) {
      continue;
    }
    if (guard_ && !guard_(job)) {
      turnedDown << QString::fromStdString(job.id());
      continue;
    }
    pending.push_back(&job);
  }
  // Two messages: nothing needed running, or everything left was turned down by the guard and is
  // named.
  if (pending.empty()) {
    status_->setText(turnedDown.isEmpty()
                         ? tr("Every job is done.")
                         : tr("No job was run; left as they are: %1").arg(turnedDown.join(", ")));
    return;
  }
  // The counters are reset before the thread starts, so the timer's first reading belongs to this
  // run.
  interrupts_ = 0;
  jobsEnded_ = 0;
  jobsToRun_ = static_cast<int>(pending.size());
  current_ = std::make_unique<JobProgress>();
  run_->setEnabled(false);
  stop_->setEnabled(true);
  // Each job gets 1000 steps of the bar. With 3 jobs the range is 0 to 3000, and with one job
  // ended and the next halfway through its shot table, ShowProgress sets 1500.
  progress_->setRange(0, 1000 * jobsToRun_);
  progress_->setValue(0);
  timer_->start();
  // pending is copied into the thread by value; its pointers address elements of survey_.jobs.
  worker_ = std::thread([this, pending] {
    for (const SurveyJob* job : pending) {
      // Checked only between jobs; inside a job, RunSurveyJob is handed interrupts_ itself.
      if (interrupts_ > 0) {
        break;
      }
      // Zeroed before each job so the bar does not carry the previous job's fraction into this
      // one.
      current_->tableBytesRead = 0;
      current_->tableLength = 0;
      // The job's result is discarded; its outcome appears when Refresh inspects the job again.
      static_cast<void>(RunSurveyJob(survey_, *job, *current_, interrupts_));
      ++jobsEnded_;
    }
    // Queued so that Finished, which touches widgets and joins this thread, runs on the GUI
    // thread.
    QMetaObject::invokeMethod(this, &SurveyPanel::Finished, Qt::QueuedConnection);
  });
}

void SurveyPanel::ShowProgress() {
  const std::int64_t length = current_->tableLength;
  // A length of 0 (no table length known yet) gives fraction 0; the fraction is capped at 1 so a
  // job cannot spill into the next job's 1000 steps.
  const double fraction =
      length > 0 ? static_cast<double>(current_->tableBytesRead) / static_cast<double>(length)
                 : 0.0;
  const int ended = jobsEnded_;
  progress_->setValue(1000 * ended + static_cast<int>(1000.0 * std::min(fraction, 1.0)));
  status_->setText(tr("Jobs %1 of %2 ended; %3 shot lines of the current one")
                       .arg(ended)
                       .arg(jobsToRun_)
                       .arg(static_cast<qlonglong>(current_->shotLines)));
}

void SurveyPanel::Finished() {
  // After this join, worker_ is no longer joinable and RunPending may start a new run.
  worker_.join();
  timer_->stop();
  // One last reading after the timer stops, so the bar and text show the final count.
  ShowProgress();
  run_->setEnabled(true);
  stop_->setEnabled(false);
  Refresh();
  emit runFinished();
}

}  // namespace obscut
