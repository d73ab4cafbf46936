// Where a shot's window lies in a recorder file, and the times used to bridge a gap between
// two files.
//
// Times are put on one scale, absolute seconds ((day * 24 + hour) * 60 + minute) * 60 +
// second with the day of the year, and only their differences are used.
//
// The recorder files' times are the instrument's clock. With a clock correction a shot is
// looked for at its time plus `clockOffset` (seconds, from clock/shot_clock.h), in double
// precision throughout; without one (nothing) every result is what it has always been.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "recording/raw/start_time.h"
#include "shots/shot_table.h"

namespace obscut {

// Seconds from the file's start to the shot, formed in double precision and kept in single
// precision. The single-precision store is part of the result: a day into a file its
// resolution is 0.0078125 s, close to a sample period, and it can decide the first sample.
float ShotOffset(const ShotRecord& shot, const RecorderStartTime& fileStart);

// Seconds from the file's start to the shot on the instrument's clock: ShotOffset without a
// correction; with one, the difference and the offset added to it, all in double precision.
double ShotOffsetOnRecorderClock(const ShotRecord& shot, std::optional<double> clockOffset,
                                 const RecorderStartTime& fileStart);

// The same in microseconds, from the table's exact second (ShotSecondMicros) where the
// native placement keeps the single-precision one: a whole number without a correction.
double ShotOffsetMicrosOnRecorderClock(const ShotRecord& shot, double clockOffset,
                                       const RecorderStartTime& fileStart);

// The day of the year of the shot on the instrument's clock, which decides the files that are
// examined for it: the table's day without a correction, else the day the corrected time
// falls on (a correction may carry a shot over midnight).
std::int32_t ShotDayOnRecorderClock(const ShotRecord& shot, std::optional<double> clockOffset);

// The window's first sample, in frames from the file's first frame; negative when the window
// begins before the recording. A start that is not a finite number of frames (a shot time
// read as "nan" or "inf", or too large for single precision) places the window nowhere:
// the result is kNoSampleIndex, which every file rejects as ending before its data, so such
// a shot gets no trace instead of one cut from a file's first frame.
std::int64_t FirstSampleIndex(double shotOffset, float minTime, float sampleRate);

// The same from an offset in microseconds (ShotOffsetMicrosOnRecorderClock): a start that
// lies exactly half a sample between two takes the later one, as RoundHalfAway rounds.
std::int64_t FirstSampleIndexFromMicros(double shotOffsetMicros, float minTime, float sampleRate);

inline constexpr std::int64_t kNoSampleIndex = std::numeric_limits<std::int64_t>::min();

// The window ends before the recording begins. A window ending on the sample just before the
// file's first one (firstSampleIndex == -samplesPerTrace) still counts as reaching it.
bool WindowEndsBeforeData(std::int64_t firstSampleIndex, std::int64_t samplesPerTrace);

// The window begins at or after the end of the data: its byte position in the data,
// 4 * bytesPerSample * firstSampleIndex, is not below `dataLength`. `bytesPerSample` > 0.
bool WindowBeginsAfterData(std::int64_t firstSampleIndex, std::int32_t bytesPerSample,
                           std::int64_t dataLength);

// A file's start in absolute seconds.
double FileStartSeconds(const RecorderStartTime& fileStart);

// The time in absolute seconds of window sample `sampleIndex`, counted at `sampleRate` from
// `minTime` after the shot, on the instrument's clock.
double WindowSampleTime(const ShotRecord& shot, std::int64_t sampleIndex, float sampleRate,
                        float minTime, std::optional<double> clockOffset = std::nullopt);

}  // namespace obscut
