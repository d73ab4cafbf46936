// Which kind of SEG-Y file a run writes.
#pragma once

namespace obscut {

enum class SegyDialect {
  kNative,    // little-endian, ASCII text header, the recorder's unsigned counts
  kStandard,  // SEG-Y revision 1 as standard readers expect it
};

}  // namespace obscut
