// The names of the SEG-Y files of a set, one a recorder channel: "<base>ch<k>.sgy", where
// `base` is what every file of the set shares ("P1_OBS07", or a path ending in it) and k
// counts the channels from 1. How many channels there are is the recording's to say (or
// the files found); this is only how their files are named.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace obscut {

inline constexpr std::string_view kSegyExtension = ".sgy";

// "<base>ch<channel>.sgy"; `channel` from 1.
std::string ChannelFileName(std::string_view base, int channel);

struct ChannelFileParts {
  std::string base;       // everything before "ch"
  int channel = 0;        // from 1
  std::string extension;  // ".sgy", or whatever the name has when any extension is taken
};

// The parts of a file name (or a path, whose folders stay in `base`) of the form
// "<base>ch<k>.<extension>", k a channel number from 1 (at most two digits, no leading 0),
// the extension ".sgy" as obscut writes it unless `anyExtension`; nothing for any other name.
std::optional<ChannelFileParts> SplitChannelFileName(std::string_view name,
                                                     bool anyExtension = false);

struct FoundChannelFile {
  int channel = 0;
  std::string path;
};

// The channel files "<base>ch<k><extension>" that exist as files (`base` may start with a
// folder), by channel: as many as were written, whatever the recording's channel count.
// `extension` starts with its dot and may have several parts (".picks.csv").
std::vector<FoundChannelFile> FindChannelFiles(const std::string& base,
                                               std::string_view extension = kSegyExtension);

}  // namespace obscut
