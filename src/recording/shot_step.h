// One step of what a shot does, as a recording's planner works it out and the extractor
// carries it out. `file` numbers the recording's segments (for the raw recorder, its files
// in processing order); a kFrames step's samples are the segment's samples, for the raw
// recorder its frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace obscut {

struct ShotStep {
  enum class Kind {
    kLogDateNotRecognised,  // `file`'s date is not recognised
    kWriteOutputHeaders,    // from `file`'s header; fixes the trace length at `count`
    kLogStartsBefore,       // the window starts before `file`'s first sample
    kZeros,                 // window samples `windowIndex` on, `count` of them, are zero
    kFrames,                // `count` frames of `file` from frame `firstFrame` on go into the
                            // window from sample `windowIndex` on
    kLogExtendsBeyond,      // the window runs past `file`'s data
    kLogMeetsLastFile,      // `count` identical lines, one per zero padded after `file`
    kWriteTrace,            // the window is complete
    kLogMatched,            // the window came from `file` alone
    kLogAlsoMatched,        // the window was completed from `file`
    kLogNote,               // a line of the recording's own: `message`, about `file`
    kStop,                  // the run stops with `message`
    // For a recording whose channels are placed each on its own (miniSEED):
    kLogAlsoMatchedBeside,  // kLogAlsoMatched's line for `file`, which holds other channels of
                            // the same time: not a window continued into a later file
    // and what it finds inside the window, counted for the checks and summaries (the kZeros
    // and kFrames steps carry it out):
    kGapFilled,        // a gap leaves `count` samples of a channel's trace zero
    kOverlapSkipped,   // an overlap: `count` samples of a channel are not taken, earlier
                       // data holding their place
    kPaddedAfterData,  // the window's last `count` samples are zeros after the end of the data
    kReadWarning,      // what a read found wrong but read all the same (a record whose
                       // samples disagree with its header): `message`, naming the file and
                       // the byte offset; never planned, the extractor adds it after a read
    kChannelZeros,     // channel `channel` has no data for window samples `windowIndex` on,
                       // `count` of them, which stay zero (the kZeros steps' included)
  };
  Kind kind;
  std::size_t file = 0;  // the segment: index in the recording (the raw recorder's catalog)
  std::size_t windowIndex = 0;
  std::size_t count = 0;
  std::int64_t firstFrame = 0;
  std::string message;
  std::size_t channel = 0;  // kChannelZeros: the channel, from 0
};

}  // namespace obscut
