// The SEG-Y files of a run: their names, every byte of their headers and traces, the trace
// count, and what the run's normal and early ends leave in them.
//
// Expected bytes are built here from the field positions of the standard (SEG-Y byte numbers,
// counting from 1), never from the writer's own layout tables, so a wrong table entry shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cut/channel_buffers.h"
#include "recording/raw/frame_decoding.h"
#include "recording/window_length.h"
#include "segy/format/sample_conversion.h"
#include "segy/output/segy_output_set.h"
#include "shots/shot_table.h"
#include "support/conversion_fixture.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut {
namespace {

using testing::ConversionResult;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::TestRecording;
using testing::TestSample;
using testing::TestShot;
using testing::TestSurvey;
using testing::WriteText;

using Bytes = std::vector<std::uint8_t>;

// SEG-Y byte n of the binary header lies at file offset n - 1 because the binary header follows
// the text in these bytes, so byte 3213 is offset 3212.
constexpr std::size_t kFileHeadersSize = 3600;  // text and binary header
constexpr std::size_t kTraceHeaderSize = 240;

// Puts the low `width` bytes of `value`, least significant first, at SEG-Y byte `segyByte`
// (counting from 1) of `record`.
void Put(Bytes& record, std::size_t segyByte, std::size_t width, std::int64_t value) {
  // Casting to unsigned first makes the right shifts well defined for negative values, so -2 in 2
  // bytes gives 0xFE then 0xFF.
  const auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < width; ++i) {
    // at() throws std::out_of_range when a field runs past the record, so a wrong byte number
    // fails the test instead of writing outside the vector.
    record.at(segyByte - 1 + i) = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

// The little-endian value of the `width` bytes at file offset `offset`.
std::uint32_t LoadLE(const Bytes& bytes, std::size_t offset, std::size_t width) {
  // Suited to widths of 1 to 4 bytes, the most a uint32_t holds; the callers here use 2 and 4.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
  }
  return value;
}

// `value` reduced to `width` bytes, as a field of that width holds it.
std::uint32_t LowBytes(std::int64_t value, std::size_t width) {
  // For width 2 the mask is 0xFFFF, so -4464 becomes 0xEE90 and 70000 becomes 4464, matching what
  // the file's little-endian bytes load as.
  const std::uint64_t mask = (std::uint64_t{1} << (8 * width)) - 1;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & mask);
}

// Compares whole byte strings and names the first offset at which they differ.
void ExpectSameBytes(const Bytes& got, const Bytes& expected) {
  // A size mismatch is reported, but the loop still compares the common prefix, so a short file
  // also shows its first wrong byte; only that first difference is reported.
  EXPECT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
    if (got[i] != expected[i]) {
      ADD_FAILURE() << "first difference at offset " << i << ": got " << int{got[i]}
                    << ", expected " << int{expected[i]};
      return;
    }
  }
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t length) {
  // An out-of-range slice records a failure and gives an empty vector, so the comparison that
  // follows fails too rather than reading past the end.
  if (offset + length > bytes.size()) {
    ADD_FAILURE() << "the file is " << bytes.size() << " bytes long, too short for " << length
                  << " bytes at offset " << offset;
    return {};
  }
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// What a path names after a run: "absent", "folder" or "<n> bytes".
std::string Describe(const std::string& path) {
  // The existence and folder checks come first because file_size reports an error for a path that
  // is not a regular file.
  if (!std::filesystem::exists(path)) {
    return "absent";
  }
  if (std::filesystem::is_directory(path)) {
    return "folder";
  }
  return std::to_string(std::filesystem::file_size(path)) + " bytes";
}

// ---------------------------------------------------------------------------------------------
// File names

struct FileNameCase {
  // Shown by SCOPED_TRACE when a case fails.
  const char* name;
  std::string outputPath;
  // Zero or negative asks for all four channels; 1 to 4 asks for that channel alone.
  int outputChannel;
  // The names expected, in channel order.
  std::vector<std::string> expected;
};

// In these cases the last extension is dropped, whatever its case, and "ch<n>.sgy" is added to the
// stem, which keeps its case, its folder and any inner dots; ".sgy" alone leaves an empty stem.
// The third argument of 4 gives four names for the all-channel cases.
TEST(OutputFileNames, FollowTheStemKeepingItsCaseWithLowerCaseChannelNames) {
  const FileNameCase cases[] = {
      {"all four channels, the stem keeps its case",
       "D:\\data\\LINE7.SGY",
       0,
       {"D:\\data\\LINE7ch1.sgy", "D:\\data\\LINE7ch2.sgy", "D:\\data\\LINE7ch3.sgy",
        "D:\\data\\LINE7ch4.sgy"}},
      {"a negative channel means all four",
       "/survey/line7.sgy",
       -1,
       {"/survey/line7ch1.sgy", "/survey/line7ch2.sgy", "/survey/line7ch3.sgy",
        "/survey/line7ch4.sgy"}},
      {"channel 1 alone", "/survey/Line7.Sgy", 1, {"/survey/Line7ch1.sgy"}},
      {"channel 3 alone", "D:\\data\\line7.sgy", 3, {"D:\\data\\line7ch3.sgy"}},
      {"channel 4 alone", "/survey/line7.sgy", 4, {"/survey/line7ch4.sgy"}},
      {"dots in the stem stay", "/survey/line.7.sgy", 2, {"/survey/line.7ch2.sgy"}},
      {"only the extension, one channel", ".sgy", 1, {"ch1.sgy"}},
      {"only the extension, all channels", ".sgy", 0, {"ch1.sgy", "ch2.sgy", "ch3.sgy", "ch4.sgy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputFileNames(c.outputPath, c.outputChannel, 4), c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Headers and traces of a set written directly

// 320 bytes of recorder text: the start time, then bytes of every kind, NUL and above 127
// among them, and a last byte that is not zero, so only a byte-for-byte copy of all 320
// bytes matches.
std::string RecorderText() {
  // Filling from index 18 to 319 with (i * 7 + 3) % 256 gives a NUL at index 219 and many bytes
  // above 127.
  std::string text = "05 Jan 96 12:00:00";
  for (std::size_t i = text.size(); i < 320; ++i) {
    text += static_cast<char>((i * 7 + 3) % 256);
  }
  text.back() = 'Z';
  return text;
}

// Only the sample rate and the text are set; the tests take asciiHeader() from the result and pass
// it to WriteOutputHeaders.
RecorderHeader Recorder(float sampleRate) {
  RecorderHeaderFields fields;
  fields.sampleRate = sampleRate;
  fields.asciiHeader = RecorderText();
  return EncodeRecorderHeader(fields);
}

// Each value is picked to show a conversion: 70000 and -70000 lose their upper bits in 2-byte
// fields, 65541 keeps 5 and -65538 keeps -2.
ShotTableHeader TestTable() {
  ShotTableHeader table;
  table.stationY = 45.1234f;
  table.stationX = -20.25f;
  table.line3Values = {1, -2, 70000, -70000};
  table.line4Value = -1.5f;
  table.line5Value = 65541;
  table.line6Value = -65538;
  return table;
}

// Single-precision values make truncation and rounding differ: 4.35f times 1000 truncates to 4349,
// 1234.5 rounds to 1235, and -7.777 times 1000 truncates toward zero to -7776.
const ShotRecord kShot = {.shotNumber = -3,
                          .shotDay = 5,
                          .shotHour = 12,
                          .shotMinute = 30,
                          .shotSecond = 59.99f,
                          .shotY = 45.6f,
                          .shotX = -7.777f,
                          .range = 4.35f,
                          .waterDepth = 1234.5f};

// Text and binary header of a file written from Recorder(128) and TestTable(), with 4 samples
// per trace, and `tracesField` in bytes 3213-3214.
Bytes ExpectedFileHeaders(std::int64_t tracesField) {
  // Zero-filled, so every byte not put below must be zero in the written file.
  Bytes file(kFileHeadersSize, 0);
  const std::string text = RecorderText();
  std::copy(text.begin(), text.end(), file.begin());
  Put(file, 3213, 2, tracesField);
  // The interval is written twice, at bytes 3217 and 3219, both truncated to 7812.
  Put(file, 3217, 2, 7812);  // sample interval: 1000000 / 128 = 7812.5
  Put(file, 3219, 2, 7812);
  Put(file, 3221, 2, 4);  // samples per trace
  Put(file, 3223, 2, 4);
  Put(file, 3225, 2, 3);   // 2-byte integers
  Put(file, 3263, 2, 5);   // line 5: 65541
  Put(file, 3265, 2, -2);  // line 6: -65538
  Put(file, 3277, 2, 1);   // line 3, first to fourth value
  Put(file, 3279, 2, -2);
  // 70000 - 65536 = 4464, the low 16 bits; -70000 keeps -4464 in the same way.
  Put(file, 3281, 2, 4464);     // 70000
  Put(file, 3283, 2, -4464);    // -70000
  Put(file, 3285, 4, 451234);   // stationY 45.1234 * 10000
  Put(file, 3289, 4, -202500);  // stationX -20.25 * 10000
  Put(file, 3297, 4, -1500);    // line 4: -1.5 * 1000
  return file;
}

// The trace header fields that stay the same for every trace of such a file.
Bytes RunFieldsOfTraceHeader() {
  // The station coordinates are scaled by 1000 here but by 10000 in the binary header, so 45.1234
  // gives 45123 here after truncating 45123.4.
  Bytes header(kTraceHeaderSize, 0);
  Put(header, 29, 2, 1);            // seismic data
  Put(header, 73, 4, -20250);       // stationX * 1000
  Put(header, 77, 4, 45123);        // stationY * 1000
  Put(header, 115, 2, 4);           // samples in this trace
  Put(header, 117, 2, 7812);        // sample interval
  Put(header, 167, 2, 2);           // GMT
  Put(header, 181, 4, 0x45F42400);  // 7812.5f
  return header;
}

// The trace header of kShot as the `sequence`-th trace (from 0).
Bytes ExpectedTraceHeaderOfTestShot(std::int64_t sequence) {
  // Adds the fields that come from the shot and its place in the file to the run fields.
  Bytes header = RunFieldsOfTraceHeader();
  // The sequence, counting from 0, goes into both bytes 1-4 and bytes 5-8.
  Put(header, 1, 4, sequence);
  Put(header, 5, 4, sequence);
  Put(header, 9, 4, -3);
  Put(header, 37, 4, 4349);   // range 4.35 * 1000
  // Water depth is rounded, unlike range and the coordinates, which are truncated.
  Put(header, 61, 4, 1235);   // water depth 1234.5
  Put(header, 81, 4, -7776);  // shotX -7.777 * 1000
  Put(header, 85, 4, 45599);  // shotY 45.6 * 1000
  Put(header, 159, 2, 5);     // day
  Put(header, 161, 2, 12);    // hour
  Put(header, 163, 2, 30);    // minute
  Put(header, 165, 2, 59);    // second 59.99
  return header;
}

// What to write into a set: headers from Recorder(sampleRate), then one trace per shot.
struct SetContents {
  // Also the rate passed to TraceLength and WriteOutputHeaders.
  float sampleRate = 128.0f;
  float minTime = 0.0f;
  // 0.03125 s times 128 is 4.0; adding 0.5 and truncating keeps 4 samples.
  float maxTime = 0.03125f;  // 4 samples at 128 per second
  ShotTableHeader table = TestTable();
  std::vector<ShotRecord> shots = {};
  // 0 writes all four files; 1 to 4 writes only that channel's file.
  int outputChannel = 0;
  bool finish = true;  // false: let the set go, as a run that stops early does
};

class SegyOutputSetTest : public ::testing::Test {
 protected:
  // The five frames are decoded into buffers_ once, so every WriteTrace in a test reads the same
  // samples from frame 0 on.
  SegyOutputSetTest() {
    // Sample 4 lies beyond the 4 samples of a trace and must never be written.
    const SampleFrame frames[] = {{0x1234, 0xFFFF, 0x8000, 0x0001},
                                  {0xABCD, 0x0000, 0x7FFF, 0x0002},
                                  {0x0102, 0x0304, 0x0506, 0x0708},
                                  {0xFF00, 0x00FF, 0x8001, 0xFFFE},
                                  {0x0909, 0x0909, 0x0909, 0x0909}};
    Bytes frameBytes;  // as the recorder stores them: big-endian, channel 1 first
    for (const SampleFrame& frame : frames) {
      // Each sample goes high byte first, the order DecodeFrames takes.
      for (const std::uint16_t sample : frame) {
        frameBytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        frameBytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      }
    }
    // If Receive fails, the failure is recorded and no frame is decoded, so the sample checks that
    // follow fail as well.
    const Result<ChannelSpans> into = buffers_.Receive(0, std::size(frames));
    EXPECT_TRUE(into.ok());
    if (into.ok()) {
      DecodeFrames(frameBytes, into.value());
    }
  }

  // Opens a set named after <folder>/set.sgy, which must succeed.
  static SegyOutputSet OpenSet(const ScratchDir& folder, int outputChannel) {
    // The third argument of 4 is the same channel count that OutputFileNames gets in the file name
    // test.
    Result<SegyOutputSet> set =
        SegyOutputSet::OpenOutputSet(folder.File("set.sgy"), outputChannel, 4);
    if (!set.ok()) {
      // gtest catches the exception and fails the test, so callers can take the set without
      // checking a Result.
      throw std::runtime_error(set.message());
    }
    return std::move(set).value();
  }

  std::string FileName(int channel) const {
    // Matches the names OutputFileNames gives for the stem "set".
    return scratch_.File("setch" + std::to_string(channel) + ".sgy");
  }

  // Writes a set named after <folder>/set.sgy and gives the bytes of its files, in channel
  // order.
  std::vector<Bytes> Write(const SetContents& contents) { return WriteIn(scratch_, contents); }
  std::vector<Bytes> WriteIn(const ScratchDir& folder, const SetContents& contents) {
    {
      SegyOutputSet set = OpenSet(folder, contents.outputChannel);
      // If the window gives no length, the headers are skipped and the failure is reported; the
      // traces are still written.
      const Result<std::uint16_t> length =
          TraceLength(contents.minTime, contents.maxTime, contents.sampleRate);
      EXPECT_TRUE(length.ok()) << length.message();
      if (length.ok()) {
        set.WriteOutputHeaders(Recorder(contents.sampleRate).asciiHeader(), contents.sampleRate,
                               contents.table, length.value());
      }
      // Each shot becomes one trace in every open file, cut from the same buffers_.
      for (const ShotRecord& shot : contents.shots) {
        EXPECT_TRUE(set.WriteTrace(shot, contents.table, buffers_).ok());
      }
      // The count is checked before FinishOutputSet, so it counts traces written whether or not
      // the set is finished.
      EXPECT_EQ(set.traceCount(), contents.shots.size());
      if (contents.finish) {
        set.FinishOutputSet();
      }
    }
    std::vector<Bytes> files;
    // The same channel rule as opening: a positive channel reads one file, zero or below reads all
    // four.
    const int firstChannel = contents.outputChannel > 0 ? contents.outputChannel : 1;
    const int lastChannel = contents.outputChannel > 0 ? contents.outputChannel : 4;
    for (int channel = firstChannel; channel <= lastChannel; ++channel) {
      files.push_back(ReadBytes(folder.File("setch" + std::to_string(channel) + ".sgy")));
    }
    return files;
  }

  ScratchDir scratch_;
  // Four channels, one for each output file.
  ChannelBuffers buffers_{4};
};

TEST_F(SegyOutputSetTest, OpeningCreatesEveryFileEmptyAndReplacesOldOnes) {
  // Written before opening so that the test shows opening empties an existing file.
  WriteText(FileName(2), "an old file of the same name");

  SegyOutputSet set = OpenSet(scratch_, 0);

  // Nothing has been written yet: headers are pending, no trace is counted, every file is empty
  // and no file takes the unsuffixed name.
  EXPECT_TRUE(set.headersPending());
  EXPECT_EQ(set.traceCount(), 0);
  for (int channel = 1; channel <= 4; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(Describe(FileName(channel)), "0 bytes");
  }
  EXPECT_EQ(Describe(scratch_.File("set.sgy")), "absent");
}

TEST_F(SegyOutputSetTest, HeadersAreTheRecorderTextZerosAndOnlyTheListedBinaryFields) {
  // Without shots and without finishing, each file is exactly the 3600 header bytes, and the trace
  // count field holds the 1 written with the headers.
  const std::vector<Bytes> files = Write({.finish = false});

  ASSERT_EQ(files.size(), 4u);
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE("file " + std::to_string(k + 1));
    ExpectSameBytes(files[k], ExpectedFileHeaders(1));
  }
}

TEST_F(SegyOutputSetTest, WritingTheHeadersFixesTheTraceLength) {
  // Channel 3 alone, to show the state changes without a trace being written.
  SegyOutputSet set = OpenSet(scratch_, 3);
  const Result<std::uint16_t> length = TraceLength(0.0f, 0.03125f, 128.0f);
  ASSERT_TRUE(length.ok());

  set.WriteOutputHeaders(Recorder(128.0f).asciiHeader(), 128.0f, TestTable(), length.value());

  EXPECT_FALSE(set.headersPending());
  // 4, the value TraceLength gives for 0 to 0.03125 s at 128 per second.
  EXPECT_EQ(set.samplesPerTrace(), 4);
  EXPECT_EQ(set.traceCount(), 0);
}

TEST_F(SegyOutputSetTest, ATraceIsItsHeaderThenItsChannelsSamplesLeastSignificantByteFirst) {
  // One trace, left unfinished so that the trace count field stays 1 and ExpectedFileHeaders(1)
  // still applies.
  const std::vector<Bytes> files = Write({.shots = {kShot}, .finish = false});

  // Channel k of frames 0 to 3, as two's complement 16-bit values.
  const std::vector<std::vector<std::int64_t>> samples = {{0x1234, 0xABCD, 0x0102, 0xFF00},
                                                          {0xFFFF, 0x0000, 0x0304, 0x00FF},
                                                          {0x8000, 0x7FFF, 0x0506, 0x8001},
                                                          {0x0001, 0x0002, 0x0708, 0xFFFE}};
  ASSERT_EQ(files.size(), 4u);
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE("file " + std::to_string(k + 1));
    Bytes expected = ExpectedFileHeaders(1);
    const Bytes header = ExpectedTraceHeaderOfTestShot(0);
    expected.insert(expected.end(), header.begin(), header.end());
    // 4 samples of 2 bytes each; frame 4 of the buffers must not appear.
    Bytes trace(8, 0);
    for (std::size_t j = 0; j < 4; ++j) {
      // File k holds only channel k, each sample at byte 2j + 1 in little-endian order.
      Put(trace, 2 * j + 1, 2, samples[k][j]);
    }
    expected.insert(expected.end(), trace.begin(), trace.end());
    ExpectSameBytes(files[k], expected);
  }
}

TEST_F(SegyOutputSetTest, TheFirstTraceIsNumberedZeroAndEachLaterOneByTheTracesBeforeIt) {
  // The set is finished, but only each trace header is compared, so the trace count field does not
  // matter here.
  const std::vector<Bytes> files = Write({.shots = {kShot, kShot, kShot}});

  // 248 bytes per trace: the 240-byte header and 4 samples of 2 bytes.
  const std::size_t traceSize = kTraceHeaderSize + 2 * 4;
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE("file " + std::to_string(k + 1));
    ASSERT_EQ(files[k].size(), kFileHeadersSize + 3 * traceSize);
    for (std::size_t n = 0; n < 3; ++n) {
      SCOPED_TRACE("trace " + std::to_string(n));
      // Trace n must carry the sequence n and otherwise the same header as the first.
      ExpectSameBytes(Slice(files[k], kFileHeadersSize + n * traceSize, kTraceHeaderSize),
                      ExpectedTraceHeaderOfTestShot(static_cast<std::int64_t>(n)));
    }
  }
}

TEST_F(SegyOutputSetTest, FinishingWritesTheTraceCountAndChangesNothingElse) {
  const std::vector<Bytes> finished = Write({.shots = {kShot, kShot, kShot}});
  // The same set again, let go as a run that stops early does.
  ScratchDir other;
  const std::vector<Bytes> letGo =
      WriteIn(other, {.shots = {kShot, kShot, kShot}, .finish = false});

  ASSERT_EQ(finished.size(), 4u);
  for (std::size_t k = 0; k < finished.size(); ++k) {
    SCOPED_TRACE("file " + std::to_string(k + 1));
    // Makes sure the trace count bytes exist before LoadLE reads them.
    ASSERT_GT(letGo[k].size(), 3213u);
    EXPECT_EQ(LoadLE(letGo[k], 3212, 2), 1u) << "a set let go keeps the 1 of the headers";
    EXPECT_EQ(LoadLE(finished[k], 3212, 2), 3u) << "a finished set holds the trace count";
    Bytes expected = letGo[k];
    // Only the trace count is patched, so any other byte that finishing changed fails the
    // comparison.
    Put(expected, 3213, 2, 3);
    ExpectSameBytes(finished[k], expected);
  }
}

TEST_F(SegyOutputSetTest, LaterTracesRewriteEveryShotFieldAndKeepTheRunFields) {
  // The second shot has every field 0: nothing of the first shot may show through.
  const std::vector<Bytes> files = Write({.shots = {kShot, ShotRecord{}}, .outputChannel = 2});

  ASSERT_EQ(files.size(), 1u);
  Bytes expected = RunFieldsOfTraceHeader();
  // Besides the run fields, only the sequence 1 may be nonzero.
  Put(expected, 1, 4, 1);
  Put(expected, 5, 4, 1);
  // The second trace header starts after the file headers and the first trace of 240 + 8 bytes.
  ExpectSameBytes(Slice(files[0], kFileHeadersSize + kTraceHeaderSize + 8, kTraceHeaderSize),
                  expected);
}

// ---------------------------------------------------------------------------------------------
// The value rules of single fields

enum class Where { kBinaryHeader, kFirstTraceHeader };

struct FieldValue {
  Where where;
  // Binary header fields use the file byte numbers 3201 to 3600, trace header fields count from
  // the first trace header's start.
  std::size_t segyByte;  // counting from 1, within the binary header's file or the trace header
  std::size_t width;
  // Negative values are compared as their low bytes, so -2 in a 2-byte field is 0xFFFE.
  std::int64_t value;  // compared in its low `width` bytes
};

struct ValueCase {
  const char* name;
  float sampleRate = 128.0f;
  ShotTableHeader table = {};
  ShotRecord shot = {};
  std::vector<FieldValue> expected = {};
};

// Each case writes a one-shot set on channel 1 and checks only the listed fields, leaving the rest
// to the byte-for-byte tests.
TEST_F(SegyOutputSetTest, StoresEachValueTruncatedRoundedOrCutAsItsFieldSays) {
  using enum Where;
  // Worked values: 4.35f is just under 4.35, so times 1000 it truncates to 4349; water depth
  // rounds halves away from zero, so -0.5 gives -1; 100000 microseconds in 16 bits is 100000 -
  // 65536 = 34464; and 300000.5 times 10000 is 3000005000, past 2147483647, so the field must hold
  // the low 32 bits of that product.
  const ValueCase cases[] = {
      {.name = "range 4.35 is 4.3499999 in single precision",
       .shot = {.range = 4.35f},
       .expected = {{kFirstTraceHeader, 37, 4, 4349}}},
      {.name = "range 0.7", .shot = {.range = 0.7f}, .expected = {{kFirstTraceHeader, 37, 4, 699}}},
      {.name = "a negative range truncates toward zero",
       .shot = {.range = -7.777f},
       .expected = {{kFirstTraceHeader, 37, 4, -7776}}},
      {.name = "water depth 1234.5 rounds away from zero",
       .shot = {.waterDepth = 1234.5f},
       .expected = {{kFirstTraceHeader, 61, 4, 1235}}},
      {.name = "water depth -0.5",
       .shot = {.waterDepth = -0.5f},
       .expected = {{kFirstTraceHeader, 61, 4, -1}}},
      {.name = "water depth 0.4",
       .shot = {.waterDepth = 0.4f},
       .expected = {{kFirstTraceHeader, 61, 4, 0}}},
      {.name = "water depth 1234.4",
       .shot = {.waterDepth = 1234.4f},
       .expected = {{kFirstTraceHeader, 61, 4, 1234}}},
      {.name = "shot second 59.99 truncates",
       .shot = {.shotSecond = 59.99f},
       .expected = {{kFirstTraceHeader, 165, 2, 59}}},
      {.name = "a negative shot second truncates toward zero",
       .shot = {.shotSecond = -1.5f},
       .expected = {{kFirstTraceHeader, 165, 2, -1}}},
      {.name = "day, hour and minute",
       .shot = {.shotDay = 366, .shotHour = 23, .shotMinute = 59},
       .expected = {{kFirstTraceHeader, 159, 2, 366},
                    {kFirstTraceHeader, 161, 2, 23},
                    {kFirstTraceHeader, 163, 2, 59}}},
      {.name = "a negative shot number is sign-extended",
       .shot = {.shotNumber = -3},
       .expected = {{kFirstTraceHeader, 9, 4, -3}}},
      {.name = "a shot number of 40000 is read as -25536 and sign-extended",
       .shot = {.shotNumber = -25536},
       .expected = {{kFirstTraceHeader, 9, 4, -25536}}},
      {.name = "the largest shot number",
       .shot = {.shotNumber = 32767},
       .expected = {{kFirstTraceHeader, 9, 4, 32767}}},
      {.name = "the shot's position goes into the group coordinates",
       .shot = {.shotY = 45.6f, .shotX = -7.777f},
       .expected = {{kFirstTraceHeader, 81, 4, -7776}, {kFirstTraceHeader, 85, 4, 45599}}},
      {.name = "sample rate 128 gives 7812 microseconds and the float 7812.5",
       .sampleRate = 128.0f,
       .expected = {{kBinaryHeader, 3217, 2, 7812},
                    {kBinaryHeader, 3219, 2, 7812},
                    {kFirstTraceHeader, 117, 2, 7812},
                    {kFirstTraceHeader, 181, 4, 0x45F42400}}},  // 7812.5f
      {.name = "sample rate 10 gives 100000 microseconds, of which 16 bits keep 34464",
       .sampleRate = 10.0f,
       .expected = {{kBinaryHeader, 3217, 2, 34464},
                    {kBinaryHeader, 3219, 2, 34464},
                    {kFirstTraceHeader, 117, 2, 34464},
                    {kFirstTraceHeader, 181, 4, 0x47C35000}}},  // 100000.0f
      {.name = "the samples per trace come from the window and the rate",
       .sampleRate = 1000.0f,  // 0.03125 s: 31.25 + 0.5, truncated
       .expected = {{kBinaryHeader, 3221, 2, 31},
                    {kBinaryHeader, 3223, 2, 31},
                    {kFirstTraceHeader, 115, 2, 31}}},
      {.name = "stationY 45.1234",
       .table = {.stationY = 45.1234f},
       .expected = {{kBinaryHeader, 3285, 4, 451234}, {kFirstTraceHeader, 77, 4, 45123}}},
      // Regression: a product past the int32 range was cast straight to int32, which is
      // undefined and gave other bits than the low 32 bits of the true value.
      {.name = "stationY 300000.5 keeps the low 32 bits of 3000005000",
       .table = {.stationY = 300000.5f},
       .expected = {{kBinaryHeader, 3285, 4, 3000005000}, {kFirstTraceHeader, 77, 4, 300000500}}},
      {.name = "stationY -300000.5 keeps the low 32 bits of -3000005000",
       .table = {.stationY = -300000.5f},
       .expected = {{kBinaryHeader, 3285, 4, -3000005000}, {kFirstTraceHeader, 77, 4, -300000500}}},
      {.name = "stationX -20.25 goes into the source X coordinate",
       .table = {.stationX = -20.25f},
       .expected = {{kBinaryHeader, 3289, 4, -202500}, {kFirstTraceHeader, 73, 4, -20250}}},
      {.name = "line 3 values beyond 16 bits keep their low 16 bits",
       .table = {.line3Values = {70000, -70000, 65535, -1}},
       .expected = {{kBinaryHeader, 3277, 2, 4464},
                    {kBinaryHeader, 3279, 2, -4464},
                    {kBinaryHeader, 3281, 2, -1},
                    {kBinaryHeader, 3283, 2, -1}}},
      {.name = "line 4 times 1000, truncated",
       .table = {.line4Value = 4.35f},
       .expected = {{kBinaryHeader, 3297, 4, 4349}}},
      {.name = "lines 5 and 6 beyond 16 bits keep their low 16 bits",
       .table = {.line5Value = 65541, .line6Value = -65538},
       .expected = {{kBinaryHeader, 3263, 2, 5}, {kBinaryHeader, 3265, 2, -2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Bytes> files = Write(
        {.sampleRate = c.sampleRate, .table = c.table, .shots = {c.shot}, .outputChannel = 1});
    ASSERT_EQ(files.size(), 1u);
    for (const FieldValue& field : c.expected) {
      SCOPED_TRACE("SEG-Y byte " + std::to_string(field.segyByte));
      const std::size_t offset =
          (field.where == kBinaryHeader ? 0 : kFileHeadersSize) + field.segyByte - 1;
      // Both sides are reduced to the field's width, so the cases can give signed values.
      EXPECT_EQ(LoadLE(files[0], offset, field.width), LowBytes(field.value, field.width));
    }
  }
}

struct SampleCase {
  float value;
  // The int16 value whose two's-complement bytes the output must hold.
  std::int16_t stored;
};

TEST(ConvertSamples, TruncatesTowardZeroAndKeepsTheLow16BitsWithoutClamping) {
  // Worked values: 65535 keeps 0xFFFF, which is -1; 70000.5 truncates to 70000 and keeps 4464;
  // -32769 wraps to 32767; 3.0e9 is 45776 × 65536 + 24064, so 24064 remains; -0.99 truncates to 0.
  const SampleCase cases[] = {
      {65535.0f, -1},  {32768.0f, -32768}, {1.9f, 1},          {-1.9f, -1},      {0.0f, 0},
      {-0.0f, 0},      {32767.0f, 32767},  {65536.0f, 0},      {70000.5f, 4464}, {-32769.0f, 32767},
      {3.0e9f, 24064}, {-3.0e9f, -24064},  {12345.99f, 12345}, {-0.99f, 0},      {4660.0f, 0x1234},
  };
  std::vector<float> samples;
  Bytes expected(2 * std::size(cases), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    samples.push_back(cases[i].value);
    Put(expected, 2 * i + 1, 2, cases[i].stored);
  }
  // Filled with 0xEE so that any byte ConvertSamples leaves unwritten shows up as wrong.
  Bytes out(expected.size(), 0xEE);

  // Two bytes per sample, low byte first, as the expected buffer is built with Put.
  ConvertSamples(samples, out);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    // Both sides are loaded unsigned, so the stored bit patterns are compared, not signed values.
    EXPECT_EQ(LoadLE(out, 2 * i, 2), LoadLE(expected, 2 * i, 2));
  }
}

// ---------------------------------------------------------------------------------------------
// Whole runs

std::string Summary(int traces) {
  // The text must match exactly, including the space before the line feed and the wording as it
  // stands.
  return "A total of " + std::to_string(traces) +
         " traces processed. \nYou may need to filter or debias before properly display some "
         "data.";
}

// The 320 text bytes of a test recording's header.
Bytes TextOf(const TestRecording& recording) {
  const Bytes bytes = testing::EncodeTestRecording(recording);
  // A test recording's 320 text bytes start at byte 192 of its encoded file.
  return Slice(bytes, 192, 320);
}

// The log's dump of a test recording's header (its text holds no line feed).
std::string DumpBlock(const std::string& path, const TestRecording& recording) {
  const Bytes text = TextOf(recording);
  // Two CR LF pairs, the phrase, the path, then the 320 text bytes with nothing between path and
  // text.
  return "\r\n\r\nDump of the ascii header for file " + path +
         std::string(text.begin(), text.end());
}

std::string OutputNameIn(const TestSurvey& survey, const std::string& stem, int channel) {
  return survey.File(stem + "ch" + std::to_string(channel) + ".sgy");
}

// A recording of 200 frames from 12:00:00 at 100 samples per second whose samples cross from
// 65535 to 0, so that values above 32767 are written too.
const TestRecording kRecording = {.first = 65400, .frames = 200};

// Two shots on the recording, each 5 samples long with a window of 0.02 to 0.07 s: frames 2
// to 6 and 102 to 106.
const std::vector<TestShot> kTwoShots = {{.number = 11, .second = "0"},
                                         {.number = 12, .second = "1"}};
// With the window starting at 0.02 s and 100 samples per second, the shot at second 0 starts at
// frame 2 and the shot at second 1 at frame 102.
constexpr std::size_t kFirstFrames[] = {2, 102};
// 0.07 - 0.02 = 0.05 s, which is 5 samples at 100 per second.
constexpr std::size_t kSamples = 5;
// 240 + 2 × 5 = 250 bytes per trace.
constexpr std::size_t kTraceSize = kTraceHeaderSize + 2 * kSamples;

struct ChannelCase {
  int outputChannel;
  std::vector<int> files;  // the files the run writes, by channel number
};

TEST(SegyRun, EachFileGetsItsOwnChannelOfTheRecorderFrames) {
  const ChannelCase cases[] = {
      {0, {1, 2, 3, 4}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("output channel " + std::to_string(c.outputChannel));
    TestSurvey survey;
    survey.AddRecording("OBS00001.001", kRecording);
    survey.SetShots(kTwoShots);

    // The window of 0.02 to 0.07 s and the channel to write; every case should finish with both
    // shots.
    const ConversionResult result = survey.Convert(0.02f, 0.07f, c.outputChannel);

    EXPECT_EQ(result.outcome, RunOutcome::kFinished);
    EXPECT_EQ(result.messages, std::vector<std::string>{Summary(2)});
    for (int channel = 1; channel <= 4; ++channel) {
      SCOPED_TRACE("file " + std::to_string(channel));
      // A channel not in the case's list must leave no file at all.
      const bool written = std::find(c.files.begin(), c.files.end(), channel) != c.files.end();
      if (!written) {
        EXPECT_EQ(Describe(survey.OutputPath(channel)), "absent");
        continue;
      }
      const Bytes file = survey.Output(channel);
      // 3600 + 2 × 250 = 4100 bytes.
      ASSERT_EQ(file.size(), kFileHeadersSize + 2 * kTraceSize);
      EXPECT_EQ(Slice(file, 0, 320), TextOf(kRecording));
      EXPECT_EQ(LoadLE(file, 3212, 2), 2u);
      for (std::size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("trace " + std::to_string(n));
        const std::size_t trace = kFileHeadersSize + n * kTraceSize;
        // Offset 0 is SEG-Y byte 1, the sequence from 0, and offset 8 is byte 9, the shot number.
        EXPECT_EQ(LoadLE(file, trace, 4), n);
        EXPECT_EQ(LoadLE(file, trace + 8, 4), static_cast<std::uint32_t>(kTwoShots[n].number));
        Bytes expected(2 * kSamples, 0);
        for (std::size_t j = 0; j < kSamples; ++j) {
          Put(expected, 2 * j + 1, 2,
              TestSample(kRecording.first, kFirstFrames[n] + j,
                         static_cast<std::size_t>(channel - 1)));
        }
        ExpectSameBytes(Slice(file, trace + kTraceHeaderSize, 2 * kSamples), expected);
      }
    }
  }
}

struct NoHeadersCase {
  const char* name;
  std::vector<TestShot> shots;
  int outputChannel;
  std::vector<int> files;
};

// Finishing without headers puts only the trace count 0 into bytes 3213-3214, with zeros before
// it, so each file is 3214 zero bytes.
TEST(SegyRun, ARunThatNeverWritesTheHeadersLeavesFilesOfOnlyTheTraceCountZero) {
  const NoHeadersCase cases[] = {
      {"no shot lines", {}, 0, {1, 2, 3, 4}},
      {"no shot lines, one channel", {}, 3, {3}},
      {"every shot before the recording's day", {{.number = 1, .day = 4}}, 0, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    survey.AddRecording("OBS00001.001", kRecording);
    survey.SetShots(c.shots);

    const ConversionResult result = survey.Convert(0.0f, 1.0f, c.outputChannel);

    EXPECT_EQ(result.outcome, RunOutcome::kFinished);
    EXPECT_EQ(result.messages, std::vector<std::string>{Summary(0)});
    for (int channel = 1; channel <= 4; ++channel) {
      SCOPED_TRACE("file " + std::to_string(channel));
      if (std::find(c.files.begin(), c.files.end(), channel) == c.files.end()) {
        EXPECT_EQ(Describe(survey.OutputPath(channel)), "absent");
      } else {
        ExpectSameBytes(survey.Output(channel), Bytes(3214, 0));
      }
    }
  }
}

TEST(SegyRun, HeadersWithoutAnyAcceptedTraceGiveFilesOfTheHeadersWithTraceCountZero) {
  TestSurvey survey;
  // The shot comes after the last frame: the file passes the day test, writes the headers
  // and then rejects the window.
  survey.AddRecording("OBS00001.001", kRecording);
  // Minute 5 is far past the 2 s that 200 frames at 100 per second cover.
  survey.SetShots({{.number = 1, .minute = 5}});

  const ConversionResult result = survey.Convert(0.0f, 0.5f);

  EXPECT_EQ(result.outcome, RunOutcome::kFinished);
  EXPECT_EQ(result.messages, std::vector<std::string>{Summary(0)});
  for (int channel = 1; channel <= 4; ++channel) {
    SCOPED_TRACE("file " + std::to_string(channel));
    const Bytes file = survey.Output(channel);
    // Just the headers: no trace was accepted.
    ASSERT_EQ(file.size(), kFileHeadersSize);
    EXPECT_EQ(Slice(file, 0, 320), TextOf(kRecording));
    EXPECT_EQ(LoadLE(file, 3212, 2), 0u);
    // Offset 3220 is byte 3221: 0.5 s at 100 per second gives 50 samples.
    EXPECT_EQ(LoadLE(file, 3220, 2), 50u);  // samples per trace
  }
}

TEST(SegyRun, AShotTableErrorAfterTwoTracesLeavesTheTraceCountFieldAtOne) {
  TestSurvey survey;
  survey.AddRecording("OBS00001.001", kRecording);
  std::string table = testing::kTestShotTableHeader;
  for (const TestShot& shot : kTwoShots) {
    table += testing::ShotLineText(shot);
  }
  // The leading "x" makes this third shot line fail to parse after both traces are written.
  table += "x13 5 12 0 2 45.5 -20.25 4.35 1234.5\n";
  survey.SetShotTableText(table);

  const ConversionResult result = survey.Convert(0.02f, 0.07f);

  // The run stops without finishing, so the trace count field keeps the 1 from the headers
  // although two traces are in each file.
  EXPECT_EQ(result.outcome, RunOutcome::kStopped);
  EXPECT_EQ(result.messages, std::vector<std::string>{"Error in shot table"});
  for (int channel = 1; channel <= 4; ++channel) {
    SCOPED_TRACE("file " + std::to_string(channel));
    const Bytes file = survey.Output(channel);
    ASSERT_EQ(file.size(), kFileHeadersSize + 2 * kTraceSize);
    EXPECT_EQ(LoadLE(file, 3212, 2), 1u);
    // The second trace is whole: sequence 1 and shot number 12.
    EXPECT_EQ(LoadLE(file, kFileHeadersSize + kTraceSize, 4), 1u);
    EXPECT_EQ(LoadLE(file, kFileHeadersSize + kTraceSize + 8, 4), 12u);
  }
}

TEST(SegyRun, EqualMinimumAndMaximumTimesGiveTracesOfAHeaderAlone) {
  TestSurvey survey;
  survey.AddRecording("OBS00001.001", kRecording);
  survey.SetShots(kTwoShots);

  // A zero-length window, written to channel 4 alone.
  const ConversionResult result = survey.Convert(0.5f, 0.5f, 4);

  EXPECT_EQ(result.outcome, RunOutcome::kFinished);
  EXPECT_EQ(result.messages, std::vector<std::string>{Summary(2)});
  const Bytes file = survey.Output(4);
  // Each trace is its 240-byte header with no sample after it.
  ASSERT_EQ(file.size(), kFileHeadersSize + 2 * kTraceHeaderSize);
  EXPECT_EQ(LoadLE(file, 3212, 2), 2u);
  EXPECT_EQ(LoadLE(file, 3220, 2), 0u);
  for (std::size_t n = 0; n < 2; ++n) {
    SCOPED_TRACE("trace " + std::to_string(n));
    const std::size_t trace = kFileHeadersSize + n * kTraceHeaderSize;
    EXPECT_EQ(LoadLE(file, trace, 4), n);
    EXPECT_EQ(LoadLE(file, trace + 8, 4), static_cast<std::uint32_t>(kTwoShots[n].number));
    // Offset 114 is byte 115, the trace's own sample count, which must be 0.
    EXPECT_EQ(LoadLE(file, trace + 114, 2), 0u);
  }
}

struct WindowCase {
  const char* name;
  float minTime;
  float maxTime;
  // The message the run must stop with when the window does not fit.
  std::optional<std::string> message;  // nothing: the window fits
};

TEST(SegyRun, AWindowThatDoesNotFitATraceStopsTheRunBeforeAnyByteIsWritten) {
  // The count is (max - min) × rate + 0.5, truncated toward zero: 601 s gives 60100, 600.01 s
  // gives 60001, -1 s gives -99.5 truncated to -99, and 10 to 610 s gives exactly 60000, the
  // largest count that fits.
  const WindowCase cases[] = {
      {"601 s at 100 samples per second", 0.0f, 601.0f,
       "Time window of 60100 samples does not fit a trace (0 to 60000 samples)"},
      {"one sample too many", 0.0f, 600.01f,
       "Time window of 60001 samples does not fit a trace (0 to 60000 samples)"},
      {"a maximum time below the minimum", 0.0f, -1.0f,
       "Time window of -99 samples does not fit a trace (0 to 60000 samples)"},
      {"exactly 60000 samples", 10.0f, 610.0f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    // No frames: a window that fits writes the headers and is then rejected, which keeps the
    // files small.
    const TestRecording empty = {.frames = 0};
    const std::string recording = survey.AddRecording("OBS00001.001", empty);
    survey.SetShots({{.number = 1}, {.number = 2}});

    const ConversionResult result = survey.Convert(c.minTime, c.maxTime);

    // In every case the log holds only the recording's dump block.
    EXPECT_EQ(result.log, DumpBlock(recording, empty));
    for (int channel = 1; channel <= 4; ++channel) {
      SCOPED_TRACE("file " + std::to_string(channel));
      if (c.message) {
        // A rejected window leaves the files as opening made them: no header and no trace count.
        EXPECT_EQ(Describe(survey.OutputPath(channel)), "0 bytes");
      } else {
        const Bytes file = survey.Output(channel);
        ASSERT_EQ(file.size(), kFileHeadersSize + 0);
        // Offset 3220 is byte 3221, the samples per trace.
        EXPECT_EQ(LoadLE(file, 3220, 2), 60000u);
      }
    }
    if (c.message) {
      EXPECT_EQ(result.outcome, RunOutcome::kStopped);
      EXPECT_EQ(result.messages, std::vector<std::string>{*c.message});
    } else {
      EXPECT_EQ(result.outcome, RunOutcome::kFinished);
      EXPECT_EQ(result.messages, std::vector<std::string>{Summary(0)});
    }
  }
}

struct OverwriteCase {
  const char* name;
  // Given by its path within the survey folder; it may take a roundabout spelling.
  std::string recordingName;  // a recorder file in the file dialog's list
  std::string shotTableName;  // the shot table in the survey's folder
  std::string outputStem;     // the output path is <folder>/<stem>.sgy
  int outputChannel;
  // Empty when no file of this run takes an input's name.
  std::optional<std::string> collision;  // the output file named, relative to the folder
};

TEST(SegyRun, RefusesAnOutputFileThatWouldOverwriteAnInput) {
  const OverwriteCase cases[] = {
      {"a recorder file named like the first output", "OBSch1.sgy", "shots.txt", "OBS", 0,
       "OBSch1.sgy"},
      {"a recorder file named like the second output", "OBSch2.sgy", "shots.txt", "OBS", 0,
       "OBSch2.sgy"},
      {"a recorder file by another spelling of its path", "./sub/../OBSch1.sgy", "shots.txt", "OBS",
       0, "OBSch1.sgy"},
      {"the shot table as the one output file", "OBS00001.001", "linech3.sgy", "line", 3,
       "linech3.sgy"},
      {"a shot table named like an output that this run does not write", "OBS00001.001",
       "linech3.sgy", "line", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    // Needed so that "./sub/../OBSch1.sgy" names a real path that leads back to OBSch1.sgy in the
    // folder.
    std::filesystem::create_directory(survey.File("sub"));
    const std::string recording = survey.AddRecording(c.recordingName, kRecording);
    const Bytes recordingBytes = ReadBytes(recording);
    RunSettings settings = survey.Settings(0.02f, 0.07f, c.outputChannel);
    settings.shotTablePath = survey.File(c.shotTableName);
    // A shot table of the test header and one default shot line.
    WriteText(settings.shotTablePath, testing::kTestShotTableHeader + testing::ShotLineText({}));
    const Bytes tableBytes = ReadBytes(settings.shotTablePath);
    settings.outputPath = survey.File(c.outputStem + ".sgy");

    const ConversionResult result = survey.Convert(settings);

    // Neither input may be changed, whether or not the run refuses.
    EXPECT_EQ(ReadBytes(recording), recordingBytes) << "the recorder file was changed";
    EXPECT_EQ(ReadBytes(settings.shotTablePath), tableBytes) << "the shot table was changed";
    if (!c.collision) {
      EXPECT_EQ(result.outcome, RunOutcome::kFinished);
      // With no collision, channel 2's file gets the headers and the one trace.
      EXPECT_EQ(Describe(OutputNameIn(survey, c.outputStem, c.outputChannel)),
                std::to_string(kFileHeadersSize + kTraceSize) + " bytes");
      continue;
    }
    EXPECT_EQ(result.outcome, RunOutcome::kStopped);
    // The message names the collision by its path in the survey folder, not by the spelling the
    // recording was given.
    EXPECT_EQ(result.messages, std::vector<std::string>{"Output file " + survey.File(*c.collision) +
                                                        " would overwrite an input file"});
    for (int channel = 1; channel <= 4; ++channel) {
      const std::string output = OutputNameIn(survey, c.outputStem, channel);
      // Every other output file must be absent; the colliding path is skipped because it is the
      // input itself.
      if (output != survey.File(*c.collision)) {
        EXPECT_EQ(Describe(output), "absent") << output;
      }
    }
    // The log still holds the dump block of the recording.
    EXPECT_EQ(result.log, DumpBlock(recording, kRecording));
  }
}

struct UncreatableCase {
  const char* name;
  int outputChannel;
  // Creating this folder first stops the output file of that name from being created.
  std::string folderName;                  // a folder in the place of this output file
  bool shots;                              // false: no shot line, so no header is ever written
  // What Describe gives for each output file, from channel 1 to 4.
  std::vector<std::string> expectedFiles;  // linech1.sgy to linech4.sgy afterwards
};

TEST(SegyRun, AnOutputFileThatCannotBeCreatedAbandonsTheRunAtItsFirstWrite) {
  // Describe's text for a file that holds only the 320 bytes of the recorder text.
  const std::string text = std::to_string(320) + " bytes";
  // The cases show that the text is written file by file in channel order and the run stops at the
  // first file that fails; with no shots the failure comes at the trace count, and the files
  // before the folder stay at 0 bytes.
  const UncreatableCase cases[] = {
      {"the second file, at the headers' text",
       0,
       "linech2.sgy",
       true,
       {text, "folder", "0 bytes", "0 bytes"}},
      {"the first file, at the headers' text",
       0,
       "linech1.sgy",
       true,
       {"folder", "0 bytes", "0 bytes", "0 bytes"}},
      {"the one file of a single channel",
       2,
       "linech2.sgy",
       true,
       {"absent", "folder", "absent", "absent"}},
      {"the second file, at the trace count when no header was written",
       0,
       "linech2.sgy",
       false,
       {"0 bytes", "folder", "0 bytes", "0 bytes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurvey survey;
    // The first recording's month is not recognised, which puts a shot's line into the log
    // before the second recording has the headers written.
    const TestRecording unreadableDate = {.startTime = "05 Jam 96 12:00:00", .frames = 10};
    const std::string first = survey.AddRecording("OBS00001.001", unreadableDate);
    const std::string second = survey.AddRecording("OBS00002.001", kRecording);
    survey.SetShots(c.shots ? kTwoShots : std::vector<TestShot>{});
    std::filesystem::create_directory(survey.File(c.folderName));

    const ConversionResult result = survey.Convert(0.02f, 0.07f, c.outputChannel);

    EXPECT_EQ(result.outcome, RunOutcome::kStopped);
    // The run shows no message; the failure is reported only in fileError.
    EXPECT_EQ(result.messages, std::vector<std::string>{});
    EXPECT_EQ(result.fileError, survey.File(c.folderName) + " is a folder, not a file.");
    for (int channel = 1; channel <= 4; ++channel) {
      SCOPED_TRACE("file " + std::to_string(channel));
      EXPECT_EQ(Describe(survey.OutputPath(channel)), c.expectedFiles[channel - 1]);
      if (c.expectedFiles[channel - 1] == text) {
        // A file written up to the failure holds exactly the recording's text.
        EXPECT_EQ(survey.Output(channel), TextOf(kRecording));
      }
    }
    std::string log = DumpBlock(first, unreadableDate) + DumpBlock(second, kRecording);
    if (c.shots) {
      // The spacing in this line is part of the expected log and must match character for
      // character.
      log += "\r\n total days not recognizable in datafile.  0 for shot #   11";
    }
    EXPECT_EQ(result.log, log);
  }
}

}  // namespace
}  // namespace obscut
