// obscut-to-mseed on recorder files made by obscut-synth: every miniSEED sample, as libmseed
// itself unpacks it, is the recorder's count minus 32768 at the same time, over file
// boundaries, a recording gap and midnight, in both layouts and every encoding offered.
#include <gtest/gtest.h>
#include <libmseed.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "recording/raw/raw_recording.h"
#include "recording/raw/recorder_catalog.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunProcess;
using testing::ScratchDir;

constexpr int kRate = 50;

testing::ProcessResult RunProgram(const std::string& program, std::vector<std::string> arguments,
                                  const fs::path& folder) {
  testing::ProcessRequest request;
  request.program = program;
  request.arguments = std::move(arguments);
  request.folder = folder;
  return RunProcess(request);
}
// 1 000 000 / 50 gives 20 000 µs between samples. Every expected and every read sample time is a
// start plus a multiple of this, so both sides stay on the same grid.
constexpr std::int64_t kPeriodMicros = 1'000'000 / kRate;

// What libmseed reads from a day file: every sample at its time, and the records' facts.
struct DayFileContent {
  std::map<std::int64_t, std::int32_t> samples;  // by time in microseconds
  std::vector<int> recordLengths;
  std::vector<int> encodings;
  std::vector<std::string> sources;
};

// Walks the file record by record. msr_parse, with unpacking asked for, reads the record at the
// current offset, and each sample is keyed at the record's start plus its index times the period.
// The offset then advances by the record's own length. A record that cannot be parsed stops the
// walk with a failure, since where the next one starts is then unknown.
DayFileContent ReadWithLibmseed(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadBytes(path);
  DayFileContent content;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    MSRecord* msr = nullptr;
    const int status = msr_parse(reinterpret_cast<char*>(bytes.data() + offset),
                                 static_cast<int>(bytes.size() - offset), &msr, -1, 1, 0);
    // The samples are read below as 32-bit integers, so any other sample type counts as unreadable
    // rather than being reinterpreted.
    if (status != MS_NOERROR || msr == nullptr || msr->sampletype != 'i') {
      ADD_FAILURE() << "libmseed cannot read the record at byte " << offset << " of " << path;
      msr_free(&msr);
      break;
    }
    const auto* values = static_cast<const std::int32_t*>(msr->datasamples);
    for (std::int64_t i = 0; i < msr->numsamples; ++i) {
      const std::int64_t at = msr->starttime + i * kPeriodMicros;
      // A time already present means two records overlap, which would otherwise hide a duplicated
      // or shifted record.
      EXPECT_TRUE(content.samples.emplace(at, values[i]).second) << "a second sample at " << at;
    }
    content.recordLengths.push_back(msr->reclen);
    content.encodings.push_back(msr->encoding);
    content.sources.push_back(std::string(msr->network) + "." + msr->station + "." + msr->location +
                              "." + msr->channel);
    offset += static_cast<std::size_t>(msr->reclen);
    msr_free(&msr);
  }
  return content;
}

// Every recorder sample minus 32768, channel by channel, by its time.
std::vector<std::map<std::int64_t, std::int32_t>> RecorderSamples(
    const std::vector<std::string>& files) {
  RecorderCatalog catalog;
  for (const std::string& path : files) {
    std::optional<RecorderFile> file = RecorderFile::ReadRecorderHeader(path);
    EXPECT_TRUE(file.has_value()) << path;
    catalog.push_back(CatalogueRecorder(*file));
  }
  RawRecording recording(catalog, 0.0f, 1.0f);
  std::vector<std::map<std::int64_t, std::int32_t>> samples(recording.ChannelCount());
  for (std::size_t segment = 0; segment < catalog.size(); ++segment) {
    // Each segment's buffers are sized to its own frame count, so the read fills them exactly.
    const auto count = static_cast<std::size_t>(FrameCount(catalog[segment]));
    std::vector<std::vector<std::int32_t>> buffers(samples.size(),
                                                   std::vector<std::int32_t>(count));
    std::vector<std::span<std::int32_t>> spans(buffers.begin(), buffers.end());
    EXPECT_TRUE(recording.ReadSamples(segment, 0, spans).ok());
    const std::int64_t start = *recording.StartMicros(segment);
    for (std::size_t channel = 0; channel < samples.size(); ++channel) {
      for (std::size_t i = 0; i < count; ++i) {
        samples[channel][start + static_cast<std::int64_t>(i) * kPeriodMicros] =
            buffers[channel][i] - 32768;
      }
    }
  }
  return samples;
}

// Generates the recorder files once for the whole suite and works out their expected samples once.
// Every test then only runs obscut-to-mseed on them and compares.
class ToMseedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer because the directory must outlive every test of the suite; it is deleted in
    // TearDownTestSuite.
    dir_ = new ScratchDir();
    // Two files of 5 minutes with 3 s between them, the first starting before midnight.
    const auto made = RunProgram(OBSCUT_SYNTH_PATH,
                                 {"--out", dir_->File("raw"), "--files", "2", "--file-seconds",
                                  "300", "--gap", "3", "--sample-rate", std::to_string(kRate),
                                  "--start", "30 Jun 24 23:57:00", "--shot-interval", "60"},
                                 dir_->path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Only the recorder files are kept: the generated folder may hold others, which would not
    // parse as recorder headers.
    for (const auto& entry : fs::directory_iterator(dir_->File("raw"))) {
      if (entry.path().extension() == ".001") {
        files_.push_back(entry.path().string());
      }
    }
    // Sorting by name fixes the order in which RecorderSamples catalogues them, independent of how
    // the directory lists them.
    std::sort(files_.begin(), files_.end());
    ASSERT_EQ(files_.size(), 2u);
    // The expected samples for all tests. They are keyed by channel index, in the recording's
    // channel order.
    recorded_ = RecorderSamples(files_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static testing::ProcessResult ToMseed(std::vector<std::string> arguments) {
    // The files follow a "--", so the program does not take them for options.
    arguments.emplace_back("--");
    arguments.insert(arguments.end(), files_.rbegin(), files_.rend());  // any order will do
    return RunProgram(OBSCUT_TO_MSEED_PATH, std::move(arguments), dir_->path());
  }

  static ScratchDir* dir_;
  static std::vector<std::string> files_;
  static std::vector<std::map<std::int64_t, std::int32_t>> recorded_;
};

ScratchDir* ToMseedTest::dir_ = nullptr;
std::vector<std::string> ToMseedTest::files_;
std::vector<std::map<std::int64_t, std::int32_t>> ToMseedTest::recorded_;

// The three cases between them cover both layouts, all three encodings and three record lengths.
TEST_F(ToMseedTest, EverySampleIsTheRecorderCountMinusMidScaleAtItsTime) {
  struct Case {
    const char* layout;
    const char* encoding;
    const char* recordLength;
    int encodingCode;
  };
  // Indexed alongside recorded_, so this order must match the recording's channel order.
  const std::vector<std::string> codes{"HDH", "HH1", "HH2", "HHZ"};
  for (const Case& c :
       {Case{"plain", "steim2", "512", DE_STEIM2}, Case{"sds", "int32", "4096", DE_INT32},
        Case{"plain", "steim1", "256", DE_STEIM1}}) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.encoding + " " + c.recordLength);
    const std::string out = dir_->File(std::string("out-") + c.layout + "-" + c.encoding);
    const auto written = ToMseed({"--out", out, "--seed-id", "XX.OBS07.00", "--layout", c.layout,
                                  "--encoding", c.encoding, "--record-length", c.recordLength});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    for (std::size_t channel = 0; channel < codes.size(); ++channel) {
      std::map<std::int64_t, std::int32_t> read;
      // 2024-06-30 is day 182, 2024-07-01 day 183: one file each side of midnight.
      for (const auto& [year, day] : {std::pair{"2024", "182"}, std::pair{"2024", "183"}}) {
        const std::string name = "XX.OBS07.00." + codes[channel] + ".D." + year + "." + day;
        // In the sds layout each day file sits under year, network, station and channel
        // directories; in the plain layout it sits directly in the output folder.
        const std::string path = std::string(c.layout) == "sds" ? out + "/" + year + "/XX/OBS07/" +
                                                                      codes[channel] + ".D/" + name
                                                                : out + "/" + name;
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        const DayFileContent content = ReadWithLibmseed(path);
        // Every record must carry the requested identifier, length and encoding, not just the
        // first.
        for (std::size_t i = 0; i < content.sources.size(); ++i) {
          EXPECT_EQ(content.sources[i], "XX.OBS07.00." + codes[channel]);
          EXPECT_EQ(content.recordLengths[i], std::stoi(c.recordLength));
          EXPECT_EQ(content.encodings[i], c.encodingCode);
        }
        // Each day file holds only its own day's samples.
        const std::int64_t midnight = 1'719'792'000'000'000;  // 2024-07-01T00:00:00Z
        for (const auto& [at, value] : content.samples) {
          EXPECT_EQ(at < midnight, std::string(day) == "182") << at;
          read.emplace(at, value);
        }
      }
      // Both days merged must equal the recorder's samples exactly. None may be missing, added or
      // changed, across the file boundary, the 3 s gap and midnight.
      EXPECT_EQ(read, recorded_[channel]) << codes[channel];
    }
    // Nothing half-written is left beside the day files.
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
      EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
    }
  }
}

// Each command line must fail with exit code 2 and an error message, before any output folder
// exists.
TEST_F(ToMseedTest, WrongCommandLinesAreRefusedAndWriteNothing) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--seed-id", "XX.OBS0007.00"},
        {"--seed-id", "XX.OBS07"},
        {"--seed-id", "XX.OBS07.00", "--channels", "HHZ,HH1"},
        {"--seed-id", "XX.OBS07.00", "--record-length", "1000"},
        {"--seed-id", "XX.OBS07.00", "--encoding", "float32"},
        {"--seed-id", "XX.OBS07.00", "--layout", "tree"}}) {
    // The same output path for every case: since each must leave it absent, a check also catches a
    // folder left by an earlier case.
    std::vector<std::string> line{"--out", dir_->File("refused")};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const auto refused = ToMseed(line);
    // arguments[1] names the case in a failure, since every case's second argument differs.
    EXPECT_EQ(refused.exitCode, 2) << arguments[1];
    EXPECT_FALSE(refused.err.empty());
    EXPECT_FALSE(fs::exists(dir_->File("refused")));
  }
}

}  // namespace
}  // namespace obscut
