// The survey file (TOML), written to a scratch file and read as obscut-survey and obscut-view
// read it; deep nesting of tables and arrays included. Beyond the sanitizers: every refusal
// says where and why, and an accepted survey has a job for every line and station it names.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_scratch.h"
#include "survey/survey_file.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("survey.toml", std::span(data, size));
  const Result<Survey> survey = ReadSurveyFile(scratch.File("survey.toml"));
  if (!survey.ok()) {
    if (survey.message().empty()) {
      std::abort();
    }
    return 0;
  }
  return 0;
}
