/*
 * Drops shot numbers of 0, sorts the rest and reports a gather when any two are equal.
 */
#include "segy/format/shot_gather.h"

#include <algorithm>
#include <vector>

namespace obscut {

bool IsShotGather(std::span<const std::int32_t> shotNumbers) {
  std::vector<std::int32_t> given;
  for (const std::int32_t shot : shotNumbers) {
    if (shot != 0) {
      given.push_back(shot);
    }
  }
  std::sort(given.begin(), given.end());
  return std::adjacent_find(given.begin(), given.end()) != given.end();
}

}  // namespace obscut
