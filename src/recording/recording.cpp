/*
 * Collects each channel's name through ChannelName, from channel 0 up to ChannelCount, in order.
 */
#include "recording/recording.h"

namespace obscut {

std::vector<std::string> ChannelNames(const Recording& recording) {
  std::vector<std::string> names;
  for (std::size_t c = 0; c < recording.ChannelCount(); ++c) {
    names.push_back(recording.ChannelName(c));
  }
  return names;
}

}  // namespace obscut
