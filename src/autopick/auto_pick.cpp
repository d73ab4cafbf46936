/*
 * Maps each NoPickReason to the short lowercase text that summaries and logs show.
 */
#include "autopick/auto_pick.h"

namespace obscut {

std::string_view NoPickReasonText(NoPickReason reason) {
  switch (reason) {
    case NoPickReason::kNone:
      return "picked";
    case NoPickReason::kOutsideWindow:
      return "outside the window";
    case NoPickReason::kBadValues:
      return "values not numbers";
    case NoPickReason::kNoArrival:
      return "no arrival";
    case NoPickReason::kLowQuality:
      return "low quality";
    case NoPickReason::kLostTrack:
      return "lost track";
    case NoPickReason::kLaterPhase:
      return "later phase";
  }
  // Reached only for a value that matches none of the listed enumerators, such as an integer cast
  // to NoPickReason.
  return "unknown";
}

}  // namespace obscut
