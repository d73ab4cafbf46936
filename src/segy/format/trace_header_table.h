// Every field of the standard's 240-byte trace header (revision 1, with the revision 2 time
// scalar), by position, as `obscut-segy dump` shows them: a name, the unit the standard gives
// and the scalar that applies.
#pragma once

#include <cstddef>
#include <span>

#include "base/field_layout.h"

namespace obscut {

enum class HeaderScalar {
  kNone,
  kElevation,   // bytes 41-68, by bytes 69-70
  kCoordinate,  // bytes 73-88, by bytes 71-72
};

struct TraceHeaderField {
  FieldSpec field;
  const char* name;
  const char* unit;  // "" where the standard gives none
  HeaderScalar scalar;
  bool isSigned;
};

// The fields in the order of their bytes.
std::span<const TraceHeaderField> TraceHeaderFields();

}  // namespace obscut
