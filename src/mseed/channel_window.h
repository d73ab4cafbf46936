// The samples of one channel in a time window, from the records of one or more indexed files
// (a day file and the next, say): only the records that reach into the window are read and
// decoded, so memory follows the window, not the files.
//
// Samples run on a grid that the first record of a segment sets (its own start time and
// rate). A later record whose start lies within half a sample of the running grid continues
// the segment; one further off starts a new segment, and the step between them is reported
// as a gap (later) or an overlap (earlier). What a cut does with overlaps and gaps is its own
// rule: here every record's samples are handed over at their own times.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "mseed/record_index.h"

namespace obscut::mseed {

// [start_us, end_us) in microseconds since 1970-01-01 00:00:00 UTC.
struct TimeWindow {
  std::int64_t start_us = 0;
  std::int64_t end_us = 0;
};

// Samples on one grid: sample i lies at anchor_us + (first_index + i) * 1e6 / sample_rate.
struct Segment {
  std::int64_t anchor_us = 0;    // start of the segment's first record
  std::int64_t first_index = 0;  // grid position of the first sample held (window clipping)
  double sample_rate = 0.0;
  bool floating = false;
  std::vector<std::int32_t> integers;  // when !floating
  std::vector<double> floats;          // when floating

  std::size_t size() const { return floating ? floats.size() : integers.size(); }
  // The time of sample i in microseconds (fractional, exact to well below a microsecond).
  double SampleTimeUs(std::int64_t i) const {
    return static_cast<double>(anchor_us) +
           static_cast<double>(first_index + i) * 1e6 / sample_rate;
  }
};

// Where one segment ends and the next begins: the next sample was due at expected_us and came
// at actual_us. A gap when actual_us is later, an overlap when earlier.
struct SegmentBreak {
  double expected_us = 0.0;
  double actual_us = 0.0;
  bool IsGap() const { return actual_us > expected_us; }
};

// A record that was read for the window, for the processing log.
struct RecordUse {
  std::size_t file = 0;  // position in the files given
  IndexedRecord record;
};

struct ChannelWindow {
  std::vector<Segment> segments;     // in time order, none empty
  std::vector<SegmentBreak> breaks;  // breaks[i] lies between segments[i] and segments[i + 1]
  std::vector<RecordUse> records;    // in the order they were read
  // Every data quality indicator of the records read, each once, in order of appearance.
  std::string qualities;
  // What was read but looks wrong, each naming the file and the record's byte offset.
  std::vector<std::string> warnings;
};

// Reads the samples of `source_id` ("NET.STA.LOC.CHA") whose times fall in `window`, from the
// files of `files` (each with its index). Fails, naming the file and the record's byte offset,
// when a record cannot be decoded, and naming both records when the channel's sample rate or
// sample type (integers, floats) changes. Raises FileError when a file cannot be read.
[[nodiscard]] Result<ChannelWindow> ReadChannelWindow(std::span<const MiniseedIndex> files,
                                                      const std::string& source_id,
                                                      TimeWindow window);

}  // namespace obscut::mseed
