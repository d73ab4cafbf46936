// Recordings behind one interface: the cutting carries out any recording's plan, the raw
// recorder files answer as a recording, and the shots' year follows one rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/shot_clock.h"
#include "cut/channel_buffers.h"
#include "cut/shot_window.h"
#include "platform/file_error.h"
#include "recording/raw/raw_recording.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/raw/recorder_file.h"
#include "recording/raw/start_time.h"
#include "recording/recording.h"
#include "segy/output/segy_output_set.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"
#include "time/shot_year.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;
using Kind = ShotStep::Kind;

// A recording of three channels and one segment whose samples are 100000 * (channel + 1) +
// their index: values a 16-bit recorder never has. Its plan is fixed: two zeros, then five
// samples from sample 10 of the segment, then the trace.
class ThreeChannelRecording final : public Recording {
 public:
  std::size_t ChannelCount() const override { return 3; }
  std::string ChannelName(std::size_t channel) const override {
    // The channel index picks one letter of "ZNE", so channel 0 is named "HHZ", 1 "HHN" and 2
    // "HHE"; only indexes 0 to 2 name a letter.
    return std::string("HH") + "ZNE"[channel];
  }
  std::size_t SegmentCount() const override { return 1; }
  const std::string& SegmentName(std::size_t) const override { return name_; }
  double SampleRate(std::size_t) const override { return 200.0; }
  std::optional<std::int64_t> StartMicros(std::size_t) const override { return 0; }
  // These two bytes are what the receiver prints in its header event, which gives the "headers Hi
  // 7" the test expects.
  std::span<const std::uint8_t> Description(std::size_t) const override { return description_; }

  void PlanShot(const ShotRecord&, std::optional<double>, std::optional<std::uint16_t>,
                std::vector<ShotStep>& steps) const override {
    // The test's expectations show how the steps are read. The header step announces 7 samples per
    // trace. The zeros step fills window positions 0 and 1. The frames step fills positions 2 to 6
    // from segment samples 10 to 14. The last two steps log the match and hand the window to the
    // receiver.
    steps = {{Kind::kWriteOutputHeaders, 0, 0, 7, 0, {}},
             {Kind::kZeros, 0, 0, 2, 0, {}},
             {Kind::kFrames, 0, 2, 5, 10, {}},
             {Kind::kLogMatched, 0, 0, 0, 0, {}},
             {Kind::kWriteTrace, 0, 0, 0, 0, {}}};
  }

  // Each call records its first sample, so the test can check that only the frames step reads: one
  // read, starting at 10.
  Status ReadSamples(std::size_t, std::int64_t firstSample, ChannelSpans channels) override {
    reads.push_back(firstSample);
    for (std::size_t c = 0; c < channels.size(); ++c) {
      for (std::size_t i = 0; i < channels[c].size(); ++i) {
        // A sample's value is 100000 * (channel + 1) + firstSample + i. For channel 2 with i = 4
        // from sample 10, that is 300014, far above any 16-bit value, so truncation on the way to
        // the receiver would show.
        channels[c][i] = static_cast<std::int32_t>(100000 * (c + 1) + firstSample) +
                         static_cast<std::int32_t>(i);
      }
    }
    return Status::Ok();
  }

  // This field is public so the test can inspect it after extraction.
  std::vector<std::int64_t> reads;

 private:
  std::string name_ = "station A";
  std::vector<std::uint8_t> description_ = {'H', 'i'};
};

class KeepingReceiver final : public ShotReceiver {
 public:
  void LogShotStep(const ShotStep& step, const ShotRecord&, const std::string& path) override {
    // Log steps are kept as their kind's number and the path, so the test can compare them as
    // plain strings.
    events.push_back("log " + std::to_string(static_cast<int>(step.kind)) + " " + path);
  }
  void WriteOutputHeaders(const Recording& recording, std::size_t segment,
                          std::uint16_t samplesPerTrace) override {
    // The header text comes from the recording's Description of the segment, not from the
    // receiver.
    const std::span<const std::uint8_t> text = recording.Description(segment);
    events.push_back("headers " + std::string(text.begin(), text.end()) + " " +
                     std::to_string(samplesPerTrace));
  }
  Status WriteTrace(const ShotRecord&, const ChannelBuffers& window) override {
    for (std::size_t c = 0; c < window.ChannelCount(); ++c) {
      // Only the first seven samples are kept, matching the 7 samples per trace announced by the
      // plan's header step.
      const auto samples = window.Channel(c).first(7);
      traces.emplace_back(samples.begin(), samples.end());
    }
    // The recorded mask holds 1 where a frames step wrote a sample and 0 where zeros were stored,
    // judging by the expected {0, 0, 1, 1, 1, 1, 1}.
    const auto recorded = window.Recorded().first(7);
    mask.assign(recorded.begin(), recorded.end());
    return Status::Ok();
  }
  std::vector<std::string> events;
  std::vector<std::vector<std::int32_t>> traces;
  std::vector<std::uint8_t> mask;
};

TEST(ShotWindowExtractorTest, CarriesOutAnyRecordingsPlanWithItsChannelsAndFullValues) {
  ThreeChannelRecording recording;
  ChannelBuffers window(recording.ChannelCount());
  KeepingReceiver receiver;
  ShotWindowExtractor extractor(recording, window, receiver);

  // A default ShotRecord is enough here, because this recording's plan ignores the record.
  const Result<ShotResult> result = extractor.ExtractShotWindow(ShotRecord{});
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(result.value(), ShotResult::kTraceWritten);
  // Exactly one read, at 10: the zeros step fills the window without asking the recording for
  // samples.
  EXPECT_EQ(recording.reads, (std::vector<std::int64_t>{10}));
  EXPECT_EQ(extractor.lastFileRead(), "station A");
  // Only the kLogMatched step gives a log event, and its path is the segment name; the zeros,
  // frames and trace steps log nothing.
  EXPECT_EQ(receiver.events,
            (std::vector<std::string>{
                "headers Hi 7",
                "log " + std::to_string(static_cast<int>(Kind::kLogMatched)) + " station A"}));
  ASSERT_EQ(receiver.traces.size(), 3u);
  // Two zeros, then samples 10 to 14 of channel 0, at their full 32-bit values.
  EXPECT_EQ(receiver.traces[0],
            (std::vector<std::int32_t>{0, 0, 100010, 100011, 100012, 100013, 100014}));
  EXPECT_EQ(receiver.traces[2],
            (std::vector<std::int32_t>{0, 0, 300010, 300011, 300012, 300013, 300014}));
  EXPECT_EQ(receiver.mask, (std::vector<std::uint8_t>{0, 0, 1, 1, 1, 1, 1}));
}

TEST(ChannelBuffersTest, ReceiveRefusesSamplesBeyondTheWindowAndMarksNothing) {
  ChannelBuffers window(2);
  // Storing zeros over all kMaxWindowSamples positions shows that the whole window may be filled,
  // up to its last index.
  ASSERT_TRUE(window.StoreZeros(0, kMaxWindowSamples).ok());
  // Receiving 2 samples at 59999 would cover positions 59999 and 60000. The message gives the end
  // as exclusive (59999 to 60001), and the whole request is refused.
  const Result<ChannelSpans> tooFar = window.Receive(kMaxWindowSamples - 1, 2);
  ASSERT_FALSE(tooFar.ok());
  EXPECT_EQ(tooFar.message(), "Window samples 59999 to 60001 lie beyond the 60000 of a trace");
  // The refused request leaves the last position unmarked, so a failed Receive never half-fills
  // the mask.
  EXPECT_EQ(window.Recorded()[kMaxWindowSamples - 1], 0);

  // A single sample at the last index fits. It comes back as one span per channel, each of length
  // 1, and is marked recorded.
  const Result<ChannelSpans> last = window.Receive(kMaxWindowSamples - 1, 1);
  ASSERT_TRUE(last.ok());
  ASSERT_EQ(last.value().size(), 2u);
  EXPECT_EQ(last.value()[1].size(), 1u);
  EXPECT_EQ(window.Recorded()[kMaxWindowSamples - 1], 1);
}

// Two recorder files of 6 frames each; frame k of file f holds 1000 * f + 10 * k + channel.
class RawRecordingTest : public ::testing::Test {
 protected:
  RawRecordingTest() {
    for (int f = 1; f <= 2; ++f) {
      std::vector<SampleFrame> frames;
      for (int k = 0; k < 6; ++k) {
        SampleFrame frame{};
        for (std::size_t c = 0; c < frame.size(); ++c) {
          // For example, file 2, frame 4, channel 0 holds 2040, and file 2, frame 5, channel 3
          // holds 2053, the two values read back below.
          frame[c] = static_cast<std::uint16_t>(1000 * f + 10 * k + static_cast<int>(c));
        }
        frames.push_back(frame);
      }
      RecorderHeaderFields fields;
      fields.sampleRate = 2.0f;
      // The start seconds are 3 * f, so file 1 starts at 06:00:03 and file 2 at 06:00:06; the
      // catalogue takes its start times from this text.
      fields.asciiHeader = StartTimeText(14, "Jul", 23, 6, 0, 3 * f) + " station A";
      const std::string path = scratch_.File("OBS0000" + std::to_string(f) + ".001");
      WriteBytes(path, EncodeRecorderFile(fields, frames));
      // The header is read back from disk and catalogued, so the recording is built from what the
      // reader parses, not from the fields given.
      auto file = RecorderFile::ReadRecorderHeader(path);
      catalog_.push_back(CatalogueRecorder(*file));
    }
  }

  ScratchDir scratch_;
  RecorderCatalog catalog_;
};

TEST_F(RawRecordingTest, AnswersAsARecordingOfFourChannelsWithUtcSegments) {
  RawRecording recording(catalog_, 0.0f, 2.0f);
  // The raw recording always answers four channels, named by their 1-based number.
  EXPECT_EQ(recording.ChannelCount(), 4u);
  EXPECT_EQ(recording.ChannelName(0), "1");
  EXPECT_EQ(recording.ChannelName(3), "4");
  ASSERT_EQ(recording.SegmentCount(), 2u);
  // Each segment is one catalogued file, named by its path.
  EXPECT_EQ(recording.SegmentName(1), catalog_[1].path);
  EXPECT_EQ(recording.SampleRate(0), 2.0);
  ASSERT_TRUE(recording.StartMicros(1).has_value());
  // The two-digit year "23" becomes 2023, and segment 1's start is file 2's 06:00:06 in UTC.
  EXPECT_EQ(FormatUtcMicros(*recording.StartMicros(1)), "2023-07-14T06:00:06.000000Z");
  const std::span<const std::uint8_t> text = recording.Description(0);
  // The description is the 320-byte text header; its first 28 bytes are the text written above.
  ASSERT_EQ(text.size(), 320u);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 28), "14 Jul 23 06:00:03 station A");
}

TEST_F(RawRecordingTest, ReadsFramesAsThirtyTwoBitSamplesAndKeepsOneFileOpen) {
  RawRecording recording(catalog_, 0.0f, 2.0f);
  ChannelBuffers window(recording.ChannelCount());
  // These are window positions 3 and 4.
  const Result<ChannelSpans> into = window.Receive(3, 2);
  ASSERT_TRUE(into.ok());
  // Segment 1 from sample 4 reads file 2's frames 4 and 5 into positions 3 and 4: 2000 + 40 + 0 =
  // 2040 and 2000 + 50 + 3 = 2053.
  ASSERT_TRUE(recording.ReadSamples(1, 4, into.value()).ok());
  EXPECT_EQ(window.Channel(0)[3], 2040);
  EXPECT_EQ(window.Channel(3)[4], 2053);

  // The file has lost frames since its header was read: a file error, not a short window.
  WriteBytes(catalog_[0].path, EncodeRecorderFile({2, 2.0f, "14 Jul 23 06:00:03"}, {}));
  // Reading frame 0 of a file that now holds no frames throws FileError instead of returning a
  // failed Status.
  EXPECT_THROW(static_cast<void>(recording.ReadSamples(0, 0, window.Receive(0, 1).value())),
               FileError);
}

TEST(ShotYearTest, OneRuleForTheClockAndTheYearField) {
  // A recognised start: its year and day, and the year runs over New Year.
  const std::optional<ShotYearOrigin> start = ShotYearOriginOf({360, 0, 0, 0, 96});
  // Year field 96 gives 1996. YearOf(5) moves on to 1997, while YearOf(200) stays in 1996.
  ASSERT_TRUE(start.has_value());
  EXPECT_TRUE(start->yearKnown);
  EXPECT_EQ(start->year, 1996);
  EXPECT_EQ(start->YearOf(5), 1997);
  EXPECT_EQ(start->YearOf(200), 1996);

  // A year field of "-5": the standard year field counts from 2000, the clock refuses.
  const std::optional<ShotYearOrigin> noYear = ShotYearOriginOf({100, 0, 0, 0, -5});
  // With year field -5, an origin still exists, but yearKnown is false and the year is 2000.
  // StartUtcMicros refuses the same fields, so the clock gives no time at all.
  ASSERT_TRUE(noYear.has_value());
  EXPECT_FALSE(noYear->yearKnown);
  EXPECT_EQ(noYear->year, 2000);
  EXPECT_FALSE(StartUtcMicros({100, 0, 0, 0, -5}).has_value());

  // An unrecognised month: no origin at all.
  EXPECT_FALSE(ShotYearOriginOf({-1, 0, 0, 0, 96}).has_value());
  // Both the origin and the clock refuse these fields, so neither can disagree with the other
  // about a shot's year.
  EXPECT_FALSE(StartUtcMicros({-1, 0, 0, 0, 96}).has_value());
}

TEST(OutputChannelsTest, ComeFromTheRecordingsChannelCount) {
  // Channel 0 asks for all channels, so with three channels "ch1" to "ch3" are put before the
  // extension of the given name.
  EXPECT_EQ(OutputFileNames("run.sgy", 0, 3),
            (std::vector<std::string>{"runch1.sgy", "runch2.sgy", "runch3.sgy"}));
  EXPECT_TRUE(CheckOutputChannel(3, 3).ok());
  // A channel above the recording's count is refused with a message that names the valid range and
  // the "0 for all" choice.
  const Status four = CheckOutputChannel(4, 3);
  ASSERT_FALSE(four.ok());
  EXPECT_EQ(four.message(), "Output channel 4 is not one of 1 to 3 (or 0 for all 3)");
  // The raw recording's count of 4 produces a message worded "all four" rather than "all 4", the
  // text the run reports.
  EXPECT_EQ(CheckOutputChannel(5, RawRecording::Channels()).message(),
            "Output channel 5 is not one of 1 to 4 (or 0 for all four)");
}

}  // namespace
}  // namespace obscut
