// The layouts of the SEG-Y files we write, in two dialects.
//
// Native: the field positions of revision 0 of the standard, but every number least
// significant byte first, and the recorder's own header text in place of the EBCDIC card
// images.
//
//   FILE OFFSET   LENGTH                     CONTENT
//   0             320                        the recorder's ASCII header, byte for byte
//   320           2880                       zero bytes
//   3200          400                        binary header
//   3600          240 + 2 * samplesPerTrace  one trace: header, then 16-bit samples
//                                            (repeated for every trace)
//
// Standard: SEG-Y revision 1 as readers expect it. The same records at the same offsets and
// every native field in its place, but most significant byte first, a text header of 40 EBCDIC
// cards, and the fields of the namespace `standard` below set as well.
//
// Fields are named below by their position in the standard (SEG-Y bytes count from 1); the
// FieldSpec offsets count from 0 within their own header. Every byte not listed is 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/field_layout.h"

namespace obscut::segy_layout {

inline constexpr std::size_t kTextHeaderSize = 3200;
inline constexpr std::size_t kCopiedTextSize = 320;  // the recorder header's ASCII part
inline constexpr std::size_t kBinaryHeaderOffset = kTextHeaderSize;
inline constexpr std::size_t kBinaryHeaderSize = 400;
inline constexpr std::size_t kFirstTraceOffset = kBinaryHeaderOffset + kBinaryHeaderSize;
inline constexpr std::size_t kTraceHeaderSize = 240;
inline constexpr std::size_t kBytesPerSample = 2;

// Binary header (file offset 3200).
//                                                      SEG-Y BYTES TYPE   VALUE
// clang-format off
namespace binary {
inline constexpr FieldSpec kTracesPerRecord{12, 2};     // 3213-3214  int16  1, then the trace count
inline constexpr FieldSpec kSampleInterval{16, 2};      // 3217-3218  int16  microseconds
inline constexpr FieldSpec kFieldSampleInterval{18, 2}; // 3219-3220  int16  microseconds
inline constexpr FieldSpec kSamplesPerTrace{20, 2};     // 3221-3222  uint16
inline constexpr FieldSpec kFieldSamplesPerTrace{22, 2}; // 3223-3224  uint16
inline constexpr FieldSpec kSampleFormat{24, 2};        // 3225-3226  int16  3: 2-byte integer
// Bytes the standard leaves unassigned, carrying values of the shot table's header.
inline constexpr FieldSpec kShotTableLine5{62, 2};      // 3263-3264  int16  low 16 bits
inline constexpr FieldSpec kShotTableLine6{64, 2};      // 3265-3266  int16  low 16 bits
inline constexpr FieldSpec kShotTableLine3[] = {{76, 2}, {78, 2}, {80, 2}, {82, 2}};
                                                        // 3277-3284  int16  low 16 bits each
inline constexpr FieldSpec kStationY{84, 4};            // 3285-3288  int32  stationY * 10000
inline constexpr FieldSpec kStationX{88, 4};            // 3289-3292  int32  stationX * 10000
inline constexpr FieldSpec kShotTableLine4{96, 4};      // 3297-3300  int32  line 4 * 1000

inline constexpr std::uint16_t kFormatTwoByteInteger = 3;

// Every field above, for whatever reads or converts a whole header.
inline constexpr FieldSpec kAllFields[] = {
    kTracesPerRecord, kSampleInterval, kFieldSampleInterval, kSamplesPerTrace,
    kFieldSamplesPerTrace, kSampleFormat, kShotTableLine5, kShotTableLine6, kShotTableLine3[0],
    kShotTableLine3[1], kShotTableLine3[2], kShotTableLine3[3], kStationY, kStationX,
    kShotTableLine4};
}  // namespace binary
// clang-format on

// Trace header (240 bytes in front of every trace).
//                                                      SEG-Y BYTES TYPE   VALUE
// clang-format off
namespace trace {
// Set for every trace.
inline constexpr FieldSpec kSequenceInLine{0, 4};       // 1-4      int32  traces before this one
inline constexpr FieldSpec kSequenceInReel{4, 4};       // 5-8      int32  the same
inline constexpr FieldSpec kFieldRecord{8, 4};          // 9-12     int32  shot number
inline constexpr FieldSpec kRange{36, 4};               // 37-40    int32  range * 1000
inline constexpr FieldSpec kWaterDepth{60, 4};          // 61-64    int32  rounded water depth
inline constexpr FieldSpec kSourceX{72, 4};             // 73-76    int32  stationX * 1000
inline constexpr FieldSpec kSourceY{76, 4};             // 77-80    int32  stationY * 1000
inline constexpr FieldSpec kGroupX{80, 4};              // 81-84    int32  shotX * 1000
inline constexpr FieldSpec kGroupY{84, 4};              // 85-88    int32  shotY * 1000
inline constexpr FieldSpec kDayOfYear{158, 2};          // 159-160  int16  shot day
inline constexpr FieldSpec kHour{160, 2};               // 161-162  int16
inline constexpr FieldSpec kMinute{162, 2};             // 163-164  int16
inline constexpr FieldSpec kSecond{164, 2};             // 165-166  int16  whole seconds
inline constexpr FieldSpec kTimeBasis{166, 2};          // 167-168  int16  2: GMT
// Set once, when the file headers are written, and kept for every trace.
inline constexpr FieldSpec kTraceId{28, 2};             // 29-30    int16  1: seismic data
inline constexpr FieldSpec kDelay{108, 2};              // 109-110  int16  0, whatever the window
inline constexpr FieldSpec kSampleCount{114, 2};        // 115-116  uint16 samples per trace
inline constexpr FieldSpec kSampleInterval{116, 2};     // 117-118  int16  microseconds
inline constexpr FieldSpec kSampleIntervalFloat{180, 4};// 181-184  float  unrounded

// Left at 0 by obscut, but read from other writers' files (not converted, so not listed below).
inline constexpr FieldSpec kDepthScalar{68, 2};         // 69-70    int16  multiply (> 0) or divide (< 0)

inline constexpr std::uint16_t kTraceIdSeismic = 1;
inline constexpr std::uint16_t kTimeBasisGmt = 2;

// Every field above, for whatever reads or converts a whole header.
inline constexpr FieldSpec kAllFields[] = {
    kSequenceInLine, kSequenceInReel, kFieldRecord, kRange, kWaterDepth, kSourceX, kSourceY,
    kGroupX, kGroupY, kDayOfYear, kHour, kMinute, kSecond, kTimeBasis, kTraceId, kDelay,
    kSampleCount, kSampleInterval, kSampleIntervalFloat};
}  // namespace trace
// clang-format on

// Fields of other writers' files that the reader looks at (SEG-Y revisions 1 and 2); obscut
// writes them only where the namespace `standard` says.
//                                                      SEG-Y BYTES TYPE   VALUE
// clang-format off
namespace read {
inline constexpr FieldSpec kExtendedSamples{68, 4};     // 3269-3272  uint32 rev 2: samples per trace
inline constexpr std::size_t kExtendedIntervalAt = 72;  // 3273-3280  double rev 2: interval, us
inline constexpr FieldSpec kRevision{300, 2};           // 3501-3502  uint16 major, minor byte
inline constexpr FieldSpec kExtendedTextHeaders{304, 2};// 3505-3506  int16  -1: variable count
inline constexpr FieldSpec kExtraTraceHeaders{306, 4};  // 3507-3510  uint32 rev 2.1: per trace
inline constexpr FieldSpec kCoordinateScalar{70, 2};    // 71-72    int16  of bytes 73-88
inline constexpr FieldSpec kTimeScalar{214, 2};         // 215-216  int16  rev 2: of bytes 105-110
}  // namespace read
// clang-format on

// What a standard file holds beyond, or in place of, the native fields. Every native field
// keeps its place and value, in the other byte order, unless it is listed here.
//                                                      SEG-Y BYTES TYPE   VALUE
// clang-format off
namespace standard {
inline constexpr std::size_t kCardCount = 40;
inline constexpr std::size_t kCardSize = 80;  // "C 1 " to "C40 ", then 76 characters

// Binary header fields with the same value in every standard file.
inline constexpr FixedField kBinaryFixed[] = {
    {{54, 2}, 1},       // 3255-3256  int16  measurement system: 1, metres
    {{300, 2}, 0x0100}, // 3501-3502  uint16 format revision 1.0
    {{302, 2}, 1},      // 3503-3504  int16  1: every trace has the samples of the binary header
    {{304, 2}, 0},      // 3505-3506  int16  0 extended text headers
};

// Trace header fields with the same value in every trace of a standard file.
inline constexpr FixedField kTraceFixed[] = {
    {{68, 2}, -10},     // 69-70    int16  depth scalar: divide bytes 41-68 by 10
    {{70, 2}, -10},     // 71-72    int16  coordinate scalar: divide bytes 73-88 by 10
    {{88, 2}, 1},       // 89-90    int16  coordinate units: 1, length (metres)
    {{166, 2}, 4},      // 167-168  int16  time basis code: 4, UTC
    // The standard's X coordinate of the ensemble: not the native file's unrounded sample
    // interval, which a reader would take for a coordinate. The text header states it.
    {{180, 4}, 0},      // 181-184  int32
};

// Trace header fields a standard file sets for every trace.
inline constexpr FieldSpec kSequenceInLine = trace::kSequenceInLine;  // 1-4  int32  from 1
inline constexpr FieldSpec kSequenceInReel = trace::kSequenceInReel;  // 5-8  int32  from 1
inline constexpr FieldSpec kDelay = trace::kDelay;      // 109-110  int16  window start, ms
inline constexpr FieldSpec kYear{156, 2};               // 157-158  int16  year of the shot
// The shot number whole, where the native field holds its low 16 bits sign-extended.
inline constexpr FieldSpec kFieldRecord = trace::kFieldRecord;  // 9-12  int32
// Positions, offset and depths at the shot table's resolution (trace_geometry.h), in place of
// the native values: the source is the shot, the receiver group the station.
inline constexpr FieldSpec kOffset{36, 4};              // 37-40    int32  signed range, metres
inline constexpr FieldSpec kSourceWaterDepth{60, 4};    // 61-64    int32  at the shot, dm
inline constexpr FieldSpec kGroupWaterDepth{64, 4};     // 65-68    int32  at the station, dm
inline constexpr FieldSpec kSourceX{72, 4};             // 73-76    int32  shot X, dm
inline constexpr FieldSpec kSourceY{76, 4};             // 77-80    int32  shot Y, dm
inline constexpr FieldSpec kGroupX{80, 4};              // 81-84    int32  station X, dm
inline constexpr FieldSpec kGroupY{84, 4};              // 85-88    int32  station Y, dm
}  // namespace standard
// clang-format on

}  // namespace obscut::segy_layout

namespace obscut {

// A binary or trace header built in memory.
using BinaryHeaderBytes = std::array<std::uint8_t, segy_layout::kBinaryHeaderSize>;
using TraceHeaderBytes = std::array<std::uint8_t, segy_layout::kTraceHeaderSize>;

}  // namespace obscut
