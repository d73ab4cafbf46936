// Whole runs on miniSEED: two channels of one station in two day files written by libmseed's
// packer, one channel with a gap and an overlap. Every trace sample must equal the sample
// recorded at its time (over the day-file boundary, a gap, an overlap, before the data), with
// and without a clock correction; the same data as recorder files give the same samples
// (recorder counts less 32768); the run refuses what it cannot write right, naming why; the
// check counts each window's gaps and overlaps as the run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/string_printf.h"
#include "batch/batch_observer.h"
#include "batch/batch_options.h"
#include "mseed_writers.h"
#include "run/miniseed_inputs.h"
#include "run/preflight.h"
#include "run/preflight_report.h"
#include "run/run_conversion.h"
#include "segy/format/ebcdic.h"
#include "support/conversion_fixture.h"
#include "support/fifo_writer.h"
#include "support/recording_observer.h"
#include "support/run_process.h"
#include "support/sac2mseed.h"
#include "support/scratch_dir.h"

#include <sys/stat.h>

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
  AppendWithLibmseed(day5,
                     PackRun("HH1", 8970, Values(1, 8970, 12000, -1), encoding, recordLength));
  AppendWithLibmseed(day5, PackRun("HHZ", 6000, Values(0, 6000, 12000), encoding, recordLength));
  return {day4, day5};
}

// A day file of a second station, OBS02, beside the first one's.
std::string WriteSecondStationDayFile(const ScratchDir& dir) {
  const std::string path = dir.File("XX.OBS02.00.D.2024.004");
  PackedRun run = PackRun("HHZ", 0, Values(0, 0, 100), 11, 512);
  run.station = "OBS02";
  AppendWithLibmseed(path, run);
  return path;
}

// The samples of every trace of a standard file: 4-byte integers (format 2), 2-byte integers
// (3) or IEEE floats (5, given as their bits), whichever the binary header names.
struct Traces {
  int format = 0;
  std::vector<std::vector<std::int32_t>> samples;
};
Traces ReadTraces(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  Traces traces;
  EXPECT_GE(bytes.size(), 3600u) << path;
  if (bytes.size() < 3600) {
    return traces;
  }
  traces.format = static_cast<int>(LoadBE16(bytes, 3224));
  const std::size_t width = traces.format == 3 ? 2 : 4;
  const std::size_t samples = LoadBE16(bytes, 3220);
  for (std::size_t at = 3600; at + 240 + width * samples <= bytes.size();
       at += 240 + width * samples) {
    std::vector<std::int32_t> trace;
    for (std::size_t k = 0; k < samples; ++k) {
      const std::size_t place = at + 240 + width * k;
      trace.push_back(width == 2 ? static_cast<std::int16_t>(LoadBE16(bytes, place))
                                 : static_cast<std::int32_t>(LoadBE32(bytes, place)));
    }
    traces.samples.push_back(std::move(trace));
  }
  return traces;
}

// segyio, a reader that shares no code with ours, opens `path` with its defaults and finds
// `format` and these samples (float bits for format 5).
void ExpectSegyioReads(const ScratchDir& dir, const std::string& path,
                       const std::vector<std::vector<std::int32_t>>& traces, int format) {
  const std::string expected = dir.File(std::filesystem::path(path).filename().string() + ".txt");
  {
    std::ofstream out(expected);
    out.precision(9);
    for (const auto& trace : traces) {
      for (const std::int32_t v : trace) {
        if (format == 5) {
          out << static_cast<double>(std::bit_cast<float>(v)) << ' ';
        } else {
          out << v << ' ';
        }
      }
      out << '\n';
    }
  }
  ProcessRequest request;
  request.program = OBSCUT_SEGYIO_PYTHON;
  request.arguments = {OBSCUT_CHECK_TRACES, path, expected, std::to_string(format)};
  request.folder = dir.path();
  const ProcessResult result = RunProcess(request);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

std::string ReadLog(const TestSurvey& survey) {
  std::ifstream in(survey.File(".tempOutAsciiInfo.txt"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// The shot lines of Shots().
std::vector<TestShot> ShotLines() {
  std::vector<TestShot> shots;
  for (const ShotAt& s : Shots()) {
    shots.push_back(s.shot);
  }
  return shots;
}

// A standard run of `shots` over `files`, windows from -2 to 25 s.
RunRequest ShotsRequest(TestSurvey& survey, const std::vector<TestShot>& shots,
                        std::vector<std::string> files) {
  survey.SetShots(shots);
  RunRequest request = survey.Request(survey.Settings(-2.0f, 25.0f));
  request.recorderFiles = std::move(files);
  request.dialect = SegyDialect::kStandard;
  return request;
}

// One file a channel (HHZ, HH1) and day (4, 5), as in an SDS archive, named pathOf(channel,
// day), each holding its channel's samples of its day.
std::vector<std::string> WriteChannelDayFiles(
    const std::function<std::string(const std::string&, int)>& pathOf) {
  std::vector<std::string> files;
  for (const char* channel : {"HHZ", "HH1"}) {
    const int c = std::string(channel) == "HHZ" ? 0 : 1;
    for (const int day : {4, 5}) {
      files.push_back(pathOf(channel, day));
      const std::int64_t from = day == 4 ? 0 : 6000;
      AppendWithLibmseed(files.back(),
                         PackRun(channel, from, Values(c, from, from + 6000), 11, 512));
    }
  }
  return files;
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
  survey.SetShots(ShotLines());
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
  const Traces hhzFile = ReadTraces(survey.OutputPath(1));
  const Traces hh1File = ReadTraces(survey.OutputPath(2));
  EXPECT_EQ(hhzFile.format, 2);
  const std::vector<std::vector<std::int32_t>>& hhz = hhzFile.samples;
  const std::vector<std::vector<std::int32_t>>& hh1 = hh1File.samples;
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
  ExpectSegyioReads(data, survey.OutputPath(1), hhz, 2);
  // The text header names the channels, the rate and the encoding.
  {
    std::ifstream in(survey.OutputPath(1), std::ios::binary);
    std::vector<char> cards(3200);
    in.read(cards.data(), 3200);
    const std::string header(cards.begin(), cards.end());
    for (const std::string& text : std::vector<std::string>{
             "MINISEED XX.OBS01.00.HHZ XX.OBS01.00.HH1", "RATE 100 SAMPLES/S",
             std::string("ENCODING ") + (c.encoding == 11   ? "STEIM 2"
                                         : c.encoding == 10 ? "STEIM 1"
                                                            : "32-BIT INTEGERS")}) {
      std::vector<std::uint8_t> ebcdic(text.size());
      EncodeEbcdic(text, ebcdic);
      EXPECT_NE(header.find(std::string(ebcdic.begin(), ebcdic.end())), std::string::npos) << text;
    }
  }
  ExpectSegyioReads(data, survey.OutputPath(2), hh1, 2);
  // The log names the files, the gap and the overlap.
  const std::string log = ReadLog(survey);
  EXPECT_NE(log.find("MINISEED XX.OBS01.00.HHZ XX.OBS01.00.HH1"), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 1: gap of 1.500000 s in XX.OBS01.00.HH1"), std::string::npos) << log;
  EXPECT_NE(log.find("Shot 1: overlap of 0.300000 s in XX.OBS01.00.HH1"), std::string::npos) << log;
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

// Float data go out as IEEE floats (format 5), 32-bit ones bit for bit, 64-bit ones narrowed
// to the nearest 32-bit float with a note in the log.
// A standard run of `file` for one shot at 23:59:05 of day 4, a window of 0 to 10 s.
RunRequest OneShotStandardRequest(TestSurvey& survey, const std::string& file) {
  TestShot shot;
  shot.day = 4;
  shot.hour = 23;
  shot.minute = 59;
  shot.second = "5";
  survey.SetShots({shot});
  RunRequest request = survey.Request(survey.Settings(0.0f, 10.0f));
  request.recorderFiles = {file};
  request.dialect = SegyDialect::kStandard;
  return request;
}

TEST(MiniseedRun, FloatDataAsIeeeFloats) {
  for (const int encoding : {4, 5}) {
    TestSurvey survey;
    ScratchDir data;
    const std::string file = data.File("floats.mseed");
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
      values.push_back(std::sin(i * 0.01) * 1e3 + 1.0 / 3.0);
    }
    PackedRun run = PackRun("HDH", 0, values, encoding, 512);
    AppendWithLibmseed(file, run);
    RunRequest request = OneShotStandardRequest(survey, file);
    RecordingObserver observer;
    ASSERT_EQ(RunConversion(request, observer), RunOutcome::kFinished)
        << (observer.stops.empty() ? "" : observer.stops.front().message());
    const Traces out = ReadTraces(survey.OutputPath(1));
    EXPECT_EQ(out.format, 5);
    ASSERT_EQ(out.samples.size(), 1u);
    ASSERT_EQ(out.samples[0].size(), 1000u);
    for (std::size_t j = 0; j < 1000; ++j) {
      const float want = static_cast<float>(values[500 + j]);
      ASSERT_EQ(std::bit_cast<float>(out.samples[0][j]), want) << encoding << " sample " << j;
    }
    ExpectSegyioReads(data, survey.OutputPath(1), out.samples, 5);
    EXPECT_EQ(
        ReadLog(survey).find("64-bit float samples are written as 32-bit") != std::string::npos,
        encoding == 5);
  }
}

// Two files of one channel that sac2mseed converts, 3000 samples at 100 samples/s each: the
// first from 2024 day 4 23:59:00, the second from 23:59:`second`.`millisecond`. Sample i of
// part p is value(p, i).
struct Sac2mseedParts {
  int second = 30;
  int millisecond = 0;
  std::function<float(int, int)> value;
  int encoding = 11;
  int recordLength = 512;
};
std::vector<std::string> WriteSac2mseedParts(const ScratchDir& data, const Sac2mseedParts& parts) {
  std::vector<std::string> files;
  for (int part = 0; part < 2; ++part) {
    SacTrace trace;
    trace.year = 2024;
    trace.day = 4;
    trace.hour = 23;
    trace.minute = 59;
    trace.second = part == 0 ? 0 : parts.second;
    trace.millisecond = part == 0 ? 0 : parts.millisecond;
    for (int i = 0; i < 3000; ++i) {
      trace.values.push_back(parts.value(part, i));
    }
    const std::string sac = data.File(StringPrintf("part%d.sac", part));
    WriteSac(sac, trace);
    files.push_back(data.File(StringPrintf("part%d.mseed", part)));
    ConvertWithSac2mseed(data, sac, files.back(), parts.encoding, parts.recordLength);
  }
  return files;
}

// A standard run over `files` of one shot at day 4 23:59:`second`, window 0 to 10 s.
RunRequest OneShotRequest(TestSurvey& survey, const char* second, std::vector<std::string> files) {
  TestShot shot;
  shot.day = 4;
  shot.hour = 23;
  shot.minute = 59;
  shot.second = second;
  survey.SetShots({shot});
  RunRequest request = survey.Request(survey.Settings(0.0f, 10.0f));
  request.recorderFiles = std::move(files);
  request.dialect = SegyDialect::kStandard;
  return request;
}

// miniSEED from an outside writer: sac2mseed's Steim 2 and 32-bit integers, 512- and
// 4096-byte records, two files of one channel with a gap of 0.5 s between them.
TEST(MiniseedRun, Sac2mseedFilesGiveTheSamplesAtTheirTimes) {
  for (const auto& [encoding, recordLength] : {std::pair{11, 512}, std::pair{3, 4096}}) {
    TestSurvey survey;
    ScratchDir data;
    const auto value = [](int part, int i) {
      return static_cast<float>((part + 1) * 100000 + i * 7 - 9000);
    };
    const RunRequest request = OneShotRequest(
        survey, "25.004", WriteSac2mseedParts(data, {30, 500, value, encoding, recordLength}));
    RecordingObserver observer;
    ASSERT_EQ(RunConversion(request, observer), RunOutcome::kFinished)
        << (observer.stops.empty() ? "" : observer.stops.front().message());
    const Traces out = ReadTraces(survey.OutputPath(1));
    ASSERT_EQ(out.samples.size(), 1u);
    // Window from 25.00 s (nearest sample to 25.004): part 0 runs to 30.00 s, zeros to
    // 30.50 s, then part 1.
    for (std::size_t j = 0; j < 1000; ++j) {
      const int i = 2500 + static_cast<int>(j);
      const std::int32_t want = i < 3000   ? 100000 + i * 7 - 9000
                                : i < 3050 ? 0
                                           : 200000 + (i - 3050) * 7 - 9000;
      ASSERT_EQ(out.samples[0][j], want) << "record length " << recordLength << " sample " << j;
    }
    ExpectSegyioReads(data, survey.OutputPath(1), out.samples, 2);
  }
}

// The same samples as recorder files and as miniSEED (counts less 32768) give the same traces.
TEST(MiniseedRun, SameSamplesAsTheRecorderFiles) {
  TestSurvey survey;
  ScratchDir data;
  TestRecording recording;  // 05 Jan 96 12:00:00, 100 samples/s
  recording.frames = 3000;
  survey.AddRecording("OBS00001.001", recording);
  const std::vector<std::string> codes = {"HH1", "HH2", "HH3", "HH4"};
  std::vector<std::string> mseedFiles;
  const std::string file = data.File("XX.OBS01.00.D.1996.005");
  for (std::size_t c = 0; c < 4; ++c) {
    std::vector<double> values;
    for (std::size_t k = 0; k < recording.frames; ++k) {
      values.push_back(TestSample(recording.first, k, c) - 32768.0);
    }
    PackedRun run = PackRun(codes[c], 0, values, 11, 512);
    run.start_us = UtcMicros(1996, 5, 12, 0, 0, 0);
    AppendWithLibmseed(file, run);
  }
  TestShot early;
  early.second = "5.003";
  TestShot before;
  before.number = 2;
  before.hour = 11;
  before.minute = 59;
  before.second = "58";
  survey.SetShots({early, before});

  survey.placement = Placement::kExact;
  RunRequest raw = survey.Request(survey.Settings(0.0f, 10.0f));
  raw.dialect = SegyDialect::kStandard;
  RecordingObserver rawObserver;
  ASSERT_EQ(RunConversion(raw, rawObserver), RunOutcome::kFinished);
  std::vector<Traces> rawTraces;
  for (int c = 1; c <= 4; ++c) {
    rawTraces.push_back(ReadTraces(survey.OutputPath(c)));
  }
  RunRequest mseed = raw;
  mseed.recorderFiles = {file};
  RecordingObserver mseedObserver;
  ASSERT_EQ(RunConversion(mseed, mseedObserver), RunOutcome::kFinished)
      << (mseedObserver.stops.empty() ? "" : mseedObserver.stops.front().message());
  for (int c = 1; c <= 4; ++c) {
    const Traces ours = ReadTraces(survey.OutputPath(c));
    EXPECT_EQ(rawTraces[static_cast<std::size_t>(c - 1)].format, 3);
    EXPECT_EQ(ours.format, 2);
    EXPECT_EQ(ours.samples, rawTraces[static_cast<std::size_t>(c - 1)].samples) << "ch" << c;
  }
}

// A window whose start lies exactly half a sample between two takes the later one, as the cut
// rounds (RoundHalfAway), on recorder files and miniSEED alike: the shot table's second is
// kept exact, where single precision put 5.015 at 5.01499987 and the window a sample early.
TEST(MiniseedRun, AWindowStartingHalfASampleBetweenTwoTakesTheLaterOne) {
  TestSurvey survey;
  ScratchDir data;
  TestRecording recording;  // 05 Jan 96 12:00:00, 100 samples/s
  recording.frames = 3000;
  survey.AddRecording("OBS00001.001", recording);
  const std::string file = data.File("XX.OBS01.00.D.1996.005");
  std::vector<double> values;
  for (std::size_t k = 0; k < recording.frames; ++k) {
    values.push_back(TestSample(recording.first, k, 0) - 32768.0);
  }
  PackedRun run = PackRun("HH1", 0, values, 11, 512);
  run.start_us = UtcMicros(1996, 5, 12, 0, 0, 0);
  AppendWithLibmseed(file, run);
  struct Case {
    const char* second;
    float minTime;
    std::size_t first;  // the window's first sample
  };
  const Case cases[] = {
      {"5.015", 0.0f, 502},   // 501.5: single precision gave 501.499987, the earlier one
      {"5.025", 0.0f, 503},   // 502.5 (single precision 502.500010: the same either way)
      {"5.005", 0.0f, 501},   // 500.5 (500.500011)
      {"7.015", -2.0f, 502},  // a window starting before the shot
      {"5.0149", 0.0f, 501},  // just before the half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("second ") + c.second);
    TestShot shot;
    shot.second = c.second;
    survey.SetShots({shot});
    survey.placement = Placement::kExact;
    RunRequest raw = survey.Request(survey.Settings(c.minTime, c.minTime + 1.0f, 1));
    raw.dialect = SegyDialect::kStandard;
    RecordingObserver rawObserver;
    ASSERT_EQ(RunConversion(raw, rawObserver), RunOutcome::kFinished);
    const Traces rawTraces = ReadTraces(survey.OutputPath(1));
    RunRequest mseed = raw;
    mseed.recorderFiles = {file};
    RecordingObserver mseedObserver;
    ASSERT_EQ(RunConversion(mseed, mseedObserver), RunOutcome::kFinished)
        << (mseedObserver.stops.empty() ? "" : mseedObserver.stops.front().message());
    const Traces mseedTraces = ReadTraces(survey.OutputPath(1));
    ASSERT_EQ(rawTraces.samples.size(), 1u);
    ASSERT_EQ(mseedTraces.samples.size(), 1u);
    const auto want = static_cast<std::int32_t>(values[c.first]);
    EXPECT_EQ(rawTraces.samples[0].front(), want) << "recorder file";
    EXPECT_EQ(mseedTraces.samples[0].front(), want) << "miniSEED";
  }
}

// An SDS archive: the day files the shot table needs are found by station, channel, year and
// day; the traces are those of a run on the same files given by name.
TEST(MiniseedRun, SdsArchiveGivesTheSameTracesAsTheFiles) {
  TestSurvey survey;
  ScratchDir data;
  const std::string root = data.File("sds");
  const std::vector<std::string> files =
      WriteChannelDayFiles([&root](const std::string& channel, int day) {
        const std::filesystem::path folder =
            std::filesystem::path(root) / "2024" / "XX" / "OBS01" / (channel + ".D");
        std::filesystem::create_directories(folder);
        return (folder / StringPrintf("XX.OBS01.00.%s.D.2024.%03d", channel.c_str(), day)).string();
      });
  // Another year of the archive without these days, and another station; a later year with
  // other data on the first shot's day (5) alone, which the shots' days are not all in.
  std::filesystem::create_directories(std::filesystem::path(root) / "2023" / "XX" / "OBS01");
  const std::filesystem::path decoy =
      std::filesystem::path(root) / "2025" / "XX" / "OBS01" / "HHZ.D";
  std::filesystem::create_directories(decoy);
  AppendWithLibmseed((decoy / "XX.OBS01.00.HHZ.D.2025.005").string(),
                     PackRun("HHZ", 6000, Values(0, 6000, 12000, -1), 11, 512));
  std::filesystem::create_directories(std::filesystem::path(root) / "2024" / "XX" / "OBS02");
  const RunRequest byName = ShotsRequest(survey, ShotLines(), files);
  RecordingObserver observer;
  ASSERT_EQ(RunConversion(byName, observer), RunOutcome::kFinished);
  const Traces hh1ByName = ReadTraces(survey.OutputPath(1));
  const Traces hhzByName = ReadTraces(survey.OutputPath(2));
  ASSERT_EQ(hhzByName.samples.size(), 3u);

  RunRequest archive = byName;
  archive.recorderFiles.clear();
  archive.miniseed.sdsRoot = root;
  archive.miniseed.station = "XX.OBS01.00";
  RecordingObserver archiveObserver;
  ASSERT_EQ(RunConversion(archive, archiveObserver), RunOutcome::kFinished)
      << (archiveObserver.stops.empty() ? "" : archiveObserver.stops.front().message());
  EXPECT_EQ(ReadTraces(survey.OutputPath(1)).samples, hh1ByName.samples);
  EXPECT_EQ(ReadTraces(survey.OutputPath(2)).samples, hhzByName.samples);
  EXPECT_NE(ReadLog(survey).find("4 day files of XX.OBS01.00 taken from the SDS archive"),
            std::string::npos)
      << ReadLog(survey);

  // Another year holding as many shot days: the latest is taken, and the log says so.
  for (const std::string& file : files) {
    std::string copy = file.substr(root.size());  // /2024/XX/.../XX.OBS01.00.HHZ.D.2024.004
    for (std::size_t at = copy.find("2024"); at != std::string::npos; at = copy.find("2024")) {
      copy.replace(at, 4, "2022");
    }
    copy = root + copy;
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    std::filesystem::copy_file(file, copy);
  }
  RecordingObserver twoYears;
  ASSERT_EQ(RunConversion(archive, twoYears), RunOutcome::kFinished);
  EXPECT_EQ(ReadTraces(survey.OutputPath(2)).samples, hhzByName.samples);
  EXPECT_NE(ReadLog(survey).find("holds day files of as many shot days in the years 2024, 2022; "
                                 "the shot table gives no year, so 2024 is taken, the latest"),
            std::string::npos)
      << ReadLog(survey);

  archive.miniseed.station.clear();
  RecordingObserver noStation;
  EXPECT_EQ(RunConversion(archive, noStation), RunOutcome::kStopped);
  ASSERT_EQ(noStation.stops.size(), 1u);
  EXPECT_NE(noStation.stops.front().message().find("choose it as NET.STA.LOC"), std::string::npos);
}

// Regression: day files that begin with a noise record (filler some writers leave before
// the first data record) were taken for something else, and the run refused them. They
// give the traces the same files give without it.
TEST(MiniseedRun, DayFilesBeginningWithANoiseRecordGiveTheSameTraces) {
  TestSurvey survey;
  ScratchDir data;
  const std::vector<std::string> files = WriteDayFiles(data, 11, 512);
  const RunRequest plain = ShotsRequest(survey, ShotLines(), files);
  RecordingObserver observer;
  ASSERT_EQ(RunConversion(plain, observer), RunOutcome::kFinished);
  const Traces hh1 = ReadTraces(survey.OutputPath(1));
  const Traces hhz = ReadTraces(survey.OutputPath(2));
  ASSERT_EQ(hhz.samples.size(), 3u);

  std::vector<std::string> noisy;
  for (const std::string& file : files) {
    noisy.push_back(file + ".noisy");
    std::vector<std::uint8_t> bytes(512, ' ');
    const std::string sequence = "000000";
    std::copy(sequence.begin(), sequence.end(), bytes.begin());
    const std::vector<std::uint8_t> records = ReadBytes(file);
    bytes.insert(bytes.end(), records.begin(), records.end());
    WriteBytes(noisy.back(), bytes);
  }
  RunRequest request = plain;
  request.recorderFiles = noisy;
  RecordingObserver noisyObserver;
  ASSERT_EQ(RunConversion(request, noisyObserver), RunOutcome::kFinished)
      << (noisyObserver.stops.empty() ? "" : noisyObserver.stops.front().message());
  EXPECT_EQ(ReadTraces(survey.OutputPath(1)).samples, hh1.samples);
  EXPECT_EQ(ReadTraces(survey.OutputPath(2)).samples, hhz.samples);
}

// What the run refuses, each with a message that says what and why.
TEST(MiniseedRunRefuses, WhatItCannotWriteRight) {
  TestSurvey survey;
  ScratchDir data;
  const std::vector<std::string> files = WriteDayFiles(data, 11, 512);
  const std::string other = WriteSecondStationDayFile(data);
  const std::string fast = data.File("fast.mseed");
  AppendWithLibmseed(fast, PackRun("HHZ", 0, Values(0, 0, 1000), 11, 512));
  AppendWithLibmseed(fast, [] {
    PackedRun run = PackRun("HHZ", 2000, Values(0, 0, 1000), 11, 512);
    run.rate = 200.0;
    return run;
  }());
  const std::string mixed = data.File("mixed.mseed");
  AppendWithLibmseed(mixed, PackRun("HHZ", 0, Values(0, 0, 1000), 11, 512));
  AppendWithLibmseed(mixed, [] {
    PackedRun run = PackRun("HH1", 0, Values(1, 0, 1000), 11, 512);
    run.rate = 50.0;
    return run;
  }());
  const std::string text = data.File("notes.txt");
  std::ofstream(text) << "not a recording at all, but long enough to be read as one header\n";
  const std::string cut = data.File("cut.mseed");
  {
    std::ifstream in(files[0], std::ios::binary);
    std::vector<char> bytes(1000);
    in.read(bytes.data(), 1000);
    std::ofstream(cut, std::ios::binary).write(bytes.data(), 1000);
  }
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
      {"several stations",
       {files[0], other},
       SegyDialect::kStandard,
       {},
       "several stations (XX.OBS01.00, XX.OBS02.00)"},
      {"unknown channel",
       files,
       SegyDialect::kStandard,
       {"", {"HHZ", "HDH"}, ""},
       "Channel HDH of station XX.OBS01.00 is not in the miniSEED files, which hold HH1, HHZ"},
      {"rate change",
       {fast},
       SegyDialect::kStandard,
       {},
       "The sample rate changes within a channel: XX.OBS01.00.HHZ at 200 samples per second"},
      {"other file",
       {files[0], text},
       SegyDialect::kStandard,
       {},
       "File " + text + " is not miniSEED"},
      {"record cut short",
       {cut},
       SegyDialect::kStandard,
       {},
       cut + ": the miniSEED record at byte 512"},
      {"unknown station",
       files,
       SegyDialect::kStandard,
       {"XX.OBS09.00", {}, ""},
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
  for (const std::string& line : std::vector<std::string>{
           "miniSEED files: 1\n  " + file + "\n  MINISEED XX.OBS01.00.HHZ\n  RATE 100 SAMPLES/S\n",
           std::string("  placed exactly"), std::string("4-byte integers (format 2)")}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  ASSERT_TRUE(corrected.samplesPerTrace);
  EXPECT_EQ(*corrected.samplesPerTrace, 1000);
}

// However early the run would stop, --check tells the miniSEED inputs as they are: the files,
// what the recording holds once they are read, exact placement and the samples a miniSEED
// run writes; never the recorder files' wording.
TEST(MiniseedCheck, DescribesTheMiniseedInputsHoweverEarlyTheRunWouldStop) {
  TestSurvey survey;
  ScratchDir data;
  const std::vector<std::string> files = WriteDayFiles(data, 11, 512);
  const std::string other = WriteSecondStationDayFile(data);
  const std::string text = data.File("notes.txt");
  std::ofstream(text) << "not a recording at all, but long enough to be read as one header\n";
  const std::string narrowSyncs = survey.File("narrow-syncs.txt");
  std::ofstream(narrowSyncs) << "reference instrument\n"
                             << "2024-01-05T00:00:00.000Z 2024-01-05T00:00:00.100Z\n"
                             << "2024-01-05T00:00:30.000Z 2024-01-05T00:00:30.100Z\n";
  survey.SetShots(ShotLines());

  const std::string description =
      "  MINISEED XX.OBS01.00.HH1 XX.OBS01.00.HHZ\n  RATE 100 SAMPLES/S\n";
  const std::string integers = "samples as 4-byte integers (format 2), values as recorded";
  const std::string eitherRule =
      "samples as 4-byte integers (format 2) for integer data, IEEE floats (format 5) for float "
      "data, values as recorded";
  struct Case {
    const char* name;
    std::function<void(RunRequest&)> change;
    std::string stop;                       // in the stop message
    std::vector<std::string> listed;        // the files the report names, in order
    std::vector<std::string> alsoInReport;  // the recording's description, the samples
  };
  const std::vector<Case> cases = {
      {"output folder missing",
       [&](RunRequest& r) { r.settings.outputPath = data.File("no-such-folder/line"); },
       "Can not open a temporaty file",  // the run's own words, typo included
       files,
       {description, integers}},
      {"window too long for standard SEG-Y",
       [](RunRequest& r) { r.settings.maxTime = 400.0f; },
       "32767",
       files,
       {description, integers}},
      {"clock synchronisations missing",
       [&](RunRequest& r) { r.clockSyncsPath = survey.File("no-syncs.txt"); },
       "no-syncs.txt",
       files,
       {description, integers}},
      {"shots outside the synchronisations",
       [&](RunRequest& r) { r.clockSyncsPath = narrowSyncs; },
       "synchronisations",
       files,
       {description, integers}},
      {"native dialect",
       [](RunRequest& r) { r.dialect = SegyDialect::kNative; },
       "written only as standard SEG-Y",
       files,
       {}},
      {"several stations",
       [&](RunRequest& r) {
         r.recorderFiles = {files[0], other};
       },
       "several stations",
       {files[0], other},
       {eitherRule}},
      {"a file that is not miniSEED",
       [&](RunRequest& r) {
         r.recorderFiles = {files[0], text};
       },
       "is not miniSEED",
       {files[0], text},
       {eitherRule}},
      {"archive without a station",
       [&](RunRequest& r) {
         r.recorderFiles.clear();
         r.miniseed.sdsRoot = data.path().string();
       },
       "choose it as NET.STA.LOC",
       {},
       {eitherRule}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunRequest request = survey.Request(survey.Settings(-2.0f, 25.0f));
    request.recorderFiles = files;
    request.dialect = SegyDialect::kStandard;
    c.change(request);
    const PreflightFindings check = RunPreflight(request);
    ASSERT_TRUE(check.stopMessage);
    EXPECT_NE(check.stopMessage->find(c.stop), std::string::npos) << *check.stopMessage;
    EXPECT_EQ(check.recorderFiles, c.listed);
    const std::string report = FormatPreflightReport(check);
    std::string named = StringPrintf("miniSEED files: %zu\n", c.listed.size());
    for (const std::string& file : c.listed) {
      named += "  " + file + "\n";
    }
    EXPECT_EQ(report.rfind(named, 0), 0u) << report;
    std::vector<std::string> expected = c.alsoInReport;
    expected.push_back("  placed exactly: every recorded sample at its own time\n");
    for (const std::string& line : expected) {
      EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    for (const char* recorderWording :
         {"Recorder files", "not read)", "native placement", "count - 32768",
          "Files whose date is not recognised", "Sample rate changes"}) {
      EXPECT_EQ(report.find(recorderWording), std::string::npos) << recorderWording << "\n"
                                                                 << report;
    }
    if (request.dialect == SegyDialect::kNative) {
      EXPECT_EQ(report.find("written as"), std::string::npos) << report;
    }
  }
}

// What a shot's check and its cut count: its gap fill and overlap, whether it continued and
// whether it is padded after the data.
struct JoinCount {
  int shot;
  bool continued;
  std::int64_t gapZeros;
  std::int64_t overlapSamples;
  bool padded = false;
  bool operator==(const JoinCount&) const = default;
};
std::ostream& operator<<(std::ostream& out, const JoinCount& c) {
  return out << "shot " << c.shot << " continued " << c.continued << " gap " << c.gapZeros
             << " overlap " << c.overlapSamples << " padded " << c.padded;
}
JoinCount JoinCountOf(const ShotFindings& f) {
  return {f.shot.shotNumber, f.continued, f.gapZeros, f.overlapSamples, f.padded};
}

class ShotCounts : public RecordingObserver {
 public:
  void ShotCut(const ShotFindings& shot) override { shots.push_back(JoinCountOf(shot)); }
  void Found(const RunFindings& found) override { findings = found; }
  std::vector<JoinCount> shots;
  std::optional<RunFindings> findings;
};

// The check of `request` counts `expected` for its shots, lists them under `lines` and counts
// `overGap` windows over a gap; the run counts the same as it cuts.
void ExpectJoinsCounted(const RunRequest& request, const std::vector<JoinCount>& expected,
                        const std::vector<std::string>& lines, std::int64_t overGap) {
  const PreflightFindings check = RunPreflight(request);
  ASSERT_FALSE(check.stopMessage) << *check.stopMessage;
  std::vector<JoinCount> checked;
  for (const ShotForecast& forecast : check.shots) {
    checked.push_back(JoinCountOf(forecast));
  }
  EXPECT_EQ(checked, expected);
  EXPECT_EQ(check.reported.shotsOverGap, overGap);
  const std::string report = FormatPreflightReport(check);
  for (const std::string& line : lines) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  ShotCounts run;
  ASSERT_EQ(RunConversion(request, run), RunOutcome::kFinished)
      << (run.stops.empty() ? "" : run.stops.front().message());
  EXPECT_EQ(run.shots, expected);
  ASSERT_TRUE(run.findings);
  EXPECT_EQ(run.findings->shotsOverGap, overGap);
}

// --check counts the gaps and overlaps between records inside each shot's window, as the run
// does, in the channel that has most of them, and the windows padded after the data's end:
// libmseed's day files (HH1 has a gap of 150 samples and an overlap of 30 where HHZ has
// neither), a file a channel and day, and sac2mseed's files of one channel.
TEST(MiniseedCheck, CountsTheGapsAndOverlapsInsideEachWindow) {
  {
    SCOPED_TRACE("libmseed's day files");
    TestSurvey survey;
    ScratchDir data;
    std::vector<TestShot> shots = ShotLines();
    TestShot late;  // 110 s: its window runs past the data's end at 120 s
    late.number = 4;
    late.day = 5;
    late.hour = 0;
    late.minute = 0;
    late.second = "50";
    shots.push_back(late);
    const RunRequest request = ShotsRequest(survey, shots, WriteDayFiles(data, 11, 512));
    // Shot 1 (68.00 s to 95.00 s) holds the gap and the overlap, shot 2 (56.50 s on) the gap
    // and the day files' boundary, shot 3 starts before the data.
    ExpectJoinsCounted(
        request, {{1, true, 150, 30}, {2, true, 150, 0}, {3, false, 0, 0}, {4, false, 0, 0, true}},
        {"  continued across records with 150 fill samples (1): 2\n",
         "  continued across records with 150 fill samples, overlapping by 30 samples (1): 1\n",
         "  with leading zeros (1): 3\n", "  padded after the last file (1): 4\n"},
        2);
  }
  {
    // One file a channel and day, as in an SDS archive: the other channel's file of the same
    // day is no continuation; the next day's is.
    SCOPED_TRACE("a file a channel and day");
    TestSurvey survey;
    ScratchDir data;
    const RunRequest request = ShotsRequest(
        survey, ShotLines(), WriteChannelDayFiles([&data](const std::string& channel, int day) {
          return data.File(StringPrintf("XX.OBS01.00.%s.D.2024.%03d", channel.c_str(), day));
        }));
    ExpectJoinsCounted(
        request, {{1, false, 0, 0}, {2, true, 0, 0}, {3, false, 0, 0}},
        {"  from one file (1): 1\n", "  continued into the next file with no fill (1): 2\n"}, 0);
  }
  // sac2mseed's files of one channel, the second starting 0.5 s after the first ends or
  // 0.3 s before; the window runs from 25.00 s to 35.00 s.
  struct Case {
    const char* name;
    int second;
    int millisecond;
    JoinCount expected;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"gap",
       30,
       500,
       {1, true, 50, 0},
       "  continued across records with 50 fill samples (1): 1\n"},
      {"overlap",
       29,
       700,
       {1, true, 0, 30},
       "  continued across records overlapping by 30 samples (1): 1\n"},
      {"touching", 30, 0, {1, true, 0, 0}, "  continued into the next file with no fill (1): 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    ScratchDir data;
    const auto value = [](int part, int) { return static_cast<float>(part + 1); };
    const RunRequest request =
        OneShotRequest(survey, "25", WriteSac2mseedParts(data, {c.second, c.millisecond, value}));
    ExpectJoinsCounted(request, {c.expected}, {c.line}, c.expected.gapZeros > 0 ? 1 : 0);
  }
}

// Regression: with an SDS archive, a shot table given as a pipe (`--shot-table <(sort ...)`)
// was refused, as the shots' days are read before the run reads the table. Its bytes are now
// read once and both read the same: obscut-batch writes the traces it writes from the file.
TEST(MiniseedRun, SdsArchiveTakesAShotTableFromAPipe) {
  TestSurvey survey;
  ScratchDir data;
  const std::string root = data.File("sds");
  WriteChannelDayFiles([&root](const std::string& channel, int day) {
    const std::filesystem::path folder =
        std::filesystem::path(root) / "2024" / "XX" / "OBS01" / (channel + ".D");
    std::filesystem::create_directories(folder);
    return (folder / StringPrintf("XX.OBS01.00.%s.D.2024.%03d", channel.c_str(), day)).string();
  });
  survey.SetShots(ShotLines());
  const auto batch = [&](const std::string& table) {
    ProcessRequest request;
    request.program = OBSCUT_BATCH_PATH;
    request.arguments = {"--shot-table",  table,     "--output",   survey.File("line.sgy"),
                         "--min-time",    "-2",      "--max-time", "25",
                         "--sds",         root,      "--station",  "XX.OBS01.00",
                         "--segy-format", "standard"};
    request.folder = data.path();
    const ProcessResult result = RunProcess(request);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return std::vector<Traces>{ReadTraces(survey.OutputPath(1)), ReadTraces(survey.OutputPath(2))};
  };
  const std::vector<Traces> fromFile = batch(survey.File("shots.txt"));
  ASSERT_EQ(fromFile[1].samples.size(), 3u);
  std::filesystem::remove(survey.OutputPath(1));
  std::filesystem::remove(survey.OutputPath(2));

  const std::string fifo = data.File("shots.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ifstream in(survey.File("shots.txt"), std::ios::binary);
  const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Traces> fromPipe;
  {
    const FifoWriter writer(fifo, table);
    fromPipe = batch(fifo);
  }
  ASSERT_EQ(fromPipe.size(), 2u);
  EXPECT_EQ(fromPipe[0].samples, fromFile[0].samples);
  EXPECT_EQ(fromPipe[1].samples, fromFile[1].samples);
}

// Day files of an SDS archive that the shots need but that cannot be read are named in the
// log, the check and the run's findings, and the windows' missing samples counted: a day file
// that is missing, a link to nothing, a FIFO. A missing file of a day either side of the
// shots' days is no fault.
TEST(MiniseedRun, SdsDayFilesTheShotsNeedAreNamedWhenUnreadable) {
  TestSurvey survey;
  ScratchDir data;
  const std::string root = data.File("sds");
  std::map<std::string, std::string> paths;  // by "CHA.DOY"
  WriteChannelDayFiles([&](const std::string& channel, int day) {
    const std::filesystem::path folder =
        std::filesystem::path(root) / "2024" / "XX" / "OBS01" / (channel + ".D");
    std::filesystem::create_directories(folder);
    const std::string path =
        (folder / StringPrintf("XX.OBS01.00.%s.D.2024.%03d", channel.c_str(), day)).string();
    paths[channel + "." + std::to_string(day)] = path;
    return path;
  });
  // HH1's day 4 is missing, HHZ's day 5 a FIFO, HH1's day 6 (after the shots' days) a link
  // to nothing.
  const std::string hh1Day6 = std::filesystem::path(paths["HH1.5"]).replace_extension("006");
  std::filesystem::create_symlink(data.File("gone"), hh1Day6);
  std::filesystem::remove(paths["HHZ.5"]);
  ASSERT_EQ(mkfifo(paths["HHZ.5"].c_str(), 0600), 0);
  std::filesystem::remove(paths["HH1.4"]);
  RunRequest request = ShotsRequest(survey, ShotLines(), {});
  request.miniseed.sdsRoot = root;
  request.miniseed.station = "XX.OBS01.00";
  request.miniseed.channels = {"HHZ", "HH1"};

  const std::string note =
      "3 day files of XX.OBS01.00 that the shots need cannot be read, so their windows lack "
      "that data: " +
      paths["HH1.4"] + " (missing), " + paths["HHZ.5"] + " (a FIFO, not a file), " + hh1Day6 +
      " (a link to nothing)";
  const PreflightFindings check = RunPreflight(request);
  ASSERT_FALSE(check.stopMessage) << *check.stopMessage;
  EXPECT_NE(FormatPreflightReport(check).find("  warning: " + note + "\n"), std::string::npos)
      << FormatPreflightReport(check);
  ShotCounts run;
  ASSERT_EQ(RunConversion(request, run), RunOutcome::kFinished)
      << (run.stops.empty() ? "" : run.stops.front().message());
  ASSERT_TRUE(run.findings);
  EXPECT_NE(std::find(run.findings->notes.begin(), run.findings->notes.end(), note),
            run.findings->notes.end());
  EXPECT_NE(ReadLog(survey).find(note), std::string::npos) << ReadLog(survey);
  // What the windows lack for it is counted: HH1 before midnight, HHZ after.
  for (const char* channel : {"XX.OBS01.00.HH1: ", "XX.OBS01.00.HHZ: "}) {
    EXPECT_TRUE(std::any_of(run.findings->notes.begin(), run.findings->notes.end(),
                            [&](const std::string& n) { return n.starts_with(channel); }))
        << channel;
  }
}

// A record whose samples disagree with its header is named, with the file and byte offset,
// in the log and the run's findings: its frames hold more samples than its header gives, or
// its last sample fails the Steim check.
TEST(MiniseedRun, RecordsThatDisagreeWithTheirHeadersAreNamed) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    const char* text;
  };
  const Case cases[] = {
      {"sample count lies",
       [](auto& b) {
         StoreBE16(b, 512 + 30, static_cast<std::uint16_t>(LoadBE16(b, 512 + 30) - 3));
       },
       ": the miniSEED record at byte 512: its frames hold "},
      {"check value lies",
       [](auto& b) { StoreBE32(b, 512 + 64 + 8, LoadBE32(b, 512 + 64 + 8) ^ 0x100u); },
       ": the miniSEED record at byte 512: the last of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    ScratchDir data;
    std::vector<std::uint8_t> bytes =
        PackWithLibmseed(PackRun("HHZ", 0, Values(0, 0, 3000), 11, 512));
    c.spoil(bytes);
    const std::string path = data.File("XX.OBS01.00.HHZ.D.2024.004");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ShotCounts run;
    ASSERT_EQ(RunConversion(OneShotRequest(survey, "0", {path}), run), RunOutcome::kFinished)
        << (run.stops.empty() ? "" : run.stops.front().message());
    const std::string warning = path + c.text;
    const std::string log = ReadLog(survey);
    EXPECT_NE(log.find("\n  Warning: " + warning), std::string::npos) << log;
    ASSERT_TRUE(run.findings);
    EXPECT_TRUE(std::any_of(run.findings->notes.begin(), run.findings->notes.end(),
                            [&](const std::string& n) { return n.starts_with(warning); }))
        << (run.findings->notes.empty() ? "" : run.findings->notes.front());
  }
}

// Missing data is counted for every channel of every window, where it lies, and told in the
// log, the check and the run's findings: HH1 has its first 30 s only, with a 2 s gap at 10 s;
// HHZ has two minutes. Windows run from -2 to 25 s after shots at 1, 20, 60, 80 and 100 s.
TEST(MiniseedMissingData, EachChannelsMissingSamplesAreCountedAndTold) {
  TestSurvey survey;
  ScratchDir data;
  const std::string path = data.File("XX.OBS01.00.D.2024.004");
  AppendWithLibmseed(path, PackRun("HHZ", 0, Values(0, 0, kSamples), 11, 512));
  AppendWithLibmseed(path, PackRun("HH1", 0, Values(1, 0, 1000), 11, 512));
  AppendWithLibmseed(path, PackRun("HH1", 1200, Values(1, 1200, 3000), 11, 512));
  std::vector<TestShot> shots;
  for (const int seconds : {1, 20, 60, 80, 100}) {
    TestShot shot;
    shot.number = static_cast<int>(shots.size()) + 1;
    shot.day = seconds < 60 ? 4 : 5;
    shot.hour = seconds < 60 ? 23 : 0;
    shot.minute = seconds < 60 ? 59 : 0;
    shot.second = std::to_string(seconds % 60);
    shots.push_back(shot);
  }
  const RunRequest request = ShotsRequest(survey, shots, {path});

  // Per shot: HH1's and HHZ's missing samples (leading, inside, trailing); n is the trace's
  // length, 2700 samples.
  constexpr std::int64_t n = 2700;
  struct Expected {
    MissingSamples hh1, hhz;
  };
  const Expected expected[] = {
      {{100, 200, 0}, {100, 0, 0}},   // starts 1 s before the data; HH1's gap
      {{0, 0, n - 1200}, {0, 0, 0}},  // HH1 ends 12 s into the window
      {{n, 0, 0}, {0, 0, 0}},         // HH1 has no data
      {{n, 0, 0}, {0, 0, 0}},         //
      {{n, 0, 0}, {0, 0, n - 2200}},  // HHZ ends 22 s into the window
  };
  const auto expectCounts = [&](const std::vector<ShotFindings>& found) {
    ASSERT_EQ(found.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(found[i].windowSamples, n);
      for (const auto& [channel, want] : {std::pair{0u, expected[i].hh1}, {1u, expected[i].hhz}}) {
        const MissingSamples got = found[i].MissingIn(channel);
        EXPECT_EQ(got.leading, want.leading) << channel;
        EXPECT_EQ(got.inside, want.inside) << channel;
        EXPECT_EQ(got.trailing, want.trailing) << channel;
      }
    }
  };
  const std::string warning =
      "XX.OBS01.00.HH1 has no data in 3 of 5 windows (shots 3-5): its traces there are all zeros";

  const PreflightFindings check = RunPreflight(request);
  ASSERT_FALSE(check.stopMessage) << *check.stopMessage;
  expectCounts(check.shots);
  EXPECT_NE(std::find(check.warnings.begin(), check.warnings.end(), warning), check.warnings.end());
  const std::string report = FormatPreflightReport(check);
  EXPECT_NE(report.find("  warning: " + warning + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find(StringPrintf("  XX.OBS01.00.HH1: %lld samples without data, written as "
                                     "zeros (%lld leading, 200 inside, %lld trailing), in 5 "
                                     "windows (1-5)",
                                     static_cast<long long>(100 + 200 + n - 1200 + 3 * n),
                                     static_cast<long long>(100 + 3 * n),
                                     static_cast<long long>(n - 1200))),
            std::string::npos)
      << report;

  class Shots : public RecordingObserver {
   public:
    void ShotCut(const ShotFindings& shot) override { cut.push_back(shot); }
    void Found(const RunFindings& found) override { findings = found; }
    std::vector<ShotFindings> cut;
    std::optional<RunFindings> findings;
  } run;
  ASSERT_EQ(RunConversion(request, run), RunOutcome::kFinished)
      << (run.stops.empty() ? "" : run.stops.front().message());
  expectCounts(run.cut);
  ASSERT_TRUE(run.findings);
  EXPECT_EQ(run.findings->notes.front(), warning);
  ASSERT_EQ(run.findings->missingData.size(), 2u);
  EXPECT_EQ(run.findings->missingData[0].channel, "XX.OBS01.00.HH1");
  EXPECT_EQ(run.findings->missingData[0].windows, 5);
  EXPECT_EQ(run.findings->missingData[0].emptyWindows, 3);
  EXPECT_EQ(run.findings->missingData[0].warning, warning);
  EXPECT_EQ(run.findings->missingData[1].warning, "");
  // obscut-batch says it on the terminal too.
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  BatchObserver(stdout, err, false, false).Found(*run.findings);
  std::rewind(err);
  char said[512] = {};
  const std::size_t length = std::fread(said, 1, sizeof said - 1, err);
  std::fclose(err);
  EXPECT_EQ(std::string(said, length), "warning: " + warning + "\n");
  EXPECT_EQ(run.findings->missingData[1].channel, "XX.OBS01.00.HHZ");
  EXPECT_EQ(run.findings->missingData[1].samples.Total(), 100 + n - 2200);
  const std::string log = ReadLog(survey);
  for (const std::string& line :
       {std::string("\n  Shot 1: XX.OBS01.00.HH1 has no data for 300 of 2700 samples (100 "
                    "leading, 200 inside, 0 trailing), written as zeros"),
        std::string("\n  Shot 1: XX.OBS01.00.HHZ has no data for 100 of 2700 samples (100 "
                    "leading, 0 inside, 0 trailing), written as zeros"),
        std::string("\n  Shot 3: XX.OBS01.00.HH1 has no data for 2700 of 2700 samples (2700 "
                    "leading, 0 inside, 0 trailing), written as zeros")}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(log.find("Shot 4: XX.OBS01.00.HHZ"), std::string::npos) << log;
  // The traces: HH1's zeros where it has no data, HHZ's samples where it has.
  const Traces hh1 = ReadTraces(survey.OutputPath(1));
  ASSERT_EQ(hh1.samples.size(), 5u);
  EXPECT_EQ(hh1.samples[2], std::vector<std::int32_t>(n, 0));
}

// obscut-batch's miniSEED options.
TEST(MiniseedBatchOptions, ChannelsStationAndArchive) {
  const std::vector<std::string_view> good = {
      "--shot-table", "t",         "--output",  "o",     "--channels",
      "HDH,HH1,HHZ",  "--station", "XX.OBS01.", "--sds", "root"};
  const BatchArguments parsed = ParseBatchArguments(good);
  ASSERT_EQ(parsed.action, cli::Action::kRun) << parsed.problem;
  EXPECT_EQ(parsed.request.miniseed.channels, (std::vector<std::string>{"HDH", "HH1", "HHZ"}));
  EXPECT_EQ(parsed.request.miniseed.station, "XX.OBS01.");
  EXPECT_EQ(parsed.request.miniseed.sdsRoot, "root");
  for (const char* wrong : {"HHZ,,HH1", "HHZZ", ""}) {
    const std::vector<std::string_view> bad = {"--shot-table", "t",  "--output", "o",
                                               "--channels",   wrong};
    const BatchArguments refused = ParseBatchArguments(bad);
    EXPECT_EQ(refused.action, cli::Action::kUsageError) << wrong;
    EXPECT_NE(refused.problem.find("--channels"), std::string::npos) << refused.problem;
  }
}

// A long-period channel (1 sample/s) does not fit a standard file's 16-bit interval, and
// miniSEED is written standard only: the run is refused with advice that works, namely
// converting the station's faster channel, chosen with the channels option. The slow channel's
// records come first in the file: the rate checked is the chosen channels', not the first
// record's.
TEST(MiniseedRun, ChannelTooSlowForStandardSegyIsRefusedWithAdviceThatWorks) {
  TestSurvey survey;
  ScratchDir data;
  const std::string file = data.File("XX.OBS01.00.D.2024.004");
  PackedRun slow = PackRun("LHZ", 0, Values(0, 0, 120), 11, 512);
  slow.rate = 1.0;
  AppendWithLibmseed(file, slow);
  AppendWithLibmseed(file, PackRun("HHZ", 0, Values(0, 0, 12000), 11, 512));
  RunRequest request = OneShotStandardRequest(survey, file);
  request.miniseed.channels = {"LHZ"};
  RecordingObserver refused;
  ASSERT_EQ(RunConversion(request, refused), RunOutcome::kStopped);
  ASSERT_EQ(refused.stops.size(), 1u);
  EXPECT_EQ(refused.stops.front().message(),
            "A sample interval of 1000000 microseconds (1 samples/s) does not fit a standard "
            "SEG-Y file (1 to 32767): miniSEED is written as standard SEG-Y only, so convert "
            "channels recorded at 31 samples/s or more (choose them with --channels, or channels "
            "in the survey file's station)");
  EXPECT_FALSE(std::filesystem::exists(survey.OutputPath(1)));

  request.miniseed.channels = {"HHZ"};
  RecordingObserver converted;
  ASSERT_EQ(RunConversion(request, converted), RunOutcome::kFinished)
      << (converted.stops.empty() ? "" : converted.stops.front().message());
  EXPECT_EQ(ReadTraces(survey.OutputPath(1)).samples.size(), 1u);
}

}  // namespace
}  // namespace obscut::testing
