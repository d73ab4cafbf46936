// A station's miniSEED files as a recording: the chosen channels (NET.STA.LOC.CHA) are its
// channels, every indexed record is a segment (named by its file's path), and a shot's window
// is placed exactly on the records' own times.
//
// Placement: the window's first sample lies on the grid of the record of the first channel
// that holds the window's start (the record after it when the start falls in a gap or before
// the data). Every channel is then placed on its own: each continuous run of its records (a
// record more than half a sample off the running grid starts a new run) goes to the window
// samples nearest its first sample's time, a gap is filled with zeros, and where runs overlap
// the earlier data are kept. The plan reads nothing: it works from the index, and its kFrames
// steps name the grid record as `file` and the window sample's place on that record's grid
// as `firstFrame`, from which ReadSamples finds the time again. A gap or overlap inside the
// window is told by a kGapFilled or kOverlapSkipped step with the most samples any channel's
// trace gets or drops, so that checks count it as they count the recorder files' joins; a
// window that runs past the end of the data gets a kPaddedAfterData step. The files a window
// takes besides the grid record's are logged as also matched; they continue the window only
// where a channel runs on from one file into another (kLogAlsoMatched), else they hold other
// channels of the same time (kLogAlsoMatchedBeside: one file a channel and day, as in SDS).
//
// Samples travel as 32-bit integers; float data as their single-precision IEEE bits
// (RecordedValues::kFloatBits), 64-bit floats narrowed to 32 bits (a warning says so).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "mseed/record_index.h"
#include "recording/recording.h"
#include "time/shot_year.h"

namespace obscut {

// Which station and channels of the files a run takes.
struct MiniseedSelection {
  std::string station;                // "NET.STA.LOC"; empty when the files hold one station
  std::vector<std::string> channels;  // channel codes in output order; empty for all
};

class MiniseedRecording final : public Recording {
 public:
  // Chooses the station and channels from `files` (as indexed) and checks that every chosen
  // channel runs at one rate, all channels at the same, and all of integers or all of floats.
  // Windows run from `minTime` to `maxTime` seconds after each shot. Fails with the message
  // that stops the run, naming files, channels and rates.
  static Result<std::unique_ptr<MiniseedRecording>> Open(std::vector<mseed::MiniseedIndex> files,
                                                         const MiniseedSelection& selection,
                                                         float minTime, float maxTime);

  // The one rate of the chosen channels, in samples per second (the files' other channels may
  // run at others).
  double channelRate() const { return rate_; }
  // Where the shots' years are counted from: the first record of the chosen channels.
  const ShotYearOrigin& yearOrigin() const { return origin_; }
  // What the run should warn about: 64-bit floats narrowed, quality Q data.
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Whether any chosen record is flagged Q (quality controlled, which ocean-bottom pools use
  // for data whose clock drift has been corrected already).
  bool driftCorrectedData() const { return qualityQ_; }
  // The index of every file, in order of their first record.
  const std::vector<mseed::MiniseedIndex>& files() const { return files_; }

  RecordedValues Values() const override { return values_; }
  std::size_t ChannelCount() const override { return sources_.size(); }
  std::string ChannelName(std::size_t channel) const override { return sources_[channel]; }

  std::size_t SegmentCount() const override { return segments_.size(); }
  const std::string& SegmentName(std::size_t segment) const override;
  double SampleRate(std::size_t segment) const override;
  std::optional<std::int64_t> StartMicros(std::size_t segment) const override;
  std::span<const std::uint8_t> Description(std::size_t segment) const override;

  void PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                std::optional<std::uint16_t> samplesPerTrace,
                std::vector<ShotStep>& steps) const override;

  Status ReadSamples(std::size_t segment, std::int64_t firstSample, ChannelSpans channels) override;
  std::vector<std::string> TakeReadWarnings() override;

 private:
  struct SegmentRef {
    std::uint32_t file;
    std::uint32_t record;
  };
  // A record of one chosen channel, in time order.
  struct ChannelRecord {
    std::size_t segment;
    const mseed::IndexedRecord* record;
  };

  // The time from a file's first record's start to its last sample's end, in microseconds.
  struct FileSpan {
    double firstUs = std::numeric_limits<double>::infinity();
    double endUs = -std::numeric_limits<double>::infinity();
  };

  MiniseedRecording() = default;
  // The files that may hold samples in [startUs, endUs), as one run of files_.
  std::span<const mseed::MiniseedIndex> FilesAround(std::int64_t startUs, std::int64_t endUs) const;
  const mseed::IndexedRecord& RecordOf(std::size_t segment) const;
  // The window's grid: the segment of the record that sets it and the window's first sample
  // on that record's grid; nothing when no chosen record reaches into the window.
  std::optional<std::pair<std::size_t, std::int64_t>> WindowGrid(double startUs,
                                                                 std::size_t samples) const;

  std::vector<mseed::MiniseedIndex> files_;    // in order of their first record
  std::vector<FileSpan> fileSpans_;            // per file
  std::vector<std::string> sources_;           // NET.STA.LOC.CHA of the channels, in output order
  std::vector<SegmentRef> segments_;           // every record of every file
  std::vector<std::size_t> fileFirstSegment_;  // per file: the segment of its first record
  std::vector<std::vector<ChannelRecord>> channelRecords_;  // per channel, by start time
  std::vector<std::int64_t> longestRecordUs_;               // per channel
  std::vector<std::uint8_t> placed_;  // ReadSamples: which window samples a channel has
  double rate_ = 0.0;
  RecordedValues values_ = RecordedValues::kIntegers;
  float minTime_ = 0.0f;
  float maxTime_ = 0.0f;
  ShotYearOrigin origin_;
  std::vector<std::uint8_t> description_;
  std::vector<std::string> warnings_;
  std::set<std::string> readWarned_;       // every read warning so far, to tell each once
  std::vector<std::string> readWarnings_;  // since the last TakeReadWarnings
  bool qualityQ_ = false;
};

// The text that describes a miniSEED recording in logs and text headers: its channels, rate,
// encodings and quality indicators, in lines of kDescriptionLine characters padded with
// spaces and without line breaks, so that each line fills one card of a SEG-Y text header.
inline constexpr std::size_t kDescriptionLine = 76;
std::string DescribeMiniseed(const std::vector<std::string>& sources, double rate,
                             const std::string& encodings, const std::string& qualities);

}  // namespace obscut
