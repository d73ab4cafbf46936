#include "survey/survey_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace obscut::testing {

std::string MakeSmallSurvey(const ScratchDir& dir, const SmallSurvey& survey) {
  std::string toml = "[survey]\noutput = \"out\"\n" + survey.settings + "\n";
  int seed = 1;
  for (const std::string& station : survey.stations) {
    const std::string raw = dir.File("raw/" + station);
    ProcessRequest synth;
    synth.program = OBSCUT_SYNTH_PATH;
    synth.arguments = {"--out",           raw,     "--files",       "2",
                       "--file-seconds",  "300",   "--sample-rate", "50",
                       "--shot-interval", "30",    "--gap",         "4",
                       "--station",       station, "--seed",        std::to_string(seed++)};
    if (!survey.clockDriftPpm.empty()) {
      synth.arguments.insert(synth.arguments.end(),
                             {"--clock-offset", "0.1", "--clock-drift-ppm", survey.clockDriftPpm});
    }
    synth.folder = dir.path();
    const ProcessResult made = RunProcess(synth);
    EXPECT_EQ(made.exitCode, 0) << made.err;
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

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FolderContents(
    const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> contents;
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
