// How a survey run shows its progress. On a terminal: one overall line (jobs done of total,
// megabytes, rate, time left) and a line per running job, redrawn in place. Otherwise plain
// lines, one as each job starts and ends, that a log file keeps readably.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace obscut {

struct RunningJobView {
  std::string id;
  double fraction = 0.0;  // of its shot table read
  std::int64_t shotLines = 0;
};

struct OverallView {
  int jobsEnded = 0;
  int jobs = 0;
  double megabytesDone = 0.0;  // recorder data converted, estimated from the shot tables read
  double megabytes = 0.0;      // recorder data of all the jobs of the run
  double seconds = 0.0;        // since the run started
};

// The overall line's text: "jobs 3/32, 1234 of 5000 MB, 85.2 MB/s, 44 s left".
std::string OverallLine(const OverallView& overall);

class ProgressDisplay {
 public:
  ProgressDisplay(std::FILE* out, bool inPlace) : out_(out), inPlace_(inPlace) {}

  // A line that stays, above the in-place block. Safe from any thread.
  void Say(const std::string& text);

  // Redraws the in-place block; nothing when the lines are plain.
  void Update(const OverallView& overall, const std::vector<RunningJobView>& running);

  // Clears the in-place block for good.
  void Finish();

 private:
  void ClearBlock();

  std::mutex mutex_;
  std::FILE* out_;
  bool inPlace_;
  int blockLines_ = 0;
};

}  // namespace obscut
