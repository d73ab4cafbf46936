// Which kind of SEG-Y file a run writes, and what a standard file needs to know beyond the
// native one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "segy/format/relocated_receiver.h"

namespace obscut {

enum class SegyDialect {
  kNative,    // little-endian, ASCII text header, the recorder's unsigned counts
  kStandard,  // SEG-Y revision 1 as standard readers expect it
};

// The largest value of a signed 16-bit header field, which bounds a standard file's samples per
// trace, interval (microseconds) and delay (milliseconds).
inline constexpr std::int64_t kMaxSigned16Field = 32767;

// "native" or "standard", as the command lines spell them.
std::string_view DialectName(SegyDialect dialect);
std::optional<SegyDialect> DialectNamed(std::string_view name);

// How a file holds its samples (bytes 3225-3226): the recorder's 2-byte counts, or for
// recordings of wider values 4-byte integers or IEEE floats (standard files only).
enum class SegySampleFormat : std::uint16_t {
  kInt32 = 2,
  kInt16 = 3,
  kIeeeFloat = 5,
};
std::size_t BytesPerSample(SegySampleFormat format);

// The text header's line on the shot times when no clock correction was applied.
inline constexpr char kNoClockCorrection[] =
    "CLOCK: SHOT TIMES AS IN THE SHOT TABLE, NO CLOCK CORRECTION APPLIED";

// The text header's line on where the positions, offsets and depths come from, in a run.
inline constexpr char kGeometryFromTable[] =
    "POSITIONS, OFFSETS, DEPTHS ROUNDED FROM THE SHOT TABLE'S DECIMAL TEXT";

// The text header's line on how the windows were laid on the recorder files.
inline constexpr char kNativePlacementNote[] =
    "WINDOWS PLACED NATIVELY: SHOT OFFSET IN SINGLE PRECISION, GAPS FROM SHOT";
inline constexpr char kExactPlacementNote[] =
    "WINDOWS PLACED EXACTLY: EVERY SAMPLE AT ITS OWN TIME ACROSS FILES";

// How the files of a run are written. The native dialect uses only `dialect`.
struct SegyOutputOptions {
  SegyDialect dialect = SegyDialect::kNative;
  SegySampleFormat sampleFormat = SegySampleFormat::kInt16;
  // The recording's value of no signal, which a standard file holds as 0: mid-scale of the
  // recorder's unsigned 16-bit counts. A sample the window has no data for is 0 as well.
  std::int32_t zeroValue = 32768;
  // With the IEEE float format: the values are single-precision floats' bits (a recording of
  // float data), written as they are.
  bool floatBits = false;
  float minTime = 0.0f;  // the window's start in seconds: delay field and text header
  // Where the shot year is counted from (see ShotYear): the start of the first recorder file
  // whose date is recognised; 0 for an unknown year, which is then written as 0.
  std::int32_t startYear = 0;
  std::int32_t startDay = 0;
  std::string clockNote = kNoClockCorrection;        // a card of the text header for each line
  std::string geometryNote = kGeometryFromTable;     // one card
  std::string placementNote = kNativePlacementNote;  // one card
  // Where a relocation placed the station: a standard file's receiver, depth and offsets then
  // come from here (see relocated_receiver.h); nothing for the shot table's station.
  std::optional<RelocatedReceiver> receiver;
};

// Whether `options` can be written: a native file holds the recorder's 2-byte counts only.
Status CheckSampleFormat(const SegyOutputOptions& options);

// Whether traces of `samples` samples taken `intervalUs` microseconds apart, whose window
// starts `minTime` seconds after the shot, fit a standard file: at most 32767 samples a trace,
// an interval of 1 to 32767 whole microseconds and a window start of at most 32.767 s either
// side of the shot, as its header fields are signed 16-bit numbers. The message that says what
// does not fit ends with what to do: change the run, or keep a native file as it is. A run of
// miniSEED recordings writes standard files only, so its advice never offers the native format.
enum class LimitAdvice { kRun, kMiniseedRun, kConversion };
Status CheckStandardLimits(std::int64_t samples, double intervalUs, float minTime,
                           LimitAdvice advice);

// The standard file's delay recording time: the window start in whole milliseconds, rounded
// half away from zero.
std::int64_t WindowStartMilliseconds(float minTime);

}  // namespace obscut
