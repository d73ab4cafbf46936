/*
 * Draws a survey run's progress as a block of terminal lines rewritten in place: an overall line
 * with rate and time left, then one line per running job. Say prints text above the block and
 * Finish clears it, each under the same mutex and sharing the count of lines last drawn.
 */
#include "survey/survey_progress.h"

#include <algorithm>
#include <cmath>

#include "base/string_printf.h"

namespace obscut {

std::string OverallLine(const OverallView& overall) {
  std::string line = StringPrintf("jobs %d/%d, %.0f of %.0f MB", overall.jobsEnded, overall.jobs,
                                  overall.megabytesDone, overall.megabytes);
  // Rate and time left wait for half a second and some megabytes done: 30 of 90 MB in 10 s gives
  // 3.0 MB/s and 20 s left.
  if (overall.seconds > 0.5 && overall.megabytesDone > 0.0) {
    const double rate = overall.megabytesDone / overall.seconds;
    const double left = (overall.megabytes - overall.megabytesDone) / rate;
    line += StringPrintf(", %.1f MB/s, %.0f s left", rate, std::max(0.0, std::ceil(left)));
  }
  return line;
}

void ProgressDisplay::ClearBlock() {
  if (blockLines_ > 0) {
    // Up to the block's first line, then clear to the end of the screen.
    std::fprintf(out_, "\033[%dF\033[J", blockLines_);
    blockLines_ = 0;
  }
}

void ProgressDisplay::Say(const std::string& text) {
  std::lock_guard lock(mutex_);
  ClearBlock();
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void ProgressDisplay::Update(const OverallView& overall,
                             const std::vector<RunningJobView>& running) {
  if (!inPlace_) {
    return;
  }
  std::lock_guard lock(mutex_);
  ClearBlock();
  std::fprintf(out_, "%s\n", OverallLine(overall).c_str());
  for (const RunningJobView& job : running) {
    std::fprintf(out_, "  %-24s %3.0f%%  %lld shot lines\n", job.id.c_str(), 100.0 * job.fraction,
                 static_cast<long long>(job.shotLines));
  }
  // The next ClearBlock moves up exactly this many lines.
  blockLines_ = 1 + static_cast<int>(running.size());
  std::fflush(out_);
}

void ProgressDisplay::Finish() {
  std::lock_guard lock(mutex_);
  ClearBlock();
  std::fflush(out_);
}

}  // namespace obscut
