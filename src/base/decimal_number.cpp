/*
 * Parses decimal text into an integer significand and a power of ten, then scales and rounds it in
 * integer arithmetic or converts it to double. ParseDecimalNumber produces the DecimalNumber that
 * ScaledRounded64, ScaledRounded (through it) and DecimalValueOr consume; an invalid number gives
 * nothing from the scalers and the fallback from DecimalValueOr.
 */
#include "base/decimal_number.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace obscut {
namespace {

constexpr int kMaxDigits = 18;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

DecimalNumber ParseDecimalNumber(std::string_view text) {
  DecimalNumber number;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t digits = 0;
  int kept = 0;
  std::int64_t exponent = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) {
      break;
    }
    anyDigit = true;
    // Zeros before the first nonzero digit add nothing to digits, but after the point each still
    // lowers the exponent: "0.005" ends as digits 5, exponent -3.
    if (digits == 0 && c == '0') {
      exponent -= point ? 1 : 0;  // leading zeros hold no digit
      continue;
    }
    // Later zeros are kept as digits, so "100" is digits 100, exponent 0; stopping at eighteen
    // kept digits keeps the accumulator inside int64.
    if (kept < kMaxDigits) {
      digits = digits * 10 + (c - '0');
      ++kept;
      exponent -= point ? 1 : 0;
    } else {
      exponent += point ? 0 : 1;  // a dropped digit before the point still counts a place
    }
  }
  if (!anyDigit) {
    return number;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    std::int64_t power = 0;
    const std::size_t firstDigit = j;
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      // Capping at 100000 keeps power * 10 from overflowing however many exponent digits the text
      // has.
      power = std::min<std::int64_t>(power * 10 + (text[j] - '0'), 100000);
    }
    if (j == firstDigit) {
      return number;
    }
    exponent += expNegative ? -power : power;
    i = j;
  }
  // Any character left over, such as a second point or trailing space, makes the whole text
  // invalid.
  if (i != text.size()) {
    return number;
  }
  number.digits = negative ? -digits : digits;
  number.exponent = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(exponent, std::numeric_limits<std::int32_t>::min() / 2,
                               std::numeric_limits<std::int32_t>::max() / 2));
  number.valid = true;
  return number;
}

std::optional<std::int64_t> ScaledRounded64(const DecimalNumber& number, int power) {
  if (!number.valid) {
    return std::nullopt;
  }
  if (number.digits == 0) {
    return 0;
  }
  // Example: "-578.1230" is digits -5781230, exponent -4; power 4 gives shift 0 and the result
  // -5781230.
  const std::int64_t shift = std::int64_t{number.exponent} + power;
  std::int64_t magnitude = std::llabs(number.digits);
  if (shift >= 0) {
    for (std::int64_t k = 0; k < shift; ++k) {
      if (magnitude > std::numeric_limits<std::int64_t>::max() / 10) {
        return std::nullopt;
      }
      magnitude *= 10;
    }
  } else {
    // Drop -shift digits, rounding on the first dropped one: halves go away from zero.
    if (shift < -kMaxDigits - 1) {
      // With at most eighteen digits the magnitude is below 10^18, so dropping this many digits
      // always gives 0; the limit also keeps divisor at most 10^18.
      return 0;
    }
    std::int64_t divisor = 1;
    for (std::int64_t k = 0; k < -shift - 1; ++k) {
      divisor *= 10;
    }
    const std::int64_t lastTen = magnitude / divisor;  // the kept digits and the first dropped
    // Example: 12345 with shift -2 uses divisor 10 and lastTen 1234, rounding 123.45 to 123.
    magnitude = lastTen / 10 + (lastTen % 10 >= 5 ? 1 : 0);
  }
  return number.digits < 0 ? -magnitude : magnitude;
}

std::optional<std::int32_t> ScaledRounded(const DecimalNumber& number, int power) {
  const std::optional<std::int64_t> value = ScaledRounded64(number, power);
  // The accepted range is symmetric, so -2147483648 gives nothing.
  if (!value || *value > std::numeric_limits<std::int32_t>::max() ||
      *value < -std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

double DecimalValueOr(const DecimalNumber& number, float fallback) {
  if (!number.valid) {
    return static_cast<double>(fallback);
  }
  // pow works in binary floating point, so the result is near the text's value, not exact, when
  // the exponent is negative.
  return static_cast<double>(number.digits) * std::pow(10.0, number.exponent);
}

}  // namespace obscut
