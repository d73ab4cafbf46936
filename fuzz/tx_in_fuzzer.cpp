// RAYINVR's tx.in as obscut-view imports it: whole lines refused with their message, pick
// lines the picks file could not keep left out and listed. Beyond the sanitizers: every pick
// taken has an uncertainty of at least 0 and a code from 1, and what is taken and written
// back reads again with as many picks.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "picks/tx_in.h"
#include "platform/bounded_text.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<std::string> text =
      CheckBoundedText("tx.in", std::string(reinterpret_cast<const char*>(data), size));
  if (!text.ok()) {
    return 0;
  }
  std::vector<std::string> refused;
  const auto read = ParseTxIn("tx.in", text.value(), &refused);
  if (!read.ok()) {
    if (read.message().rfind("tx.in", 0) != 0) {
      std::abort();
    }
    return 0;
  }
  std::size_t picks = 0;
  for (const StationPicks& station : read.value()) {
    for (const Pick& pick : station.picks) {
      if (!(pick.uncertainty >= 0.0) || pick.phase < 1) {
        std::abort();
      }
    }
    picks += station.picks.size();
  }
  // The text of the stations taken: only finite positions round-trip through "%10.3f".
  for (const StationPicks& station : read.value()) {
    for (const Pick& pick : station.picks) {
      if (!(std::abs(station.positionKm + pick.offsetKm) < 1e6) ||
          !(std::abs(pick.timeSeconds) < 1e6) || !(pick.uncertainty < 1e6) ||
          !(std::abs(station.positionKm) < 1e6)) {
        return 0;
      }
    }
  }
  const auto again = ParseTxIn("tx.in", TxInText(read.value()));
  if (!again.ok()) {
    std::abort();
  }
  std::size_t picksAgain = 0;
  for (const StationPicks& station : again.value()) {
    picksAgain += station.picks.size();
  }
  if (picksAgain != picks) {
    std::abort();
  }
  return 0;
}
