// Fixed-width text columns, as the modelling programs' files have them (Fortran F10.3): a
// number wider than its column would shift every column after it, so it is refused, never
// written wider.
#pragma once

namespace obscut {

// Whether printf's "%<width>.<decimals>f" writes `value` in at most `width` characters (the
// sign included); false for NaN and infinities.
bool FitsFixedColumn(double value, int width, int decimals);

}  // namespace obscut
