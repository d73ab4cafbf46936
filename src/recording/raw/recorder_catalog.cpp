/*
 * Turns a header read once into a catalog entry and judges whether a header shows any sign of a
 * recorder. FrameCount counts 8-byte frames behind the 512-byte header, whatever bytesPerSample
 * says: a length of 1024 gives 64 frames, and one of 519 gives 0.
 */
#include "recording/raw/recorder_catalog.h"

#include <cctype>

#include "recording/window_length.h"

namespace obscut {

std::int64_t FrameCount(const CataloguedRecorder& entry) {
  return FramesFrom(entry.length, static_cast<std::int64_t>(recorder_layout::kHeaderSize));
}

CataloguedRecorder CatalogueRecorder(RecorderFile& file) {
  CataloguedRecorder entry;
  entry.path = file.path();
  entry.header = file.header();
  entry.start = ParseStartTime(entry.header);
  entry.sampleRate = entry.header.sampleRate();
  entry.bytesPerSample = entry.header.bytesPerSample();
  entry.length = file.Length();
  return entry;
}

namespace {

// The start time's layout: digits (a day of month or an hour may begin with a space), a month
// of three letters, the colons where a recorder writes them.
bool LooksLikeStartTimeText(const RecorderHeader& header) {
  using namespace recorder_layout;
  // A digit field must be all digits; only its first character may be a space, and only where
  // leadingSpace allows it.
  const auto digits = [&header](FieldSpec field, bool leadingSpace) {
    for (std::size_t i = 0; i < field.width; ++i) {
      const std::uint8_t c = header.bytes[field.offset + i];
      if (!(std::isdigit(c) || (leadingSpace && i == 0 && c == ' '))) {
        return false;
      }
    }
    return true;
  };
  for (std::size_t i = 0; i < kMonthName.width; ++i) {
    if (!std::isalpha(header.bytes[kMonthName.offset + i])) {
      return false;
    }
  }
  // Only the colons after hour and minute are checked; the other separators may be anything.
  return digits(kDayOfMonth, true) && digits(kYear, false) && digits(kHour, true) &&
         digits(kMinute, false) && digits(kSecond, false) &&
         header.bytes[kHour.offset + kHour.width] == ':' &&
         header.bytes[kMinute.offset + kMinute.width] == ':';
}

}  // namespace

bool HasRecorderMarks(const CataloguedRecorder& entry) {
  constexpr std::int16_t kWidestSample = 8;
  // Any one mark is enough: a start whose fileDay is not negative, text shaped like a date, or a
  // usable rate with 1 to 8 bytes per sample.
  return entry.start.fileDay >= 0 || LooksLikeStartTimeText(entry.header) ||
         (UsableSampleRate(entry.sampleRate) && entry.bytesPerSample > 0 &&
          entry.bytesPerSample <= kWidestSample);
}

}  // namespace obscut
