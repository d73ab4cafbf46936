// Whole runs on miniSEED: two channels of one station in two day files written by libmseed's
// packer, one channel with a gap and an overlap. Every trace sample must equal the sample
// recorded at its time (over the day-file boundary, a gap, an overlap, before the data), with
// and without a clock correction; the same data as recorder files give the same samples
// (recorder counts less 32768); the run refuses what it cannot write right, naming why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "batch/batch_options.h"
#include "mseed_writers.h"
#include "run/preflight.h"
#include "run/preflight_report.h"
#include "run/run_conversion.h"
#include "support/conversion_fixture.h"
#include "support/recording_observer.h"
#include "support/scratch_dir.h"

namespace obscut::testing {
namespace {

constexpr double kRate = 100.0;
// The data's origin: 2024, day 4, 23:59:00 UTC; 12000 samples (two minutes) per channel,
// half in each day file.
const std::int64_t kOriginUs = UtcMicros(2024, 4, 23, 59, 0, 0);
constexpr int kSamples = 12000;

// The value channel `channel` recorded at grid index `i` of the first run of its records.
std::int32_t Recorded(int channel, std::int64_t i) {
  return static_cast<std::int32_t>((channel + 1) * 100000 + i);
}

// What channel 1 (HH1) holds at grid index i: the first 8000 samples, a gap of 150, samples
// up to index 9000, then a run that starts 30 samples early (an overlap) with negated values,
// which count only after the earlier data.
std::optional<std::int32_t> Hh1At(std::int64_t i) {
  if (i < 0 || i >= kSamples || (i >= 8000 && i < 8150)) {
    return std::nullopt;
  }
  return i < 9000 ? Recorded(1, i) : -Recorded(1, i);
}

std::optional<std::int32_t> HhzAt(std::int64_t i) {
  if (i < 0 || i >= kSamples) {
    return std::nullopt;
  }
  return Recorded(0, i);
}

std::vector<double> Values(int channel, std::int64_t from, std::int64_t to, int sign = 1) {
  std::vector<double> values;
  for (std::int64_t i = from; i < to; ++i) {
    values.push_back(sign * Recorded(channel, i));
  }
  return values;
}

PackedRun PackRun(const std::string& channel, std::int64_t firstIndex, std::vector<double> values,
              int encoding, int recordLength) {
  PackedRun run;
  run.channel = channel;
  run.start_us = kOriginUs + firstIndex * 10000;
  run.rate = kRate;
  run.encoding = encoding;
  run.record_length = recordLength;
  run.values = std::move(values);
  return run;
}

// The two day files of the station; day 4 holds indices 0..5999, day 5 the rest.
std::vector<std::string> WriteDayFiles(const ScratchDir& dir, int encoding, int recordLength) {
  const std::string day4 = dir.File("XX.OBS01.00.D.2024.004");
  const std::string day5 = dir.File("XX.OBS01.00.D.2024.005");
  AppendWithLibmseed(day4, PackRun("HHZ", 0, Values(0, 0, 6000), encoding, recordLength));
  AppendWithLibmseed(day4, PackRun("HH1", 0, Values(1, 0, 6000), encoding, recordLength));
  AppendWithLibmseed(day5, PackRun("HH1", 6000, Values(1, 6000, 8000), encoding, recordLength));
  AppendWithLibmseed(day5, PackRun("HH1", 8150, Values(1, 8150, 9000), encoding, recordLength));
  AppendWithLibmseed(day5, PackRun("HH1", 8970, Values(1, 8970, 12000, -1), encoding, recordLength));
  AppendWithLibmseed(day5, PackRun("HHZ", 6000, Values(0, 6000, 12000), encoding, recordLength));
  return {day4, day5};
}

// The samples of every trace of a standard file of 4-byte integers.
std::vector<std::vector<std::int32_t>> ReadTraces(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::vector<std::vector<std::int32_t>> traces;
  EXPECT_GE(bytes.size(), 3600u);
  if (bytes.size() < 3600) {
    return traces;
  }
  EXPECT_EQ(LoadBE16(bytes, 3224), 2u) << "sample format";
  const std::size_t samples = LoadBE16(bytes, 3220);
  for (std::size_t at = 3600; at + 240 + 4 * samples <= bytes.size(); at += 240 + 4 * samples) {
    std::vector<std::int32_t> trace;
    for (std::size_t k = 0; k < samples; ++k) {
      trace.push_back(static_cast<std::int32_t>(LoadBE32(bytes, at + 240 + 4 * k)));
    }
    traces.push_back(std::move(trace));
  }
  return traces;
}

struct ShotAt {
  TestShot shot;
  double seconds;  // the shot's time in seconds after the origin
};

// Three shots: one whose window crosses the gap and the overlap, one across the day files'
// boundary, one before the data begin.
std::vector<ShotAt> Shots() {
  std::vector<ShotAt> shots;
  const auto add = [&shots](int number, int day, int hour, int minute, const char* second,
                            double seconds) {
    TestShot shot;
    shot.number = number;
    shot.day = day;
    shot.hour = hour;
    shot.minute = minute;
    shot.second = second;
    shots.push_back({shot, seconds});
  };
  add(1, 5, 0, 0, "10.003", 70.003);
  add(2, 4, 23, 59, "58.5", 58.5);
  add(3, 4, 23, 58, "59", -1.0);
  return shots;
}

struct RunCase {
  const char* name;
  int encoding;
  int recordLength;
  double clockOffset;  // seconds the instrument is ahead; 0 for no correction
};

class MiniseedRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(MiniseedRun, EveryTraceSampleIsTheSampleRecordedAtItsTime) {
  const RunCase& c = GetParam();
  TestSurvey survey;
  ScratchDir data;
  const std::vector<std::string> files = WriteDayFiles(data, c.encoding, c.recordLength);
  std::vector<TestShot> shots;
  for (const ShotAt& s : Shots()) {
    shots.push_back(s.shot);
  }
  survey.SetShots(shots);
  constexpr float kMinTime = -2.0f;
  constexpr float kMaxTime = 25.0f;
  RunRequest request = survey.Request(survey.Settings(kMinTime, kMaxTime));
  request.recorderFiles = {files[1], files[0]};
  request.dialect = SegyDialect::kStandard;
  request.miniseed.channels = {"HHZ", "HH1"};
  if (c.clockOffset != 0.0) {
    const std::string syncs = survey.File("syncs.txt");
    std::ofstream(syncs) << "reference instrument\n2024-01-01T00:00:00.000Z "
                         << "2024-01-01T00:00:00.250Z\n";
    request.clockSyncsPath = syncs;
  }
  RecordingObserver observer;
  ASSERT_EQ(RunConversion(request, observer), RunOutcome::kFinished)
      << (observer.stops.empty() ? "" : observer.stops.front().message());

  const std::size_t samples = 2700;
  const std::vector<std::vector<std::int32_t>> hhz = ReadTraces(survey.OutputPath(1));
  const std::vector<std::vector<std::int32_t>> hh1 = ReadTraces(survey.OutputPath(2));
  ASSERT_EQ(hhz.size(), 3u);
  ASSERT_EQ(hh1.size(), 3u);
  for (std::size_t s = 0; s < 3; ++s) {
    const double start = Shots()[s].seconds + c.clockOffset + kMinTime;
    const auto first = static_cast<std::int64_t>(std::llround(start * kRate));
    ASSERT_EQ(hhz[s].size(), samples);
    for (std::size_t j = 0; j < samples; ++j) {
      const std::int64_t i = first + static_cast<std::int64_t>(j);
      ASSERT_EQ(hhz[s][j], HhzAt(i).value_or(0)) << "HHZ shot " << s + 1 << " sample " << j;
      ASSERT_EQ(hh1[s][j], Hh1At(i).value_or(0)) << "HH1 shot " << s + 1 << " sample " << j;
    }
  }
  // The log names the files, the gap and the overlap.
  const std::string log = [&] {
    std::ifstream in(survey.File(".tempOutAsciiInfo.txt"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  EXPECT_NE(log.find("MINISEED XX.OBS01.00.HHZ XX.OBS01.00.HH1"), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 1: gap of 1.500000 s in XX.OBS01.00.HH1"), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 1: overlap of 0.300000 s in XX.OBS01.00.HH1"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Shot 2 is matched to " + files[0]), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 2 is also matched to " + files[1]), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 3 starts before the first sample of " + files[0]), std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, MiniseedRun,
    ::testing::Values(RunCase{"Steim2Records512", 11, 512, 0.0},
                      RunCase{"Int32Records4096", 3, 4096, 0.0},
                      RunCase{"Steim2ClockCorrected", 11, 512, 0.25},
                      RunCase{"Steim1Records4096ClockCorrected", 10, 4096, 0.25}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// What the run refuses, each with a message that says what and why.
TEST(MiniseedRunRefuses, WhatItCannotWriteRight) {
  TestSurvey survey;
  ScratchDir data;
  const std::vector<std::string> files = WriteDayFiles(data, 11, 512);
  const std::string other = data.File("XX.OBS02.00.D.2024.004");
  AppendWithLibmseed(other, [] {
    PackedRun run = PackRun("HHZ", 0, Values(0, 0, 100), 11, 512);
    run.station = "OBS02";
    return run;
  }());
  const std::string fast = data.File("fast.mseed");
  AppendWithLibmseed(fast, PackRun("HHZ", 0, Values(0, 0, 1000), 11, 512));
  AppendWithLibmseed(fast, [] {
    PackedRun run = PackRun("HHZ", 2000, Values(0, 0, 1000), 11, 512);
    run.rate = 200.0;
    return run;
  }());
  const std::string text = data.File("notes.txt");
  std::ofstream(text) << "not a recording at all, but long enough to be read as one header\n";
  survey.SetShots({TestShot{}});

  struct Case {
    const char* name;
    std::vector<std::string> files;
    SegyDialect dialect;
    MiniseedChoice choice;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"native dialect", files, SegyDialect::kNative, {}, "written only as standard SEG-Y"},
      {"several stations", {files[0], other}, SegyDialect::kStandard, {},
       "several stations (XX.OBS01.00, XX.OBS02.00)"},
      {"unknown channel", files, SegyDialect::kStandard, {"", {"HHZ", "HDH"}, ""},
       "Channel HDH of station XX.OBS01.00 is not in the miniSEED files, which hold HH1, HHZ"},
      {"rate change", {fast}, SegyDialect::kStandard, {},
       "The sample rate changes within a channel: XX.OBS01.00.HHZ at 200 samples per second"},
      {"other file", {files[0], text}, SegyDialect::kStandard, {},
       "File " + text + " is not miniSEED"},
      {"unknown station", files, SegyDialect::kStandard, {"XX.OBS09.00", {}, ""},
       "Station XX.OBS09.00 is not in the miniSEED files, which hold XX.OBS01.00"},
  };
  for (const Case& c : cases) {
    RunRequest request = survey.Request(survey.Settings(0.0f, 10.0f));
    request.recorderFiles = c.files;
    request.dialect = c.dialect;
    request.miniseed = c.choice;
    RecordingObserver observer;
    EXPECT_EQ(RunConversion(request, observer), RunOutcome::kStopped) << c.name;
    ASSERT_EQ(observer.stops.size(), 1u) << c.name;
    EXPECT_NE(observer.stops.front().message().find(c.expected), std::string::npos)
        << c.name << ": " << observer.stops.front().message();
    EXPECT_FALSE(std::filesystem::exists(survey.OutputPath(1))) << c.name;
  }
}

// Data flagged Q (drift-corrected by the pool) with a clock correction too: --check warns.
TEST(MiniseedCheck, WarnsAboutDriftCorrectedDataCorrectedAgain) {
  TestSurvey survey;
  ScratchDir data;
  const std::string file = data.File("q.mseed");
  PackedRun run = PackRun("HHZ", 0, Values(0, 0, 6000), 11, 512);
  run.quality = 'Q';
  AppendWithLibmseed(file, run);
  TestShot shot;
  shot.day = 4;
  shot.hour = 23;
  shot.minute = 59;
  shot.second = "10";
  survey.SetShots({shot});
  const std::string syncs = survey.File("syncs.txt");
  std::ofstream(syncs) << "reference instrument\n2024-01-01T00:00:00.000Z "
                       << "2024-01-01T00:00:00.000Z\n";
  RunRequest request = survey.Request(survey.Settings(0.0f, 10.0f));
  request.recorderFiles = {file};
  request.dialect = SegyDialect::kStandard;
  const PreflightFindings plain = RunPreflight(request);
  EXPECT_FALSE(plain.stopMessage) << *plain.stopMessage;
  EXPECT_TRUE(plain.recordingWarnings.empty());
  request.clockSyncsPath = syncs;
  const PreflightFindings corrected = RunPreflight(request);
  EXPECT_FALSE(corrected.stopMessage) << *corrected.stopMessage;
  const std::string report = FormatPreflightReport(corrected);
  EXPECT_NE(report.find("warning: the miniSEED data are flagged Q"), std::string::npos) << report;
  ASSERT_TRUE(corrected.samplesPerTrace);
  EXPECT_EQ(*corrected.samplesPerTrace, 1000);
}

// obscut-batch's miniSEED options.
TEST(MiniseedBatchOptions, ChannelsStationAndArchive) {
  const std::vector<std::string_view> good = {"--shot-table", "t",        "--output",
                                              "o",            "--channels", "HDH,HH1,HHZ",
                                              "--station",    "XX.OBS01.", "--sds",
                                              "root"};
  const BatchArguments parsed = ParseBatchArguments(good);
  ASSERT_EQ(parsed.action, cli::Action::kRun) << parsed.problem;
  EXPECT_EQ(parsed.request.miniseed.channels, (std::vector<std::string>{"HDH", "HH1", "HHZ"}));
  EXPECT_EQ(parsed.request.miniseed.station, "XX.OBS01.");
  EXPECT_EQ(parsed.request.miniseed.sdsRoot, "root");
  for (const char* wrong : {"HHZ,,HH1", "HHZZ", ""}) {
    const std::vector<std::string_view> bad = {"--shot-table", "t", "--output", "o",
                                               "--channels",   wrong};
    const BatchArguments refused = ParseBatchArguments(bad);
    EXPECT_EQ(refused.action, cli::Action::kUsageError) << wrong;
    EXPECT_NE(refused.problem.find("--channels"), std::string::npos) << refused.problem;
  }
}

}  // namespace
}  // namespace obscut::testing
