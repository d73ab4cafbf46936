// The shot table reader: the seven header lines, then every shot line to the end of the table
// or the first line in error. The reader works on files, so the input goes into a scratch file.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/result.h"
#include "fuzz_scratch.h"
#include "shots/shot_table.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("shots.txt", std::span(data, size));

  Result<ShotTable> opened = ShotTable::OpenShotTable(scratch.File("shots.txt"));
  if (!opened.ok()) {
    std::abort();  // the file was just written
  }
  ShotTable* const table = &opened.value();
  if (table->ReadShotTableHeader() == ShotTable::HeaderResult::kRead) {
    std::int64_t lines = 0;
    while (table->ReadShotRecord() == ShotTable::ReadResult::kShot) {
      // Every shot line takes at least one byte of the file.
      if (++lines > table->bytesRead() || table->bytesRead() > table->length()) {
        std::abort();
      }
      // The decimal text kept for standard files scales at every power they use, and beyond.
      const ShotTableDecimals& decimals = table->decimals();
      for (const DecimalNumber& number : {decimals.shotY, decimals.shotX, decimals.range,
                                          decimals.waterDepth, decimals.stationY}) {
        for (const int power : {-30, 0, 1, 3, 4, 30}) {
          (void)ScaledRounded(number, power);
        }
      }
    }
  }
  table->Close();
  return 0;
}
