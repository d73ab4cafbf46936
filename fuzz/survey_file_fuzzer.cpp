// The survey file: read as obscut-survey reads it, from a file beside a few recorder files and
// shot tables of its own. Beyond the sanitizers: every refusal names the file, and what is
// accepted keeps its promises (jobs of known stations, min_time below max_time, plain names).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz_scratch.h"
#include "survey/survey_file.h"

using namespace obscut;

namespace {

// The files a survey may name: raw/A/1.001, raw/B/1.001, shots/A.txt and shots/B.txt.
void MakeInputs(const fuzz::FuzzScratch& scratch) {
  static bool made = false;
  if (made) {
    return;
  }
  const std::uint8_t byte[1] = {0};
  std::filesystem::create_directories(scratch.File("raw/A"));
  std::filesystem::create_directories(scratch.File("raw/B"));
  std::filesystem::create_directories(scratch.File("shots"));
  for (const char* name : {"raw/A/1.001", "raw/B/1.001", "shots/A.txt", "shots/B.txt"}) {
    scratch.Write(name, std::span(byte, 1));
  }
  made = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  MakeInputs(scratch);
  scratch.Write("survey.toml", std::span(data, size));
  const std::string path = scratch.File("survey.toml");
  const Result<Survey> read = ReadSurveyFile(path);
  if (!read.ok()) {
    if (read.message().rfind(path, 0) != 0) {
      std::abort();  // every refusal names the file
    }
    return 0;
  }
  const Survey& survey = read.value();
  if (!(survey.minTime < survey.maxTime) || survey.channel < 0 || survey.channel > 4) {
    std::abort();
  }
  for (const SurveyJob& job : survey.jobs) {
    if (job.line.empty() || job.station.empty() || job.line.find('/') != std::string::npos ||
        job.station.find('/') != std::string::npos ||
        survey.station(job.station).name != job.station) {
      std::abort();
    }
  }
  return 0;
}
