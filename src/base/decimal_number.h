// A number as its decimal text gives it, digits and a power of ten, so that it can be scaled
// and rounded without the error of a binary fraction: "578.1230" kilometres are 5781230
// decimetres exactly, where the nearest single-precision value gives 5781229.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace obscut {

struct DecimalNumber {
  std::int64_t digits = 0;    // the significant digits with the sign, at most 18 of them
  std::int32_t exponent = 0;  // value = digits * 10^exponent
  bool valid = false;         // false when the text was no plain decimal number
};

// A plain decimal number: an optional sign, digits with an optional point, an optional
// exponent ("-578.1230", "4.35", "1e3", ".5"), the whole text. Hexadecimal, "inf" and "nan"
// give an invalid number. Digits beyond the eighteenth are dropped (they lie below any
// resolution a scaled value keeps).
DecimalNumber ParseDecimalNumber(std::string_view text);

// The number times 10^power, rounded to the nearest integer with halves away from zero;
// nothing when it is invalid or does not fit 32 bits (64 bits).
std::optional<std::int32_t> ScaledRounded(const DecimalNumber& number, int power);
std::optional<std::int64_t> ScaledRounded64(const DecimalNumber& number, int power);

// The number's value as a double, near the text's value where the float `fallback` (what the
// same text gave in single precision) is not: 578.1230 rather than 578.1229858. `fallback`
// itself when the text was no plain decimal number.
double DecimalValueOr(const DecimalNumber& number, float fallback);

}  // namespace obscut
