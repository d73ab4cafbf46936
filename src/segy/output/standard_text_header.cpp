/*
 * Builds the standard file's text header as cards. CardTexts lists the fixed description lines and
 * the values from StandardTextFacts, then one card per line of the clock note, then the recorder's
 * text cut into pieces. StandardTextCards keeps the first 39 texts, numbers and pads each one, and
 * adds the closing card; MakeStandardTextHeader encodes the result in EBCDIC. FileTextHeader
 * instead returns a native file's raw text, or fills the facts back from the native binary header.
 */
#include "segy/output/standard_text_header.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/byte_order.h"
#include "base/field_layout.h"
#include "base/string_printf.h"
#include "segy/format/ebcdic.h"

#ifndef OBSCUT_VERSION
#error "OBSCUT_VERSION must name the program's version"
#endif

namespace obscut {
namespace {

namespace layout = segy_layout::standard;
// 76 characters of text fit on each card.
constexpr std::size_t kCardText = layout::kCardSize - 4;  // after "C 1 "

// A value held as value x 10000, written back with its four decimals: 451234 -> "45.1234".
std::string TenThousandths(std::int32_t value) {
  // The value is widened before llabs so the most negative 32-bit value still has a magnitude;
  // -451234 gives "-45.1234", and 5 gives "0.0005".
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
  return StringPrintf("%s%lld.%04lld", value < 0 ? "-" : "",
                      static_cast<long long>(magnitude / 10000),
                      static_cast<long long>(magnitude % 10000));
}

std::string IntervalText(const StandardTextFacts& facts) {
  std::string text =
      StringPrintf("%u SAMPLES A TRACE EVERY %u US", static_cast<unsigned>(facts.samplesPerTrace),
                   static_cast<unsigned>(facts.sampleIntervalUs));
  // A zero, negative or non-finite interval means unknown, and the card then ends after "US";
  // 7812.5 adds " (EXACTLY 7812.5 US, 128 SAMPLES/S)".
  if (std::isfinite(facts.exactIntervalUs) && facts.exactIntervalUs > 0.0f) {
    const double exact = static_cast<double>(facts.exactIntervalUs);
    text += StringPrintf(" (EXACTLY %g US, %g SAMPLES/S)", exact, 1000000.0 / exact);
  }
  return text;
}

std::string SamplesText(const StandardTextFacts& facts) {
  // 16-bit samples with a zero value of 32768 get their own wording; any other pair falls through
  // to the general form.
  if (facts.sampleFormat == SegySampleFormat::kInt16 && facts.zeroValue == 32768) {
    return "SAMPLES: FORMAT 3, 2-BYTE INTEGERS = RECORDER COUNT - 32768; 0 WHERE NO DATA";
  }
  const char* name = facts.sampleFormat == SegySampleFormat::kIeeeFloat ? "IEEE FLOATS"
                     : facts.sampleFormat == SegySampleFormat::kInt32   ? "4-BYTE INTEGERS"
                                                                        : "2-BYTE INTEGERS";
  const std::string less = facts.zeroValue == 0 ? "" : StringPrintf(" - %d", facts.zeroValue);
  // The format number printed is the enum's own value, and a zero value of 100 adds " - 100".
  return StringPrintf("SAMPLES: FORMAT %u, %s = RECORDED VALUE%s; 0 WHERE NO DATA",
                      static_cast<unsigned>(facts.sampleFormat), name, less.c_str());
}

// The cards come in a fixed order; the geometry note and the placement note each take a card even
// when empty.
std::vector<std::string> CardTexts(const StandardTextFacts& facts) {
  std::vector<std::string> cards = {
      "SEG-Y REV 1: SHOT GATHER OF ONE OCEAN-BOTTOM SEISMOMETER CHANNEL",
      "WRITTEN BY OBSCUT " OBSCUT_VERSION " FROM THE RECORDER FILES AND THE SHOT TABLE",
      StringPrintf("RECORDER CHANNEL %d; STATION Y %s X %s (SHOT TABLE)", facts.channel,
                   TenThousandths(facts.stationY10000).c_str(),
                   TenThousandths(facts.stationX10000).c_str()),
      StringPrintf("WINDOW FROM %g S AFTER EACH SHOT TIME (DELAY, TRACE BYTES 109-110, MS)",
                   static_cast<double>(facts.minTime)),
      IntervalText(facts),
      SamplesText(facts),
      "ONE TRACE A SHOT, IN SHOT TABLE ORDER; SHOT NUMBER IN TRACE BYTES 9-12",
      "SOURCE = SHOT X/Y: TRACE BYTES 73-80; RECEIVER = STATION X/Y: 81-88",
      "X/Y IN DM: SCALAR -10 IN BYTES 71-72, UNITS METRES (89-90)",
      "OFFSET (SIGNED RANGE), WHOLE METRES: TRACE BYTES 37-40",
      "WATER DEPTH AT SHOT: 61-64, AT STATION: 65-68, IN DM: SCALAR -10 IN 69-70",
      facts.geometryNote,
      facts.placementNote,
      "SHOT TIME, UTC: YEAR, DAY, HOUR, MINUTE, WHOLE SECOND IN TRACE BYTES 157-166",
      "SHOT TABLE HEADER VALUES: BINARY HEADER BYTES 3263-3266 AND 3277-3300",
  };
  // The clock note takes a card for each of its lines.
  for (std::size_t at = 0; at <= facts.clockNote.size();) {
    // Because the loop runs while at <= size, an empty note still gives one empty card and a
    // trailing newline gives one more: "A\nB" yields "A" and "B".
    const std::size_t end = std::min(facts.clockNote.find('\n', at), facts.clockNote.size());
    cards.push_back(facts.clockNote.substr(at, end - at));
    at = end + 1;
  }
  cards.push_back(
      StringPrintf("RECORDER HEADER TEXT (%zu CHARACTERS):", facts.recorderText.size()));
  // The recorder's text, character for character, folded into as many cards as it needs.
  for (std::size_t at = 0; at < facts.recorderText.size(); at += kCardText) {
    const std::span<const std::uint8_t> part =
        facts.recorderText.subspan(at, std::min(kCardText, facts.recorderText.size() - at));
    cards.emplace_back(part.begin(), part.end());
  }
  return cards;
}

}  // namespace

std::string StandardTextCards(const StandardTextFacts& facts) {
  std::vector<std::string> texts = CardTexts(facts);
  // A short list is padded with empty texts, which become blank cards, so the closing card is
  // always the 40th.
  texts.resize(layout::kCardCount - 1);  // what does not fit is left out; blank cards follow
  texts.emplace_back("END TEXTUAL HEADER");
  std::string cards;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // "C%2zu " makes "C 1 " to "C40 "; cutting the text at 76 characters and padding with spaces
    // makes every card exactly 80 characters, 3200 in all.
    std::string card = StringPrintf("C%2zu ", i + 1) + texts[i].substr(0, kCardText);
    card.resize(layout::kCardSize, ' ');
    cards += card;
  }
  return cards;
}

std::array<std::uint8_t, segy_layout::kTextHeaderSize> MakeStandardTextHeader(
    const StandardTextFacts& facts) {
  std::array<std::uint8_t, segy_layout::kTextHeaderSize> header{};
  EncodeEbcdic(StandardTextCards(facts), header);
  return header;
}

std::vector<std::uint8_t> FileTextHeader(const SegyOutputOptions& options,
                                         std::span<const std::uint8_t> recorderText, int channel,
                                         const BinaryHeaderBytes& native, float exactIntervalUs) {
  if (options.dialect == SegyDialect::kNative) {
    // A native file's text header is the recorder's text as given, not cards.
    return {recorderText.begin(), recorderText.end()};
  }
  namespace field = segy_layout::binary;
  // The fields are read little-endian, as MakeBinaryHeader stores them, so the cards show the
  // values a native file of the run holds.
  const auto load = [&](FieldSpec at) { return LoadField(native, at, ByteOrder::kLittleEndian); };
  StandardTextFacts facts;
  facts.channel = channel;
  facts.minTime = options.minTime;
  facts.samplesPerTrace = static_cast<std::uint16_t>(load(field::kSamplesPerTrace));
  facts.sampleIntervalUs = static_cast<std::uint16_t>(load(field::kSampleInterval));
  facts.exactIntervalUs = exactIntervalUs;
  // The signed cast recovers a negative coordinate from its stored low 32 bits.
  facts.stationY10000 = static_cast<std::int32_t>(load(field::kStationY));
  facts.stationX10000 = static_cast<std::int32_t>(load(field::kStationX));
  facts.clockNote = options.clockNote;
  facts.geometryNote = options.geometryNote;
  facts.placementNote = options.placementNote;
  facts.recorderText = recorderText;
  facts.sampleFormat = options.sampleFormat;
  facts.zeroValue = options.zeroValue;
  const auto cards = MakeStandardTextHeader(facts);
  return {cards.begin(), cards.end()};
}

}  // namespace obscut
