// The text header of a standard file: 40 cards of 80 characters, "C 1 " to "C40 ", saying what
// the file is and where its values are, then the recorder's own header text folded into
// cards; "C40 END TEXTUAL HEADER" closes it.
//
// Everything on the cards comes from what a native file of the same run holds, and from the
// window start and the clock note, so that a native file converted later gets the same cards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "segy/format/segy_dialect.h"
#include "segy/format/segy_layout.h"

namespace obscut {

struct StandardTextFacts {
  int channel = 0;  // the recorder channel, 1 to 4
  float minTime = 0.0f;
  std::uint16_t samplesPerTrace = 0;
  std::uint16_t sampleIntervalUs = 0;
  float exactIntervalUs = 0.0f;  // 1000000 / sample rate in single precision; 0 when unknown
  // The station position as the binary header holds it: the shot table's value x 10000.
  std::int32_t stationY10000 = 0;
  std::int32_t stationX10000 = 0;
  std::string clockNote;                       // one card for each line
  std::string geometryNote;                    // one card
  std::string placementNote;                   // one card
  std::span<const std::uint8_t> recorderText;  // the recorder header's ASCII part
  SegySampleFormat sampleFormat = SegySampleFormat::kInt16;
  std::int32_t zeroValue = 32768;  // the recording's value of no signal (SegyOutputOptions)
};

// The 40 cards as ASCII text, 3200 characters.
std::string StandardTextCards(const StandardTextFacts& facts);

// The same in EBCDIC, as the file holds it.
std::array<std::uint8_t, segy_layout::kTextHeaderSize> MakeStandardTextHeader(
    const StandardTextFacts& facts);

// What goes at the start of a file written as `options` say, receiving recorder `channel`:
// the native file's 320 bytes of recorder text (the rest of its text header is left to the
// zero bytes the file is extended with), or the standard file's 3200 bytes of EBCDIC cards.
// `native` is the native binary header; `exactIntervalUs` is 1000000 / sample rate in single
// precision.
std::vector<std::uint8_t> FileTextHeader(const SegyOutputOptions& options,
                                         std::span<const std::uint8_t> recorderText, int channel,
                                         const BinaryHeaderBytes& native, float exactIntervalUs);

}  // namespace obscut
