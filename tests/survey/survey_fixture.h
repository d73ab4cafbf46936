// A small real survey for the survey runner's tests: stations made with obscut-synth (two
// recorder files each, with a gap), a shot table per station and line, and survey.toml.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/scratch_dir.h"

namespace obscut::testing {

struct SmallSurvey {
  std::vector<std::string> stations{"OBS07", "OBS08"};
  std::vector<std::string> lines{"P1", "P2"};
  std::string settings = "min_time = 0\nmax_time = 20\nchannel = 0\n";
  std::string sampleRate = "50";  // of every recorder
  // When set, every recorder's clock is 0.1 s ahead and drifts by this many parts per
  // million, and each station has its synchronisation file clock/<station>.txt.
  std::string clockDriftPpm;
};

// Writes the survey into `dir`: raw/<station>/OBS0000*.001, shots/<line>/<station>.txt,
// clock/<station>.txt with a clock drift, and survey.toml; returns the survey file's path.
std::string MakeSmallSurvey(const ScratchDir& dir, const SmallSurvey& survey = {});

// obscut-survey with `arguments`, in `folder`.
ProcessResult RunSurvey(const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder);

// obscut-survey started with `arguments` in `folder`, not waited for: several run at once.
class StartedSurvey {
 public:
  StartedSurvey(const std::vector<std::string>& arguments, const std::filesystem::path& folder);
  ~StartedSurvey();
  StartedSurvey(const StartedSurvey&) = delete;
  StartedSurvey& operator=(const StartedSurvey&) = delete;

  // Whether it is still running, without waiting.
  bool Running();
  // Ends it at once, as a power cut or kill -9 would.
  void Kill();
  // The user's Ctrl-C (SIGINT), once.
  void Interrupt();
  // Waits, a tenth of a second at a time and at most a minute, until its standard error holds
  // `text`; false when it never does.
  bool WaitToSay(const std::string& text);
  // Waits for its end: the exit code (-1 when killed) and what it printed.
  ProcessResult Finish();

 private:
  ScratchDir capture_;
  int pid_ = -1;
  std::optional<int> status_;
};

// Every file below `folder`, by path relative to it, with its bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FolderContents(
    const std::filesystem::path& folder);

}  // namespace obscut::testing

// The fixture's names as the survey's tests use them: `using namespace survey_test;` in a test
// file's namespace obscut.
namespace obscut::survey_test {

namespace fs = std::filesystem;
using testing::FolderContents;
using testing::MakeSmallSurvey;
using testing::ProcessResult;
using testing::ReadText;
using testing::RunSurvey;
using testing::ScratchDir;
using testing::SmallSurvey;
using testing::StartedSurvey;
using testing::WriteText;

}  // namespace obscut::survey_test
