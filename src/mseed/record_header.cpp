/*
 * Reads and checks the header of one miniSEED data record from its raw bytes, and tells from a
 * file's first bytes whether it holds data records, leading blank records or a SEED volume. The
 * byte order is not declared in the fixed section, so it is inferred from whether the year and day
 * read plausibly big- or little-endian. The blockette chain is then walked for blockettes 1000
 * (encoding, word order, record length), 1001 (extra microseconds) and 100 (float rate). The
 * results combine into a start time in microseconds since 1970 and a sample rate. On failure, the
 * returned parse carries beside the message either 0 or the byte count the header would need when
 * its blockettes run past the bytes given.
 */
#include "mseed/record_header.h"

#include <bit>
#include <cmath>

#include "base/field_layout.h"
#include "base/string_printf.h"

namespace obscut::mseed {
namespace {

// The fixed section of a data record.
namespace fixed {
constexpr FieldSpec kSequence{0, 6};
constexpr FieldSpec kQuality{6, 1};
constexpr FieldSpec kReserved{7, 1};
constexpr FieldSpec kStation{8, 5};
constexpr FieldSpec kLocation{13, 2};
constexpr FieldSpec kChannel{15, 3};
constexpr FieldSpec kNetwork{18, 2};
// Year and day of year are binary in the header's byte order; hour, minute and second are single
// bytes and read the same in either order.
constexpr FieldSpec kYear{20, 2};
constexpr FieldSpec kDay{22, 2};
constexpr FieldSpec kHour{24, 1};
constexpr FieldSpec kMinute{25, 1};
constexpr FieldSpec kSecond{26, 1};
constexpr FieldSpec kFraction{28, 2};  // units of 0.0001 s
constexpr FieldSpec kSampleCount{30, 2};
constexpr FieldSpec kRateFactor{32, 2};
constexpr FieldSpec kRateMultiplier{34, 2};
constexpr FieldSpec kActivityFlags{36, 1};
constexpr FieldSpec kTimeCorrection{40, 4};  // units of 0.0001 s, signed
constexpr FieldSpec kDataOffset{44, 2};
constexpr FieldSpec kFirstBlockette{46, 2};
// Activity flag: the time correction is already part of the start time.
constexpr std::uint8_t kTimeCorrectionApplied = 0x02;
}  // namespace fixed

// Every blockette starts with its type and the offset of the next one (0 for none).
namespace blockette {
constexpr FieldSpec kType{0, 2};
constexpr FieldSpec kNext{2, 2};
constexpr std::size_t kLinkLength = 4;
}  // namespace blockette

// Blockette 1000, data only SEED: the samples' coding, their byte order, the record length.
namespace b1000 {
constexpr std::uint16_t kType = 1000;
constexpr FieldSpec kEncoding{4, 1};
constexpr FieldSpec kWordOrder{5, 1};  // 0 little-endian, 1 big-endian
constexpr FieldSpec kLengthExponent{6, 1};
constexpr std::size_t kLength = 8;
}  // namespace b1000

// Blockette 1001, data extension: microseconds added to the start time.
namespace b1001 {
constexpr std::uint16_t kType = 1001;
constexpr FieldSpec kMicroseconds{5, 1};  // signed
constexpr std::size_t kLength = 8;
}  // namespace b1001

// Blockette 100: the sample rate as a 32-bit float.
namespace b100 {
constexpr std::uint16_t kType = 100;
constexpr FieldSpec kRate{4, 4};
constexpr std::size_t kLength = 12;
}  // namespace b100

// A single byte needs no byte order.
std::uint8_t Byte(ByteSpan b, FieldSpec f) {
  return b[f.offset];
}

// One-byte fields are read directly so that LoadField is only asked for wider ones in the given
// order.
std::uint32_t Unsigned(ByteSpan b, FieldSpec f, ByteOrder order) {
  if (f.width == 1) {
    return b[f.offset];
  }
  return LoadField(b, f, order);
}

// Reinterprets the 16-bit word as signed, so 0xFFF6 becomes -10, which the rate factor and
// multiplier need for their negative meanings.
std::int32_t Signed16(ByteSpan b, FieldSpec f, ByteOrder order) {
  return static_cast<std::int16_t>(LoadField(b, f, order));
}

bool IsQuality(std::uint8_t c) {
  return c == 'D' || c == 'R' || c == 'Q' || c == 'M';
}

// The check is what decides the byte order: year 2015 is stored big-endian as 0x07 0xDF, and read
// little-endian that gives 57095, far outside 1900 to 2100.
bool PlausibleDate(ByteSpan b, ByteOrder order) {
  const std::uint32_t year = LoadField(b, fixed::kYear, order);
  const std::uint32_t day = LoadField(b, fixed::kDay, order);
  return year >= 1900 && year <= 2100 && day >= 1 && day <= 366;
}

// The fields a writer of any byte order fills the same way: sequence number, quality,
// reserved byte, time of day.
bool FixedTextLooksRight(ByteSpan b) {
  // Digits, spaces and NULs are all accepted in the sequence number.
  for (std::size_t i = 0; i < fixed::kSequence.width; ++i) {
    const std::uint8_t c = b[fixed::kSequence.offset + i];
    if (!((c >= '0' && c <= '9') || c == ' ' || c == 0)) {
      return false;
    }
  }
  const std::uint8_t reserved = Byte(b, fixed::kReserved);
  // A second of 60 is allowed for a leap second.
  return IsQuality(Byte(b, fixed::kQuality)) && (reserved == ' ' || reserved == 0) &&
         Byte(b, fixed::kHour) <= 23 && Byte(b, fixed::kMinute) <= 59 &&
         Byte(b, fixed::kSecond) <= 60;
}

// A code field with its spaces and NULs removed, as libmseed does; fails on any other
// character outside printable ASCII.
bool CodeField(ByteSpan b, FieldSpec f, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < f.width; ++i) {
    const std::uint8_t c = b[f.offset + i];
    if (c == ' ' || c == 0) {
      continue;
    }
    if (c < 0x21 || c > 0x7e) {
      return false;
    }
    out.push_back(static_cast<char>(c));
  }
  return true;
}

// Days from 1970-01-01 to the first of January of `year` (proleptic Gregorian).
std::int64_t DaysToYear(std::int64_t year) {
  // Counts leap years before `year` and subtracts those before 1970; for 1973, y = 1972 gives 478
  // against 477, so 3 * 365 + 1 = 1096 days.
  const std::int64_t y = year - 1;
  return 365 * (year - 1970) + (y / 4 - y / 100 + y / 400) - (1969 / 4 - 1969 / 100 + 1969 / 400);
}

// The nominal rate from the fixed section's factor and multiplier, as libmseed computes it.
double NominalRate(std::int32_t factor, std::int32_t multiplier) {
  // A positive factor is samples per second and a negative one seconds per sample; a positive
  // multiplier multiplies and a negative one divides. Factor -10 with multiplier 1 gives 0.1;
  // factor 20 with multiplier -2 gives -(20 / -2) = 10. The result is never negative.
  double rate = 0.0;
  if (factor > 0) {
    rate = factor;
  } else if (factor < 0) {
    rate = -1.0 / factor;
  }
  if (multiplier > 0) {
    rate *= multiplier;
  } else if (multiplier < 0) {
    rate = -1.0 * (rate / multiplier);
  }
  return rate;
}

// The most samples `payload` bytes can hold in `encoding`; -1 for a code without a fixed rule.
std::int64_t Capacity(std::uint8_t encoding, std::int64_t payload) {
  // An upper bound only, used to refuse impossible sample counts: a 512-byte Steim 1 record with
  // data at byte 64 has 448 bytes, 7 whole frames, at most 420 samples.
  switch (static_cast<Encoding>(encoding)) {
    case Encoding::kText:
      return payload;
    case Encoding::kInt16:
      return payload / 2;
    case Encoding::kInt24:
      return payload / 3;
    case Encoding::kInt32:
    case Encoding::kFloat32:
      return payload / 4;
    case Encoding::kFloat64:
      return payload / 8;
    case Encoding::kSteim1:
      // 64-byte frames of 15 data words, at most 4 differences each.
      return payload / 64 * 15 * 4;
    case Encoding::kSteim2:
      // At most 7 differences a word.
      return payload / 64 * 15 * 7;
  }
  return -1;
}

// Failures found after the fixed section report 0 as the bytes needed.
HeaderParse Fail(std::string message) {
  return {Result<RecordHeader>::Failed(std::move(message))};
}

}  // namespace

std::string EncodingName(std::uint8_t code) {
  // Unknown codes fall through to their number in the message.
  switch (static_cast<Encoding>(code)) {
    case Encoding::kText:
      return "text";
    case Encoding::kInt16:
      return "16-bit integers";
    case Encoding::kInt24:
      return "24-bit integers";
    case Encoding::kInt32:
      return "32-bit integers";
    case Encoding::kFloat32:
      return "32-bit floats";
    case Encoding::kFloat64:
      return "64-bit floats";
    case Encoding::kSteim1:
      return "Steim 1";
    case Encoding::kSteim2:
      return "Steim 2";
  }
  return StringPrintf("encoding %u", static_cast<unsigned>(code));
}

bool IsDecodedEncoding(std::uint8_t code) {
  // Text and 24-bit integers have names but are not decoded.
  switch (static_cast<Encoding>(code)) {
    case Encoding::kInt16:
    case Encoding::kInt32:
    case Encoding::kFloat32:
    case Encoding::kFloat64:
    case Encoding::kSteim1:
    case Encoding::kSteim2:
      return true;
    default:
      return false;
  }
}

bool IsFloatEncoding(std::uint8_t code) {
  return code == static_cast<std::uint8_t>(Encoding::kFloat32) ||
         code == static_cast<std::uint8_t>(Encoding::kFloat64);
}

std::string RecordHeader::SourceId() const {
  return network + "." + station + "." + location + "." + channel;
}

// Either byte order is accepted here; ParseRecordHeader settles which one.
bool LooksLikeMiniseed(ByteSpan first_bytes) {
  if (first_bytes.size() < kFixedHeaderLength || !FixedTextLooksRight(first_bytes)) {
    return false;
  }
  return PlausibleDate(first_bytes, ByteOrder::kBigEndian) ||
         PlausibleDate(first_bytes, ByteOrder::kLittleEndian);
}

// A record whose sequence number is digits or NULs and whose every later byte of the fixed section
// is a space: a blank filler record with no data.
bool IsNoiseRecord(ByteSpan b) {
  if (b.size() < kFixedHeaderLength) {
    return false;
  }
  for (std::size_t i = 0; i < fixed::kSequence.width; ++i) {
    const std::uint8_t c = b[fixed::kSequence.offset + i];
    if (!((c >= '0' && c <= '9') || c == 0)) {
      return false;
    }
  }
  for (std::size_t i = fixed::kQuality.offset; i < kFixedHeaderLength; ++i) {
    if (b[i] != ' ') {
      return false;
    }
  }
  return true;
}

std::optional<std::size_t> FirstDataRecordOffset(ByteSpan first_bytes) {
  if (LooksLikeMiniseed(first_bytes)) {
    return 0;
  }
  if (!IsNoiseRecord(first_bytes)) {
    return std::nullopt;
  }
  // Steps past blank records in units of the smallest record length until a data record header
  // appears, looking no further than `first_bytes`.
  for (std::size_t at = kMinRecordLength; at + kFixedHeaderLength <= first_bytes.size();
       at += kMinRecordLength) {
    const ByteSpan rest = first_bytes.subspan(at);
    if (LooksLikeMiniseed(rest)) {
      return at;
    }
  }
  return std::nullopt;
}

// A volume control header has 'V' where a data record has its quality indicator.
bool LooksLikeSeedVolume(ByteSpan first_bytes) {
  if (first_bytes.size() < kFixedHeaderLength) {
    return false;
  }
  for (std::size_t i = 0; i < fixed::kSequence.width; ++i) {
    const std::uint8_t c = first_bytes[fixed::kSequence.offset + i];
    if (!((c >= '0' && c <= '9') || c == ' ')) {
      return false;
    }
  }
  // The continuation flag after the type is a space or '*'.
  const std::uint8_t flag = first_bytes[fixed::kReserved.offset];
  return first_bytes[fixed::kQuality.offset] == 'V' && (flag == ' ' || flag == '*');
}

HeaderParse ParseRecordHeader(ByteSpan b) {
  if (b.size() < kFixedHeaderLength) {
    // Too short for even the fixed section; the needed size is left to the caller, who knows the
    // fixed length.
    return {Result<RecordHeader>::Failed(
                StringPrintf("a record header of %zu bytes, shorter than the %zu of a fixed header",
                             b.size(), kFixedHeaderLength)),
            0};
  }
  if (!FixedTextLooksRight(b)) {
    return Fail("no miniSEED data record header (sequence number, quality indicator or time)");
  }
  // Big-endian is tried first and so wins whenever both orders give a plausible date.
  ByteOrder order = ByteOrder::kBigEndian;
  if (!PlausibleDate(b, order)) {
    order = ByteOrder::kLittleEndian;
    if (!PlausibleDate(b, order)) {
      return Fail("a record start date outside the years 1900 to 2100 or days 1 to 366");
    }
  }

  RecordHeader h;
  h.quality = static_cast<char>(Byte(b, fixed::kQuality));
  if (!CodeField(b, fixed::kNetwork, h.network) || !CodeField(b, fixed::kStation, h.station) ||
      !CodeField(b, fixed::kLocation, h.location) || !CodeField(b, fixed::kChannel, h.channel)) {
    return Fail("unprintable characters in the network, station, location or channel code");
  }
  const std::uint32_t fraction = Unsigned(b, fixed::kFraction, order);
  if (fraction > 9999) {
    return Fail(StringPrintf("a start time fraction of %u ten-thousandths of a second", fraction));
  }
  h.sample_count = static_cast<std::int32_t>(Unsigned(b, fixed::kSampleCount, order));
  h.data_offset = static_cast<std::int32_t>(Unsigned(b, fixed::kDataOffset, order));

  // The blockette chain: each offset must lie past the fixed section and past the one before,
  // so a chain can neither point backwards nor loop.
  bool have_1000 = false;
  std::int32_t microseconds = 0;
  double b100_rate = 0.0;
  bool have_100 = false;
  // Blockette offsets are from the start of the record.
  std::size_t next = Unsigned(b, fixed::kFirstBlockette, order);
  std::size_t last_end = kFixedHeaderLength;
  while (next != 0) {
    // Requiring each offset to lie at or past the end of the previous blockette makes offsets
    // strictly increase, so the walk always ends.
    if (next < last_end) {
      return Fail(
          StringPrintf("a blockette at byte %zu of the record, inside the one before", next));
    }
    // The record length is only known once blockette 1000 has been read; before that, only the
    // bytes given bound the chain.
    if (h.record_length > 0 &&
        next + blockette::kLinkLength > static_cast<std::size_t>(h.record_length)) {
      return Fail(
          StringPrintf("a blockette at byte %zu of a record of %d bytes", next, h.record_length));
    }
    if (next + blockette::kLinkLength > b.size()) {
      // The type is not yet readable, so enough bytes for the longest blockette handled here,
      // blockette 100's 12, are asked for.
      return {Result<RecordHeader>::Failed("the record's blockettes lie past the bytes read"),
              next + b100::kLength};
    }
    const ByteSpan at = b.subspan(next);
    const std::uint32_t type = LoadField(at, blockette::kType, order);
    // Blockettes of other types are skipped over using only their 4-byte link.
    std::size_t length = blockette::kLinkLength;
    if (type == b1000::kType) {
      length = b1000::kLength;
    } else if (type == b1001::kType) {
      length = b1001::kLength;
    } else if (type == b100::kType) {
      length = b100::kLength;
    }
    if (next + length > b.size()) {
      return {Result<RecordHeader>::Failed("the record's blockettes lie past the bytes read"),
              next + length};
    }
    if (type == b1000::kType) {
      have_1000 = true;
      h.encoding = Byte(at, b1000::kEncoding);
      h.data_order =
          Byte(at, b1000::kWordOrder) == 0 ? ByteOrder::kLittleEndian : ByteOrder::kBigEndian;
      const unsigned exponent = Byte(at, b1000::kLengthExponent);
      // Record lengths from 128 bytes to 1 MiB.
      if (exponent < 7 || exponent > 20) {
        return Fail(StringPrintf("a record length of 2^%u bytes in blockette 1000 (2^7 to 2^20)",
                                 exponent));
      }
      h.record_length = std::int32_t{1} << exponent;
    } else if (type == b1001::kType) {
      // A signed byte, adding -128 to 127 microseconds to the start time.
      microseconds = static_cast<std::int8_t>(Byte(at, b1001::kMicroseconds));
    } else if (type == b100::kType) {
      have_100 = true;
      // The 32-bit word is reinterpreted as an IEEE float, not converted from an integer.
      b100_rate = std::bit_cast<float>(LoadField(at, b100::kRate, order));
    }
    last_end = next + length;
    next = LoadField(at, blockette::kNext, order);
  }
  if (!have_1000) {
    return Fail("no blockette 1000 (record length and encoding)");
  }
  // Checked after the walk because blockette 1000 may come later in the chain than blockettes read
  // before the length was known.
  if (last_end > static_cast<std::size_t>(h.record_length)) {
    return Fail(StringPrintf("blockettes reaching byte %zu of a record of %d bytes", last_end,
                             h.record_length));
  }
  // Records without samples skip the data offset and capacity checks, so their data offset can
  // hold anything.
  if (h.sample_count > 0) {
    if (h.data_offset < static_cast<std::int32_t>(last_end) || h.data_offset >= h.record_length) {
      return Fail(
          StringPrintf("the samples said to begin at byte %d of a record of %d bytes, "
                       "whose headers end at byte %zu",
                       h.data_offset, h.record_length, last_end));
    }
    const std::int64_t capacity = Capacity(h.encoding, h.record_length - h.data_offset);
    if (capacity >= 0 && h.sample_count > capacity) {
      return Fail(StringPrintf("%d samples said to be in %d bytes of %s, which hold at most %lld",
                               h.sample_count, h.record_length - h.data_offset,
                               EncodingName(h.encoding).c_str(), static_cast<long long>(capacity)));
    }
  }

  h.blockettes_end = static_cast<std::int32_t>(last_end);
  // A rate from blockette 100 overrides the fixed section's factor and multiplier.
  h.sample_rate = have_100 ? static_cast<double>(b100_rate)
                           : NominalRate(Signed16(b, fixed::kRateFactor, order),
                                         Signed16(b, fixed::kRateMultiplier, order));
  // NominalRate never returns a negative rate, so only blockette 100's float can be NaN, infinite
  // or negative here.
  if (!std::isfinite(h.sample_rate) || h.sample_rate < 0.0) {
    return Fail("a sample rate that is not a finite number of samples per second");
  }
  // A rate of 0 is accepted only for records with no samples.
  if (h.sample_count > 0 && !(h.sample_rate > 0.0)) {
    return Fail(StringPrintf("%d samples at a sample rate of 0", h.sample_count));
  }

  const std::int64_t year = LoadField(b, fixed::kYear, order);
  const std::int64_t day = LoadField(b, fixed::kDay, order);
  const std::int64_t seconds = (DaysToYear(year) + day - 1) * 86400 +
                               std::int64_t{Byte(b, fixed::kHour)} * 3600 +
                               std::int64_t{Byte(b, fixed::kMinute)} * 60 + Byte(b, fixed::kSecond);
  // Fraction units are 100 microseconds each: fraction 1234 adds 123400 us, before blockette
  // 1001's microseconds.
  h.start_us = seconds * 1'000'000 + std::int64_t{fraction} * 100 + microseconds;
  const auto correction = static_cast<std::int32_t>(LoadField(b, fixed::kTimeCorrection, order));
  // The correction is added only when the activity flags do not mark it applied; a correction of
  // -50 moves the start by -5000 us.
  if (correction != 0 && (Byte(b, fixed::kActivityFlags) & fixed::kTimeCorrectionApplied) == 0) {
    h.start_us += std::int64_t{correction} * 100;
  }
  return {std::move(h), 0};
}

}  // namespace obscut::mseed
