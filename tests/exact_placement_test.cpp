// Exact placement over file boundaries, through whole runs: recorder files written here whose
// every sample says which recorded sample it is, windows over touching files, a gap, an
// overlap, a start in a gap and three files, at two rates, with and without a clock
// correction (which always places exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/string_printf.h"
#include "batch/batch_command.h"
#include "batch/batch_options.h"
#include "run/run_conversion.h"
#include "support/conversion_fixture.h"
#include "support/recording_observer.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::RecordingObserver;
using testing::TestRecording;
using testing::TestSample;
using testing::TestShot;
using testing::TestSurvey;

constexpr std::size_t kTraceHeaderBytes = 240;
constexpr std::size_t kFirstTrace = 3600;

// A recorder file of the case: its start in whole seconds after 12:00:00 and its length in
// seconds. Each file's samples start from a value of its own, with another remainder modulo
// 4, so no sample of one file can pass for one of another, nor for a zero.
struct CaseFile {
  int startSecond;
  int seconds;
};

// One stretch of the expected trace, in seconds at the case's rate: zeros, or the samples of
// file `file` from `fromSeconds` on.
struct Stretch {
  double seconds;
  int file = -1;  // -1: zeros
  double fromSeconds = 0.0;
};

struct BoundaryCase {
  const char* name;
  std::vector<CaseFile> files;
  // The window starts this many seconds after 12:00:00 on the recorder's clock, less 0.4 of a
  // sample: its nearest sample is the one after, which native placement would reach in a
  // gap counted from the shot time one sample late.
  double windowStart;
  double windowSeconds;
  std::vector<Stretch> expected;
  // The log lines of the shot, with A, B, C for the files' paths.
  std::vector<std::string> log;
};

std::uint16_t FirstValue(int file) {
  return static_cast<std::uint16_t>(1000 + 2001 * file);  // remainders 0, 1, 2 modulo 4
}

std::string FileName(int file) {
  return StringPrintf("OBS0000%d.001", file + 1);
}

const std::vector<BoundaryCase>& Cases() {
  static const std::vector<BoundaryCase> cases = {
      {"TouchingFiles",
       {{0, 10}, {10, 10}},
       8.0,
       4.0,
       {{2.0, 0, 8.0}, {2.0, 1, 0.0}},
       {"Shot 1 extends beyond the last sample of A", "  Shot 1 is also matched to B"}},
      {"GapOfTwoSeconds",
       {{0, 10}, {12, 10}},
       8.0,
       6.0,
       {{2.0, 0, 8.0}, {2.0}, {2.0, 1, 0.0}},
       {"Shot 1 extends beyond the last sample of A", "  Shot 1 is also matched to B"}},
      {"OverlapOfOneSecond",
       {{0, 10}, {9, 10}},
       8.0,
       4.0,
       {{2.0, 0, 8.0}, {2.0, 1, 1.0}},
       {"Shot 1 extends beyond the last sample of A", "  Shot 1 is also matched to B"}},
      {"WindowStartingInAGap",
       {{0, 10}, {12, 10}},
       10.5,
       4.0,
       {{1.5}, {2.5, 1, 0.0}},
       {"Shot 1 starts before the first sample of B", "Shot 1 is matched to B"}},
      {"WindowOverThreeFiles",
       {{0, 10}, {10, 2}, {13, 10}},
       8.0,
       6.0,
       {{2.0, 0, 8.0}, {2.0, 1, 0.0}, {1.0}, {1.0, 2, 0.0}},
       {"Shot 1 extends beyond the last sample of A", "Shot 1 extends beyond the last sample of B",
        "  Shot 1 is also matched to C"}},
      {"PaddedAfterTheLastOfThreeFiles",
       {{0, 10}, {10, 2}, {13, 2}},
       9.0,
       7.0,
       {{1.0, 0, 9.0}, {2.0, 1, 0.0}, {1.0}, {2.0, 2, 0.0}, {1.0}},
       {"Shot 1 extends beyond the last sample of A", "Shot 1 extends beyond the last sample of B",
        "Shot 1 extends beyond the last sample of C"}},
  };
  return cases;
}

struct Variant {
  float rate;
  std::optional<double> clockOffset;  // seconds the recorder's clock is ahead
};

std::string VariantName(const ::testing::TestParamInfo<std::tuple<BoundaryCase, Variant>>& info) {
  const auto& [boundary, variant] = info.param;
  std::string name = std::string(boundary.name) + "At" +
                     std::to_string(static_cast<int>(variant.rate)) + "PerSecond";
  return name + (variant.clockOffset ? "WithClockOffset" : "");
}

class ExactPlacement : public ::testing::TestWithParam<std::tuple<BoundaryCase, Variant>> {};

TEST_P(ExactPlacement, PutsEverySampleAtItsTime) {
  const auto& [boundary, variant] = GetParam();
  const double rate = static_cast<double>(variant.rate);
  TestSurvey survey;
  for (std::size_t f = 0; f < boundary.files.size(); ++f) {
    const CaseFile& file = boundary.files[f];
    TestRecording recording;
    recording.startTime = StringPrintf("05 Jan 96 12:00:%02d", file.startSecond);
    recording.sampleRate = variant.rate;
    recording.first = FirstValue(static_cast<int>(f));
    recording.frames = static_cast<std::size_t>(file.seconds) * static_cast<std::size_t>(rate);
    survey.AddRecording(FileName(static_cast<int>(f)), recording);
  }
  // The shot table's time is the recorder's less the clock offset.
  const double recorderTime = boundary.windowStart - 0.4 / rate;
  TestShot shot;
  shot.second = StringPrintf("%.6f", recorderTime - variant.clockOffset.value_or(0.0));
  survey.SetShots({shot});

  RunRequest request = survey.Request(
      survey.Settings(0.0f, static_cast<float>(boundary.windowSeconds), /*outputChannel=*/1));
  request.placement = Placement::kExact;
  if (variant.clockOffset) {
    const std::string syncs = survey.File("syncs.txt");
    testing::WriteText(syncs, StringPrintf("reference instrument\n1996-01-05T11:00:00.000Z "
                                           "1996-01-05T11:00:%09.6fZ\n",
                                           *variant.clockOffset));
    request.clockSyncsPath = syncs;
    request.placement = Placement::kNative;  // a correction places exactly all the same
  }
  RecordingObserver observer;
  ASSERT_EQ(RunConversion(request, observer), RunOutcome::kFinished)
      << (observer.stops.empty() ? "" : observer.stops[0].message());

  std::vector<std::uint16_t> expected;
  for (const Stretch& stretch : boundary.expected) {
    const auto count = static_cast<std::size_t>(std::lround(stretch.seconds * rate));
    const auto from = static_cast<std::size_t>(std::lround(stretch.fromSeconds * rate));
    for (std::size_t i = 0; i < count; ++i) {
      expected.push_back(stretch.file < 0 ? 0 : TestSample(FirstValue(stretch.file), from + i, 0));
    }
  }
  const std::vector<std::uint8_t> output = survey.Output(1);
  ASSERT_EQ(output.size(), kFirstTrace + kTraceHeaderBytes + 2 * expected.size());
  std::vector<std::uint16_t> samples;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    samples.push_back(LoadLE16(output, kFirstTrace + kTraceHeaderBytes + 2 * i));
  }
  // The first difference says more than a whole trace printed.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(samples[i], expected[i]) << "window sample " << i;
  }

  const std::string log = testing::ReadText(survey.File(".tempOutAsciiInfo.txt"));
  std::size_t at = 0;
  for (std::string line : boundary.log) {
    for (const char letter : {'A', 'B', 'C'}) {
      const std::size_t place = line.rfind(letter);
      if (place != std::string::npos && place + 1 == line.size()) {
        line.replace(place, 1, survey.File(FileName(letter - 'A')));
      }
    }
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "no line \"" << line << "\" in order in\n" << log;
    at = found + line.size();
  }
  if (boundary.log.back().find("extends beyond") != std::string::npos) {
    // Padded after the last file: one line for every zero, as native placement writes them.
    const std::size_t padded = static_cast<std::size_t>(std::lround(rate));
    std::size_t lines = 0;
    for (std::size_t p = log.find("meets the last datafile"); p != std::string::npos;
         p = log.find("meets the last datafile", p + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, padded);
  }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ExactPlacement,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(Variant{100.0f, std::nullopt},
                                                              Variant{1000.0f, std::nullopt},
                                                              Variant{100.0f, 0.3},
                                                              Variant{1000.0f, 0.3})),
                         VariantName);

// obscut-batch --placement: native unless told, exact on request; a clock correction places
// exactly, so asking for native placement with one is a wrong command line.
TEST(BatchPlacement, NativeUnlessToldAndNeverNativeWithAClockCorrection) {
  struct Case {
    std::vector<std::string> options;
    std::optional<Placement> placement;  // nothing: a usage error with `problem`
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{}, Placement::kNative, ""},
      {{"--placement", "native"}, Placement::kNative, ""},
      {{"--placement=exact"}, Placement::kExact, ""},
      {{"--placement", "exact", "--clock-syncs", "syncs.txt"}, Placement::kExact, ""},
      {{"--clock-syncs", "syncs.txt"}, Placement::kNative, ""},  // the run places exactly
      {{"--placement", "Exact"}, std::nullopt, "--placement: 'Exact' is not one of exact, native"},
      {{"--placement="}, std::nullopt, "--placement: '' is not one of exact, native"},
      {{"--placement"}, std::nullopt, "option --placement needs a value"},
      {{"--placement", "native", "--clock-syncs", "syncs.txt"},
       std::nullopt,
       "--placement native cannot be used with --clock-syncs: a clock correction places every "
       "window exactly"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--shot-table", "shots.txt", "--output", "out", "OBS1"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const BatchArguments parsed = ParseBatchArguments(views);
    SCOPED_TRACE(::testing::PrintToString(c.options));
    if (c.placement) {
      EXPECT_EQ(parsed.action, BatchArguments::Action::kRun) << parsed.problem;
      EXPECT_EQ(parsed.request.placement, *c.placement);
    } else {
      EXPECT_EQ(parsed.action, BatchArguments::Action::kUsageError);
      EXPECT_EQ(parsed.problem, c.problem);
    }
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::vector<std::string_view> refused = {"--shot-table",  "shots.txt",   "--output",
                                                 "out",           "--placement", "native",
                                                 "--clock-syncs", "syncs.txt",   "OBS1"};
  EXPECT_EQ(RunBatchCommand(refused, out, err, false), kBatchExitUsage);
  std::fclose(out);
  std::fclose(err);
  EXPECT_NE(BatchUsage("obscut-batch").find("--placement P"), std::string::npos);
}

}  // namespace
}  // namespace obscut
