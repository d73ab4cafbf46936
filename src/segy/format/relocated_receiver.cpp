/*
 * Chooses the text header card for a relocated receiver, by whether a profile signs the offsets.
 */
#include "segy/format/relocated_receiver.h"

namespace obscut {

std::string RelocatedGeometryNote(const RelocatedReceiver& receiver) {
  return receiver.profile ? "RECEIVER X/Y, DEPTH RELOCATED; OFFSET FROM X/Y, SIGN BY THE PROFILE"
                          : "RECEIVER X/Y, DEPTH RELOCATED; OFFSET FROM X/Y, SIGN OF TABLE RANGE";
}

}  // namespace obscut
