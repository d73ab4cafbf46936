#include "base/fixed_column.h"

#include <cmath>
#include <cstdio>

namespace obscut {

bool FitsFixedColumn(double value, int width, int decimals) {
  if (!std::isfinite(value) || width < 1 || width > 60 || decimals < 0 || decimals > 20) {
    return false;
  }
  // Far beyond any column: printing it would write hundreds of digits.
  if (std::fabs(value) >= 1e60) {
    return false;
  }
  char text[128];
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return length > 0 && length <= width;
}

}  // namespace obscut
