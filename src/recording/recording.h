// What a shot's window gets from a recording, whatever its format.
//
// A recording is a set of channels sampled together and held in timed segments: a raw
// recorder file is one segment, a miniSEED channel's continuous run of records another. Each
// segment has its rate, its absolute start in UTC and a description (for the raw recorder its
// text header) that the processing log and the SEG-Y text header copy. Samples are read as
// 32-bit integers, one span per channel.
//
// Where a window lies is the format's own business: its planner works out from the shot's
// time which segments give which samples, where zeros fill a gap and which lines the log gets,
// as a list of ShotSteps (shot_step.h). The cutting (cut/) carries such a plan out over any
// recording and never asks which format it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "recording/shot_step.h"
#include "shots/shot_table.h"

namespace obscut {

// What the 32-bit values a recording reads are: the recorder's unsigned 16-bit counts
// (mid-scale 32768 is no signal), signed integers as recorded, or single-precision floats
// carried as their IEEE bits (a float's 32 bits stored unchanged in the integer).
enum class RecordedValues { kRecorderCounts, kIntegers, kFloatBits };

// Where a read puts its samples: one span per channel, channel 0 first, all of one length.
using ChannelSpans = std::span<const std::span<std::int32_t>>;

class Recording {
 public:
  virtual ~Recording() = default;

  // What the values of ReadSamples are.
  virtual RecordedValues Values() const { return RecordedValues::kRecorderCounts; }

  // The channels, numbered from 0 here; their names are what users and file names call them.
  virtual std::size_t ChannelCount() const = 0;
  virtual std::string ChannelName(std::size_t channel) const = 0;

  // The segments, as the plan's steps number them (ShotStep::file).
  virtual std::size_t SegmentCount() const = 0;
  // What the log calls the segment: the path of its file.
  virtual const std::string& SegmentName(std::size_t segment) const = 0;
  // Samples per second of every channel.
  virtual double SampleRate(std::size_t segment) const = 0;
  // The first sample's time in microseconds since 1970-01-01T00:00:00Z; nothing when the
  // segment's start cannot be read as a date.
  virtual std::optional<std::int64_t> StartMicros(std::size_t segment) const = 0;
  // The description copied into logs and text headers.
  virtual std::span<const std::uint8_t> Description(std::size_t segment) const = 0;

  // Replaces `steps` with what `shot` does, in order. `clockOffset`: seconds the recording's
  // clock is ahead of the shot table's at the shot, nothing without a clock correction.
  // `samplesPerTrace`: the run's trace length, nothing while the output headers are pending.
  virtual void PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                        std::optional<std::uint16_t> samplesPerTrace,
                        std::vector<ShotStep>& steps) const = 0;

  // Reads the samples of `segment` from sample `firstSample` on into `channels`
  // (ChannelCount() spans, as many samples as they hold), as a kFrames step asks. Fails with
  // the message that stops the run; raises FileError when the data cannot be read or have
  // become shorter since the recording was opened.
  virtual Status ReadSamples(std::size_t segment, std::int64_t firstSample,
                             ChannelSpans channels) = 0;

  // What the reads since the last call found wrong but read all the same (a record whose
  // samples disagree with its header), each naming the file and byte offset, each once in the
  // recording's life.
  virtual std::vector<std::string> TakeReadWarnings() { return {}; }
};

// The names of the recording's channels, in order.
std::vector<std::string> ChannelNames(const Recording& recording);

}  // namespace obscut
