/*
 * Builds a small survey from synthesised recordings and runs the survey program on it, either to
 * its end or as a child process the test can watch, interrupt or kill. MakeSmallSurvey runs the
 * synthesiser once per station, moves its shot and clock files to where survey.toml will point,
 * and then writes that file. StartedSurvey keeps the child's wait status in status_ once the child
 * is reaped. Running, Kill, Finish and the destructor check it first, so no child is waited for
 * twice.
 */
#include "survey/survey_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace obscut::testing {

std::string MakeSmallSurvey(const ScratchDir& dir, const SmallSurvey& survey) {
  // The [survey] table opens the file, so its output key sits on the second line, the line at
  // which the folder tests expect errors about the output setting.
  std::string toml = "[survey]\noutput = \"out\"\n" + survey.settings + "\n";
  // Seeds count up in station order: with the default stations, OBS07 gets 1 and OBS08 gets 2.
  int seed = 1;
  for (const std::string& station : survey.stations) {
    const std::string raw = dir.File("raw/" + station);
    ProcessRequest synth;
    synth.program = OBSCUT_SYNTH_PATH;
    synth.arguments = {"--out",           raw,     "--files",       "2",
                       "--file-seconds",  "300",   "--sample-rate", survey.sampleRate,
                       "--shot-interval", "30",    "--gap",         "4",
                       "--station",       station, "--seed",        std::to_string(seed++)};
    if (!survey.clockDriftPpm.empty()) {
      synth.arguments.insert(synth.arguments.end(),
                             {"--clock-offset", "0.1", "--clock-drift-ppm", survey.clockDriftPpm});
    }
    synth.folder = dir.path();
    const ProcessResult made = RunProcess(synth);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    // The same station's table is copied under every line. copy_file with default options fails
    // when the target exists, so the scratch folder must not already hold these tables.
    for (const std::string& line : survey.lines) {
      std::filesystem::create_directories(dir.path() / "shots" / line);
      std::filesystem::copy_file(raw + "/shots.txt",
                                 dir.path() / "shots" / line / (station + ".txt"));
    }
    std::filesystem::remove(raw + "/shots.txt");
    toml += "[[station]]\nname = \"" + station + "\"\nrecorder_files = \"raw/" + station +
            "/OBS*.001\"\n";
    if (!survey.clockDriftPpm.empty()) {
      std::filesystem::create_directories(dir.path() / "clock");
      std::filesystem::rename(raw + "/clock_syncs.txt", dir.path() / "clock" / (station + ".txt"));
      toml += "clock_syncs = \"clock/" + station + ".txt\"\n";
    }
    toml += "\n";
  }
  for (const std::string& line : survey.lines) {
    toml +=
        "[[line]]\nname = \"" + line + "\"\nshot_table = \"shots/" + line + "/{station}.txt\"\n\n";
  }
  const std::string path = dir.File("survey.toml");
  WriteText(path, toml);
  return path;
}

ProcessResult RunSurvey(const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) {
  ProcessRequest request;
  request.program = OBSCUT_SURVEY_PATH;
  request.arguments = arguments;
  request.folder = folder;
  return RunProcess(request);
}

StartedSurvey::StartedSurvey(const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder) {
  // argv points into the strings of texts, so texts must not change once the pointers are taken;
  // execv also needs the trailing null.
  std::vector<std::string> texts{OBSCUT_SURVEY_PATH};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  const std::string outPath = capture_.File("stdout");
  const std::string errPath = capture_.File("stderr");
  const std::string folderText = folder.string();
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(folderText.c_str()) != 0) {
      // Exit status 126 marks a failed redirection or chdir, apart from 127 for a failed execv;
      // Finish reports either as the exit code.
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // After a failed fork pid_ is -1, so Running returns false and Finish gives exit code -1.
  EXPECT_GT(pid_, 0) << "fork failed";
}

StartedSurvey::~StartedSurvey() {
  if (pid_ > 0 && !status_) {
    Kill();
  }
}

bool StartedSurvey::Running() {
  if (status_ || pid_ <= 0) {
    return false;
  }
  int status = 0;
  // WNOHANG returns 0 while the child runs. Once it returns the pid, the child is reaped and its
  // status must be kept, since it cannot be waited for again.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

void StartedSurvey::Kill() {
  if (Running()) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }
}

void StartedSurvey::Interrupt() {
  if (Running()) {
    kill(pid_, SIGINT);
  }
}

bool StartedSurvey::WaitToSay(const std::string& text) {
  // 600 tries of 100 ms each bound the wait at 60 s.
  for (int tries = 0; tries < 600; ++tries) {
    // The child opens the file itself, soon after it starts.
    if (std::filesystem::exists(capture_.File("stderr")) &&
        ReadText(capture_.File("stderr")).find(text) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

ProcessResult StartedSurvey::Finish() {
  if (!status_ && pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
  }
  ProcessResult result;
  // A child ended by a signal, as after Kill, is not WIFEXITED and reports -1; one whose execv
  // failed reports 127.
  result.exitCode = status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
  result.out = ReadText(capture_.File("stdout"));
  result.err = ReadText(capture_.File("stderr"));
  return result;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FolderContents(
    const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> contents;
  // The iterator does not descend into linked folders, while is_regular_file follows links, so a
  // link to a file is read as that file's bytes.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      contents.emplace_back(entry.path().lexically_relative(folder).string(),
                            ReadBytes(entry.path().string()));
    }
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

}  // namespace obscut::testing
