/*
 * Runs the jobs on a pool of worker threads while the calling thread redraws progress. Workers
 * take job indexes from a shared atomic counter and run each job. Under one mutex they then count
 * the job as ended, add its recorder megabytes and print its end line. The caller wakes on each
 * change or every redraw interval, reports interrupts, and builds the overall and per-job views
 * from those counters and each worker's slot. Each result is written only by the worker that took
 * its index, and the caller returns the results only after joining every worker.
 */
#include "survey/survey_scheduler.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "survey/job_record.h"
#include "survey/station_inputs.h"

namespace obscut {
namespace {

// The longest the caller waits between redraws when no job ends.
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
constexpr double kMegabyte = 1e6;

// What one line of work shares with the display.
struct Slot {
  // Counters the running job updates as it reads its shot table; the caller reads them without
  // taking the mutex.
  JobProgress progress;
  std::atomic<int> job{-1};  // the index of the job it runs, -1 when idle
};

// Sums the sizes of the station's data files; a negative size counts as zero.
std::int64_t RecorderBytes(const Survey& survey, const SurveyJob& job) {
  std::int64_t bytes = 0;
  for (const std::string& file : StationDataFiles(survey.station(job.station))) {
    bytes += std::max<std::int64_t>(0, StampFile(file).size);
  }
  return bytes;
}

// Builds the line printed as a job ends: "[3/32] " and the job, then either "interrupted", or
// "skipped: " with the reason, or the outcome with a trace count or the message. Interrupted wins
// over skipped, and skipped wins over the outcome.
std::string EndLine(const ScheduledJob& scheduled, int ended, int total) {
  const JobRecord& record = scheduled.run.record;
  // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
  // "literal" + std::string temporaries.
  std::string line = "[";
  line += std::to_string(ended);
  line += '/';
  line += std::to_string(total);
  line += "] ";
  line += record.job;
  if (scheduled.run.interrupted) {
    return line + " interrupted";
  }
  if (!scheduled.run.skipped.empty()) {
    return line + " skipped: " + scheduled.run.skipped;
  }
  line += ' ';
  line += OutcomeName(record.outcome);
  if (record.outcome == JobOutcome::kFinished) {
    line += ": " + std::to_string(record.traces) + " traces";
  } else {
    line += ": " + record.message;
  }
  // A redo that did not finish and whose folder ends in ".stopped" also says that the finished
  // result holds and names the folder the redo went to.
  if (record.outcome != JobOutcome::kFinished && scheduled.run.folder.ends_with(".stopped")) {
    line += " (the finished result stands; this redo is kept in " + scheduled.run.folder + ")";
  }
  return line;
}

}  // namespace

std::vector<ScheduledJob> RunJobs(const Survey& survey, const std::vector<const SurveyJob*>& jobs,
                                  int threads, const std::atomic<int>& interrupts,
                                  ProgressDisplay& display, bool force) {
  std::vector<ScheduledJob> results(jobs.size());
  std::vector<std::int64_t> bytes(jobs.size());
  double totalMegabytes = 0.0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    results[i].job = jobs[i];
    bytes[i] = RecorderBytes(survey, *jobs[i]);
    totalMegabytes += static_cast<double>(bytes[i]) / kMegabyte;
  }
  const int total = static_cast<int>(jobs.size());
  // Clamps to at least one worker, even with no jobs or a thread count of zero or less. That
  // worker finds index 0 past the end and leaves at once.
  const int workers = std::max(1, std::min(threads, total));

  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  int ended = 0;
  int working = workers;
  double megabytesEnded = 0.0;
  // Slot holds atomics, which cannot be moved, so the slots sit behind pointers and stay put while
  // each thread holds a reference to one.
  std::vector<std::unique_ptr<Slot>> slots;
  for (int i = 0; i < workers; ++i) {
    slots.push_back(std::make_unique<Slot>());
  }

  auto work = [&](Slot& slot) {
    for (;;) {
      // Checked before taking an index, so after the first interrupt a worker stops after its
      // current job, and the jobs not taken keep ran false.
      if (interrupts.load() > 0) {
        break;
      }
      const int index = next.fetch_add(1);
      if (index >= total) {
        break;
      }
      // Progress is zeroed before the index is published, so the display never shows the previous
      // job's fraction under the new job's id.
      slot.progress.tableBytesRead = 0;
      slot.progress.tableLength = 0;
      slot.progress.shotLines = 0;
      slot.job = index;
      ScheduledJob& scheduled = results[static_cast<std::size_t>(index)];
      scheduled.run = RunSurveyJob(survey, *scheduled.job, slot.progress, interrupts, force);
      scheduled.ran = true;
      slot.job = -1;
      // The lock lasts to the end of this pass, so the counters, the end line and the wake-up go
      // together, and end lines print in the order of their ended counts.
      std::lock_guard lock(mutex);
      ++ended;
      megabytesEnded += static_cast<double>(bytes[static_cast<std::size_t>(index)]) / kMegabyte;
      display.Say(EndLine(scheduled, ended, total));
      changed.notify_all();
    }
    std::lock_guard lock(mutex);
    --working;
    changed.notify_all();
  };

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (auto& slot : slots) {
    pool.emplace_back(work, std::ref(*slot));
  }
  // The interrupt count from the previous wake-up, so each threshold is reported only in the pass
  // that crosses it.
  int interruptsSeen = 0;
  std::unique_lock lock(mutex);
  while (working > 0) {
    changed.wait_for(lock, kRedrawInterval);
    const int interruptsNow = interrupts.load();
    // Each message once, both when the two interrupts came close together.
    if (interruptsSeen < 1 && interruptsNow >= 1) {
      display.Say(
          "Interrupted: no new job starts; the running ones finish (Ctrl-C again "
          "stops them now)");
    }
    if (interruptsSeen < kInterruptsToStopJobs && interruptsNow >= kInterruptsToStopJobs) {
      display.Say(
          "Interrupted again: the running jobs stop now; their .partial folders "
          "stay for the next run");
    }
    interruptsSeen = interruptsNow;
    OverallView overall;
    overall.jobsEnded = ended;
    overall.jobs = total;
    overall.megabytes = totalMegabytes;
    // Done megabytes are the ended jobs' full sizes plus each running job's read fraction of its
    // size. For example, 100 MB ended and a 200 MB job a quarter through shows 150.
    overall.megabytesDone = megabytesEnded;
    overall.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<RunningJobView> running;
    for (const auto& slot : slots) {
      const int index = slot->job.load();
      // An idle slot, between jobs or finished, adds nothing.
      if (index < 0) {
        continue;
      }
      RunningJobView view;
      view.id = jobs[static_cast<std::size_t>(index)]->id();
      const auto length = slot->progress.tableLength.load();
      // A table whose length is not yet known, or is zero, counts as nothing read.
      view.fraction = length > 0 ? static_cast<double>(slot->progress.tableBytesRead.load()) /
                                       static_cast<double>(length)
                                 : 0.0;
      view.shotLines = slot->progress.shotLines.load();
      overall.megabytesDone +=
          view.fraction * static_cast<double>(bytes[static_cast<std::size_t>(index)]) / kMegabyte;
      running.push_back(view);
    }
    display.Update(overall, running);
  }
  lock.unlock();
  for (std::thread& thread : pool) {
    thread.join();
  }
  display.Finish();
  return results;
}

}  // namespace obscut
