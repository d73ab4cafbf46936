// Debian's sac2mseed, a miniSEED writer that shares no code with ours, as the tests drive it.
#pragma once

#include <string>

#include "support/scratch_dir.h"

namespace obscut::testing {

// Converts the SAC file `sac` into the miniSEED file `out` with sac2mseed run in `dir`:
// samples in `encoding` (SEED code: 3 for 32-bit integers, 10 Steim 1, 11 Steim 2), records
// of `recordLength` bytes, values kept as they are (scale 1). Fails the test, saying how to
// install it, when sac2mseed is missing, and with its output when it writes nothing.
void ConvertWithSac2mseed(const ScratchDir& dir, const std::string& sac, const std::string& out,
                          int encoding, int recordLength);

}  // namespace obscut::testing
