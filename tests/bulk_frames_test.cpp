// Reading and decoding frames in bulk, writing 16-bit samples, and planning a shot from the
// recorder catalog without touching a file.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cut/channel_buffers.h"
#include "recording/raw/frame_decoding.h"
#include "recording/raw/frame_decoding_loops.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/raw/recorder_file.h"
#include "recording/raw/shot_plan.h"
#include "segy/format/sample_conversion.h"
#include "segy/format/sample_loops.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// Frame k as the recorder stores it: channel c holds the bytes (k, 16 * c + 1), big-endian.
std::vector<std::uint8_t> FrameBytes(std::size_t frames) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = 0; k < frames; ++k) {
    for (std::uint8_t c = 0; c < 4; ++c) {
      bytes.push_back(static_cast<std::uint8_t>(k));
      bytes.push_back(static_cast<std::uint8_t>(16 * c + 1));
    }
  }
  return bytes;
}

// Frames decoded into the window from sample `index` on, as a shot window takes them.
Status StoreFrames(ChannelBuffers& buffers, std::size_t index,
                   std::span<const std::uint8_t> frames) {
  // Each frame is 8 bytes, two per channel for four channels, so a trailing part of a frame is not
  // counted. Decoding runs only after Receive succeeds, so a refused range leaves the buffers
  // untouched.
  const Result<ChannelSpans> into = buffers.Receive(index, frames.size() / 8);
  if (!into.ok()) {
    return into.status();
  }
  DecodeFrames(frames, into.value());
  return Status::Ok();
}

// 0x80 0x00 must read as 0x8000, or 32768, and 0xFF 0xFF as 65535: the recorder's 16-bit words are
// taken as unsigned and not sign-extended. Sample index 7 checks that the frame lands at the given
// window index and not at 0.
TEST(ChannelBuffersTest, StoreFramesDecodesBigEndianSamplesIntoTheirChannels) {
  ChannelBuffers buffers(4);
  const std::vector<std::uint8_t> frame = {0x12, 0x34, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x01};
  ASSERT_TRUE(StoreFrames(buffers, 7, frame).ok());
  EXPECT_EQ(buffers.Channel(0)[7], 0x1234);
  EXPECT_EQ(buffers.Channel(1)[7], 0x8000);
  EXPECT_EQ(buffers.Channel(2)[7], 0xFFFF);
  EXPECT_EQ(buffers.Channel(3)[7], 0x0001);
}

TEST(ChannelBuffersTest, StoreFramesDecodesEveryFrameWhateverTheCountAndStart) {
  // Counts around the decoder's blocks of 16, at starts that are not a multiple of them.
  for (const std::size_t count : {1u, 15u, 16u, 17u, 33u, 250u}) {
    for (const std::size_t start : {0u, 3u}) {
      SCOPED_TRACE("count " + std::to_string(count) + ", start " + std::to_string(start));
      ChannelBuffers buffers(4);
      // Zeros over the first 300 samples make any stray store visible below. 300 covers the
      // largest start, 3, plus the largest count, 250, plus the sentinel checked just after the
      // frames.
      ASSERT_TRUE(buffers.StoreZeros(0, 300).ok());
      ASSERT_TRUE(StoreFrames(buffers, start, FrameBytes(count)).ok());
      for (std::size_t c = 0; c < 4; ++c) {
        const std::span<const std::int32_t> channel = buffers.Channel(c);
        for (std::size_t k = 0; k < count; ++k) {
          // The first byte of each frame is k truncated to 8 bits, hence k & 0xFF. For example, k
          // = 17 and c = 2 give the bytes 0x11 and 0x21, which decode to 17 * 256 + 33 = 4385.
          ASSERT_EQ(channel[start + k], (k & 0xFF) * 256 + 16 * c + 1) << "channel " << c;
        }
        EXPECT_EQ(channel[start + count], 0) << "stored past the frames";
        if (start > 0) {
          EXPECT_EQ(channel[start - 1], 0) << "stored before the frames";
        }
      }
    }
  }
}

TEST(ChannelBuffersTest, RefusesSamplesBeyondItsCapacityAndStoresNothing) {
  ChannelBuffers buffers(4);
  // The full capacity is zeroed first so the test can see that a refused store wrote nothing at
  // the last sample.
  ASSERT_TRUE(buffers.StoreZeros(0, kMaxWindowSamples).ok());
  // Two frames from 59999 would need samples 59999 and 60000. The message gives the range as start
  // to start plus count, 59999 to 60001, against the 60000 samples a trace holds.
  const Status pastTheEnd = StoreFrames(buffers, kMaxWindowSamples - 1, FrameBytes(2));
  EXPECT_FALSE(pastTheEnd.ok());
  EXPECT_EQ(pastTheEnd.message(), "Window samples 59999 to 60001 lie beyond the 60000 of a trace");
  EXPECT_EQ(buffers.Channel(0)[kMaxWindowSamples - 1], 0);
  // 1 + 60000 passes the end by one sample, so StoreZeros is refused by the same check as frame
  // stores.
  const Status zerosPastTheEnd = buffers.StoreZeros(1, kMaxWindowSamples);
  EXPECT_FALSE(zerosPastTheEnd.ok());
  EXPECT_EQ(zerosPastTheEnd.message(), "Window samples 1 to 60001 lie beyond the 60000 of a trace");
  // A single frame at the last index fits exactly. Frame 0, channel 3 carries the bytes 0 and 16 *
  // 3 + 1, so the sample is 49.
  ASSERT_TRUE(StoreFrames(buffers, kMaxWindowSamples - 1, FrameBytes(1)).ok());
  EXPECT_EQ(buffers.Channel(3)[kMaxWindowSamples - 1], 49);
}

TEST(ConvertSamplesTest, SixteenBitSamplesGoOutLeastSignificantByteFirst) {
  const std::vector<std::uint16_t> samples = {0x1234, 0x8000, 0xFFFF, 0x0001, 0};
  // 0xEE fills the output so that bytes the conversion fails to write would show in the
  // comparison.
  std::vector<std::uint8_t> out(10, 0xEE);
  ConvertSamples(samples, out);
  EXPECT_EQ(
      out, (std::vector<std::uint8_t>{0x34, 0x12, 0x00, 0x80, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}));
  // The same bytes as the recorder values taken as floats.
  const std::vector<float> asFloats = {4660.0f, 32768.0f, 65535.0f, 1.0f, 0.0f};
  std::vector<std::uint8_t> fromFloats(10);
  // The float overload is expected to produce the same little-endian 16-bit words as the integer
  // one when the floats hold whole values in the 16-bit range.
  ConvertSamples(asFloats, fromFloats);
  EXPECT_EQ(out, fromFloats);
}

TEST(ConvertSamplesTest, ThirtyTwoBitSamplesKeepTheirLow16BitsWhateverTheCount) {
  // Counts around the blocks of 16, values with bits above the 16 and negative ones.
  for (const std::size_t count : {1u, 15u, 16u, 17u, 33u}) {
    SCOPED_TRACE("count " + std::to_string(count));
    std::vector<std::int32_t> samples;
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < count; ++i) {
      // Every third value is negated, and 70001 * i grows past 16 bits. For i = 1 the value is
      // 70006, which is 0x11176, so only 0x1176 is written. For i = 0 it is -5, whose low 16 bits
      // are 0xFFFB.
      const std::int32_t value = (i % 3 == 0 ? -1 : 1) * static_cast<std::int32_t>(70001 * i + 5);
      samples.push_back(value);
      const auto low = static_cast<std::uint16_t>(value);
      expected.push_back(static_cast<std::uint8_t>(low & 0xFF));
      expected.push_back(static_cast<std::uint8_t>(low >> 8));
    }
    // The expected output ends in the untouched 0xEE, so a write one byte past the 2 * count bytes
    // fails the comparison.
    expected.push_back(0xEE);
    std::vector<std::uint8_t> out(2 * count + 1, 0xEE);
    ConvertSamples(samples, out);
    EXPECT_EQ(out, expected);
  }
}

// The sample loops come in a portable form and, on x86-64, a vector form that the programs
// use; both go through the same table. The counts lie around the vector steps (8 and 16) and
// the portable blocks (16); the values are the edges of the 16-bit range and beyond.
constexpr std::size_t kLoopCounts[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 250};
constexpr std::int32_t kEdgeValues[] = {0,          1,         0x7FFF,    0x8000,     0xFFFF,
                                        0x10000,    0x1FFFF,   -1,        -0x8000,    -0x8001,
                                        0x12345678, INT32_MIN, INT32_MAX, 0x7FFF0001, 65534};

std::vector<std::int32_t> EdgeValues(std::size_t count) {
  std::vector<std::int32_t> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each edge value in every lane position.
    values[i] = kEdgeValues[(i * 7) % std::size(kEdgeValues)];
  }
  return values;
}

template <typename Loop>
struct NamedLoop {
  const char* name;
  Loop* loop;
};

TEST(SampleLoopsTest, FramesDecodeToTheSameChannelsInEveryLoop) {
  // Without __SSE2__ only the portable loop is listed, and the test checks that loop alone.
  const NamedLoop<decltype(frame_loops::DecodePortable)> loops[] = {
    {"portable", frame_loops::DecodePortable},
#if defined(__SSE2__)
    {"sse2", frame_loops::DecodeSse2},
#endif
  };
  for (const auto& [name, decode] : loops) {
    for (const std::size_t count : kLoopCounts) {
      SCOPED_TRACE(std::string(name) + ", count " + std::to_string(count));
      // Frame k, channel c: an edge value's low 16 bits, big-endian.
      const std::vector<std::int32_t> values = EdgeValues(4 * count);
      std::vector<std::uint8_t> frames;
      for (const std::int32_t value : values) {
        // The cast to uint8_t keeps bits 8 to 15 of the shifted value, so the stored pair is the
        // value's low 16 bits, big-endian, even for negative values and for values wider than 16
        // bits.
        frames.push_back(static_cast<std::uint8_t>(value >> 8));
        frames.push_back(static_cast<std::uint8_t>(value));
      }
      // One sentinel beyond each channel's end.
      std::vector<std::vector<std::int32_t>> channels(4, std::vector<std::int32_t>(count + 1, -7));
      // The frames are interleaved, channel 0 to 3 within each frame, so frame k of channel c is
      // values[4 * k + c]. The decoder receives the frame count, not the byte count.
      decode(frames.data(), count, channels[0].data(), channels[1].data(), channels[2].data(),
             channels[3].data());
      for (std::size_t c = 0; c < 4; ++c) {
        for (std::size_t k = 0; k < count; ++k) {
          // Decoding yields the unsigned 16-bit word. For example, the edge value -1 is stored as
          // 0xFF 0xFF and must come back as 65535.
          ASSERT_EQ(channels[c][k], values[4 * k + c] & 0xFFFF)
              << "channel " << c << ", frame " << k;
        }
        EXPECT_EQ(channels[c][count], -7) << "stored past the frames, channel " << c;
      }
    }
  }
}

TEST(SampleLoopsTest, NativeSamplesKeepTheirLow16BitsLeastSignificantByteFirstInEveryLoop) {
  const NamedLoop<decltype(sample_loops::StoreLow16Portable)> loops[] = {
    {"portable", sample_loops::StoreLow16Portable},
#if defined(__SSE2__)
    {"sse2", sample_loops::StoreLow16Sse2},
#endif
  };
  for (const auto& [name, store] : loops) {
    for (const std::size_t count : kLoopCounts) {
      SCOPED_TRACE(std::string(name) + ", count " + std::to_string(count));
      const std::vector<std::int32_t> values = EdgeValues(count);
      std::vector<std::uint8_t> expected;
      for (const std::int32_t value : values) {
        // The store keeps the low 16 bits, least significant byte first. For example, 0x12345678
        // is written as 0x78 0x56, and INT32_MIN as two zero bytes.
        expected.push_back(static_cast<std::uint8_t>(value));
        expected.push_back(static_cast<std::uint8_t>(value >> 8));
      }
      expected.push_back(0xEE);
      std::vector<std::uint8_t> out(2 * count + 1, 0xEE);
      store(values.data(), count, out.data());
      EXPECT_EQ(out, expected);
    }
  }
}

TEST(SampleLoopsTest, StandardSamplesLessTheZeroValueMostSignificantByteFirstInEveryLoop) {
  const NamedLoop<decltype(sample_loops::EncodeStandardPortable)> loops[] = {
    {"portable", sample_loops::EncodeStandardPortable},
#if defined(__SSE2__)
    {"sse2", sample_loops::EncodeStandardSse2},
#endif
  };
  // Any non-zero byte marks a recorded sample.
  constexpr std::uint8_t kRecorded[] = {1, 1, 0, 1, 255, 2, 1, 0, 128, 1, 1};
  for (const auto& [name, encode] : loops) {
    for (const std::uint16_t zero :
         {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{0x8000}, std::uint16_t{0xFFFF}}) {
      for (const std::size_t count : kLoopCounts) {
        SCOPED_TRACE(std::string(name) + ", zero " + std::to_string(zero) + ", count " +
                     std::to_string(count));
        const std::vector<std::int32_t> values = EdgeValues(count);
        std::vector<std::uint8_t> recorded(count);
        std::vector<std::uint8_t> expected;
        for (std::size_t i = 0; i < count; ++i) {
          // The 11 markers cycle against the 15 edge values, so recorded and unrecorded samples
          // meet many different values across the counts.
          recorded[i] = kRecorded[i % std::size(kRecorded)];
          // An unrecorded sample is written as 0. A recorded one is its low 16 bits minus the zero
          // value, wrapping modulo 65536. For example, value 1 with zero 0xFFFF gives 1 - 65535,
          // which wraps to 2 and is written as 0x00 0x02.
          const auto bits =
              recorded[i] == 0
                  ? std::uint16_t{0}
                  : static_cast<std::uint16_t>(static_cast<std::uint16_t>(values[i]) - zero);
          expected.push_back(static_cast<std::uint8_t>(bits >> 8));
          expected.push_back(static_cast<std::uint8_t>(bits));
        }
        expected.push_back(0xEE);
        std::vector<std::uint8_t> out(2 * count + 1, 0xEE);
        // The loop takes the values, one marker byte per sample, the zero value, the count and the
        // output, and writes big-endian words, unlike StoreLow16.
        encode(values.data(), recorded.data(), zero, count, out.data());
        EXPECT_EQ(out, expected);
      }
    }
  }
}

std::string WriteRecorder(ScratchDir& dir, const std::string& name,
                          const std::vector<std::uint8_t>& frames, std::size_t trailing) {
  // A header encoded from default fields comes first, then the given frames, then `trailing` bytes
  // of 0x77. With fewer than 8 trailing bytes they never make up a whole frame.
  RecorderHeaderFields fields;
  std::vector<std::uint8_t> bytes = EncodeRecorderFile(fields, {});
  bytes.insert(bytes.end(), frames.begin(), frames.end());
  bytes.insert(bytes.end(), trailing, 0x77);
  const std::string path = dir.File(name);
  WriteBytes(path, bytes);
  return path;
}

TEST(RecorderFileTest, ReadFrameBytesDeliversWholeFramesOnlyAndKeepsTheEndOfTheData) {
  ScratchDir dir;
  const std::vector<std::uint8_t> frames = FrameBytes(5);
  const std::string path = WriteRecorder(dir, "OBS00001.001", frames, 5);
  std::optional<RecorderFile> file = RecorderFile::ReadRecorderHeader(path);
  ASSERT_TRUE(file);

  file->SeekFrame(1);
  std::vector<std::uint8_t> out(64, 0xEE);
  // Five frames give 40 bytes. After a seek to frame 1, a 64-byte buffer takes the remaining four
  // frames, 32 bytes, and leaves the 5 trailing bytes unread because they are not a frame.
  ASSERT_EQ(file->ReadFrameBytes(out), 32u);  // frames 1 to 4; the 5 bytes after them never
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 32),
            std::vector<std::uint8_t>(frames.begin() + 8, frames.end()));
  std::vector<std::uint8_t> one(8);
  // At the end of the whole frames, any further read returns 0, whatever room it is given.
  EXPECT_EQ(file->ReadFrameBytes(one), 0u);
  EXPECT_EQ(file->ReadFrameBytes(out), 0u);

  // A frame read alone first, then frames in bulk, come in file order without a gap.
  file->SeekFrame(0);
  ASSERT_EQ(file->ReadFrameBytes(one), 8u);
  EXPECT_EQ(one, std::vector<std::uint8_t>(frames.begin(), frames.begin() + 8));
  std::vector<std::uint8_t> two(16);
  ASSERT_EQ(file->ReadFrameBytes(two), 16u);
  EXPECT_EQ(two, std::vector<std::uint8_t>(frames.begin() + 8, frames.begin() + 24));

  // Room for a frame and a half takes one frame, and the next read starts at the frame after.
  std::vector<std::uint8_t> oneAndAHalf(12, 0xEE);
  // 12 bytes of room hold one 8-byte frame. The count is rounded down to whole frames, and the
  // file position moves by that frame only.
  ASSERT_EQ(file->ReadFrameBytes(oneAndAHalf), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(oneAndAHalf.begin(), oneAndAHalf.begin() + 8),
            std::vector<std::uint8_t>(frames.begin() + 24, frames.begin() + 32));
  ASSERT_EQ(file->ReadFrameBytes(one), 8u);
  EXPECT_EQ(one, std::vector<std::uint8_t>(frames.begin() + 32, frames.begin() + 40));
}

// A catalog entry as the dump pass would make it, without a file.
CataloguedRecorder Entry(const std::string& path, RecorderStartTime start, std::int64_t frames,
                         float rate = 128.0f) {
  CataloguedRecorder entry;
  entry.path = path;
  entry.start = start;
  entry.sampleRate = rate;
  entry.bytesPerSample = 2;
  // The length counts 512 bytes before the frames plus 8 bytes per frame. For example, 1280 frames
  // give 10752 bytes, which is 10 s at 128 samples per second.
  entry.length = 512 + 8 * frames;
  return entry;
}

ShotRecord Shot(std::int16_t number, std::int16_t day, std::int16_t hour, std::int16_t minute,
                float second) {
  ShotRecord shot{};
  shot.shotNumber = number;
  shot.shotDay = day;
  shot.shotHour = hour;
  shot.shotMinute = minute;
  shot.shotSecond = second;
  return shot;
}

using Kind = ShotStep::Kind;

TEST(ShotPlannerTest, AWindowRunningIntoTheNextFileGetsZerosForTheGapThenItsFirstFrames) {
  // At 128 samples per second (a period exact in binary) file 0 runs from 10:00:00 to
  // 10:00:10, file 1 from 10:00:12. A window of 5 s from 10:00:08 takes 256 frames of file 0,
  // 256 zeros for the gap and 128 frames of file 1.
  const RecorderCatalog catalog = {Entry("a", {100, 10, 0, 0}, 1280),
                                   Entry("b", {100, 10, 0, 12}, 1280)};
  const ShotPlanner planner(catalog, 0.0f, 5.0f);
  std::vector<ShotStep> steps;
  // No sample count is given here. The window is therefore 0 to 5 s at 128 per second, which is
  // 640 samples: 256 + 256 + 128.
  planner.PlanShot(Shot(7, 100, 10, 0, 8.0f), std::nullopt, steps);

  std::vector<Kind> kinds;
  for (const ShotStep& step : steps) {
    kinds.push_back(step.kind);
  }
  ASSERT_EQ(kinds, (std::vector<Kind>{Kind::kWriteOutputHeaders, Kind::kFrames,
                                      Kind::kLogExtendsBeyond, Kind::kZeros, Kind::kFrames,
                                      Kind::kWriteTrace, Kind::kLogAlsoMatched}));
  EXPECT_EQ(steps[1].file, 0u);
  // The shot is 8 s after file 0 starts, and 8 * 128 = 1024. The 1280 - 1024 = 256 frames left run
  // to the file's end at 10 s.
  EXPECT_EQ(steps[1].firstFrame, 1024);
  EXPECT_EQ(steps[1].count, 256u);
  // The gap from 10 s to 12 s is 2 * 128 = 256 zeros, placed after the 256 samples that file 0
  // supplied.
  EXPECT_EQ(steps[3].windowIndex, 256u);
  EXPECT_EQ(steps[3].count, 256u);
  EXPECT_EQ(steps[4].file, 1u);
  EXPECT_EQ(steps[4].firstFrame, 0);
  EXPECT_EQ(steps[4].windowIndex, 512u);
  EXPECT_EQ(steps[4].count, 128u);
  // The trace is written against file 1, the file that supplied the window's last frames.
  EXPECT_EQ(steps[6].file, 1u);
}

TEST(ShotPlannerTest, ANextFileWithAnUnrecognisedDateIsLoggedTwiceAndTheSearchGoesOn) {
  const RecorderCatalog catalog = {Entry("a", {100, 10, 0, 0}, 1280),
                                   Entry("b", {-1, 0, 0, 0}, 1280),
                                   Entry("c", {100, 10, 0, 5}, 2000)};
  const ShotPlanner planner(catalog, 0.0f, 5.0f);
  std::vector<ShotStep> steps;
  // A sample count of 500 is passed, and the frames step below covers 500 samples rather than the
  // 640 of 5 s.
  planner.PlanShot(Shot(7, 100, 10, 0, 8.0f), 500, steps);

  std::vector<std::pair<Kind, std::size_t>> seen;
  for (const ShotStep& step : steps) {
    seen.emplace_back(step.kind, step.file);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<Kind, std::size_t>>{
                      {Kind::kFrames, 0},
                      {Kind::kLogExtendsBeyond, 0},
                      {Kind::kLogDateNotRecognised, 1},
                      {Kind::kLogDateNotRecognised, 1},
                      {Kind::kFrames, 2},
                      {Kind::kWriteTrace, 2},
                      {Kind::kLogMatched, 2},
                  }));
  // File 2 starts at 10:00:05 and holds 2000 frames, more than 384 + 500. It therefore supplies
  // the whole window from index 0, and the trace and the match are logged against it.
  EXPECT_EQ(steps[4].firstFrame, 384);  // 3 s into file 2
  EXPECT_EQ(steps[4].windowIndex, 0u);
  EXPECT_EQ(steps[4].count, 500u);
}

}  // namespace
}  // namespace obscut
