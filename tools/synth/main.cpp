// obscut-synth: writes a synthetic ocean-bottom seismometer survey to try the converter on.
#include <cstdio>
#include <exception>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "synth/survey_plan.h"
#include "synth/synth_options.h"
#include "synth/synthetic_survey.h"

namespace {
using obscut::cli::kExitFailed;
// Success status, returned only after every file has been written and reported.
constexpr int kExitWritten = obscut::cli::kExitDone;
constexpr char kProgram[] = "obscut-synth";

int UsageError(const std::string& problem) {
  return obscut::cli::UsageError(stderr, kProgram, problem);
}
}  // namespace

int main(int argc, char** argv) {
  using namespace obscut;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // cli::Answer returns an exit status when the parsed action or problem settles the run, building
  // the help text only on demand through the lambda, and nothing when the survey should be
  // written.
  const SynthArguments parsed = ParseSynthArguments(arguments);
  const auto help = [] { return SynthUsage(kProgram); };
  if (const auto answered =
          cli::Answer({parsed.action, parsed.problem, {}}, kProgram, help, stdout, stderr)) {
    return *answered;
  }
  // A plan that cannot be made is reported as a usage error, before any file is created.
  auto plan = SurveyPlan::Make(parsed.options);
  if (const auto* problem = std::get_if<std::string>(&plan)) {
    return UsageError(*problem);
  }
  // Any exception raised while writing ends the run with kExitFailed after its message is printed.
  try {
    const auto written = WriteSyntheticSurvey(std::get<SurveyPlan>(plan), parsed.options);
    std::int64_t total = 0;
    for (const WrittenFile& file : written) {
      std::printf("%s  %lld bytes, %s\n", file.path.c_str(), static_cast<long long>(file.bytes),
                  file.description.c_str());
      total += file.bytes;
    }
    std::printf("%zu files, %lld bytes in all\n", written.size(), static_cast<long long>(total));
    // Only a plan made with an instrument offset has a place to report; without one the arrivals
    // come from the station position itself.
    if (const auto& instrument = std::get<SurveyPlan>(plan).instrument()) {
      // The truth a relocation from the water wave should find.
      std::printf(
          "instrument at Y %.4f km, X %.4f km, %.1f m deep: %g m from the station "
          "position towards %g degrees\n",
          instrument->y, instrument->x, instrument->depthM, instrument->offsetM,
          instrument->azimuthDeg);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    return kExitFailed;
  }
  return kExitWritten;
}
