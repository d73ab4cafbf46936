// The picks CSV beside every SEG-Y file, as obscut-view reads it: line by line, bad lines
// refused with their message, good ones kept. Beyond the sanitizers: what is read and written
// back reads again as the same picks, with nothing refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "picks/pick_csv.h"
#include "platform/bounded_text.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<std::string> text =
      CheckBoundedText("p.csv", std::string(reinterpret_cast<const char*>(data), size));
  if (!text.ok()) {
    return 0;
  }
  const PickCsvRead read = ReadPickCsv("p.csv", text.value());
  for (const std::string& refusal : read.refused) {
    if (refusal.rfind("p.csv, line ", 0) != 0) {
      std::abort();  // every refusal names the file and the line
    }
  }
  for (const Pick& pick : read.picks) {
    if (!(pick.uncertainty >= 0.0) || pick.phase < 1) {
      std::abort();
    }
  }
  // Written back (as the viewer saves): every pick reads again, to the 3 decimals kept.
  const PickCsvRead again = ReadPickCsv("p.csv", PickCsvText(read.picks, read.comments));
  if (!again.refused.empty() || again.picks.size() != read.picks.size() ||
      again.comments != read.comments) {
    std::abort();
  }
  for (std::size_t i = 0; i < read.picks.size(); ++i) {
    if (again.picks[i].shot != read.picks[i].shot || again.picks[i].phase != read.picks[i].phase) {
      std::abort();
    }
  }
  return 0;
}
