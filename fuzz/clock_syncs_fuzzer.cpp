// The clock synchronisation file: read as a run reads it (from a file, line by line), then
// checked and interpolated. Beyond the sanitizers: what is accepted keeps its promises.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "clock/clock_correction.h"
#include "fuzz_scratch.h"
#include "time/utc_time.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("syncs.txt", std::span(data, size));
  const Result<ClockCorrection> loaded = LoadClockCorrection(scratch.File("syncs.txt"));
  if (!loaded.ok()) {
    if (loaded.message().empty()) {
      std::abort();  // every refusal says why
    }
    return 0;
  }
  const ClockCorrection& correction = loaded.value();
  const std::vector<ClockSync>& syncs = correction.syncs();
  if (syncs.empty() || !(std::fabs(correction.MeanDriftPpm()) <= kMaxPlausibleDriftPpm)) {
    std::abort();
  }
  for (std::size_t i = 0; i < syncs.size(); ++i) {
    const ClockSync& sync = syncs[i];
    if ((i > 0 && sync.referenceMicros <= syncs[i - 1].referenceMicros) ||
        ParseUtcMicros(FormatUtcMicros(sync.referenceMicros)) != sync.referenceMicros) {
      std::abort();
    }
    // At a synchronisation the offset is its own, to within the rounding of the time.
    const double at = static_cast<double>(sync.referenceMicros) / 1e6;
    const std::optional<double> offset = correction.OffsetAt(at);
    const double own = static_cast<double>(sync.instrumentMicros - sync.referenceMicros) / 1e6;
    if (!offset || !(std::fabs(*offset - own) <= 1e-3 + 1e-9 * std::fabs(own))) {
      std::abort();
    }
  }
  if (!correction.constant() &&
      correction.OffsetAt(static_cast<double>(syncs.back().referenceMicros) / 1e6 + 1.0)) {
    std::abort();
  }
  return 0;
}
