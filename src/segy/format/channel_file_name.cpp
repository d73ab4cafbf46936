/*
 * Builds and parses channel file names of the form base + "ch" + number + extension, and lists the
 * files of a set that exist in a folder. ChannelFileName composes a name, and SplitChannelFileName
 * takes one apart: the last dot starts the extension, and the digits just before it are the
 * channel. FindChannelFiles rewrites each directory entry's extension to ".sgy" so that
 * SplitChannelFileName can parse it. It keeps the entries whose base equals the given stem.
 */
#include "segy/format/channel_file_name.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace obscut {
namespace {

constexpr std::string_view kChannelMark = "ch";

}  // namespace

// The channel is not checked, so a channel of 0, a negative one or one of three digits gives a
// name that SplitChannelFileName rejects.
std::string ChannelFileName(std::string_view base, int channel) {
  std::string name(base);
  name += kChannelMark;
  name += std::to_string(channel);
  name += kSegyExtension;
  return name;
}

std::optional<ChannelFileParts> SplitChannelFileName(std::string_view name, bool anyExtension) {
  const std::size_t dot = name.rfind('.');
  // A slash after the dot means the dot belongs to a folder name, and a trailing dot leaves no
  // extension, so neither case counts as a channel file.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos ||
      name.find('\\', dot) != std::string_view::npos || dot + 1 == name.size()) {
    return std::nullopt;
  }
  const std::string_view extension = name.substr(dot);
  if (!anyExtension && extension != kSegyExtension) {
    return std::nullopt;
  }
  std::size_t first = dot;
  // Walks back from the dot over the digits only, so it stops at the "h" of the mark.
  while (first > 0 && std::isdigit(static_cast<unsigned char>(name[first - 1])) != 0) {
    --first;
  }
  const std::string_view digits = name.substr(first, dot - first);
  // For "P1_OBS07ch12.sgy" the dot is at 12 and first stops at 10, giving the digits "12", the
  // "ch" at 8, the base "P1_OBS07" and channel 12. Names with "ch07" or "ch123" are rejected.
  if (digits.empty() || digits.size() > 2 || digits[0] == '0' || first < kChannelMark.size() ||
      name.substr(first - kChannelMark.size(), kChannelMark.size()) != kChannelMark) {
    return std::nullopt;
  }
  ChannelFileParts parts;
  parts.base = std::string(name.substr(0, first - kChannelMark.size()));
  parts.channel = std::stoi(std::string(digits));
  parts.extension = std::string(extension);
  return parts;
}

std::vector<FoundChannelFile> FindChannelFiles(const std::string& base,
                                               std::string_view extension) {
  const std::filesystem::path basePath(base);
  std::filesystem::path folder = basePath.parent_path();
  const std::string stem = basePath.filename().string();
  // A base with no folder lists the working directory.
  if (folder.empty()) {
    folder = ".";
  }
  std::vector<FoundChannelFile> found;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(folder, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.ends_with(extension)) {
      continue;
    }
    // The name read as the channel's SEG-Y file, so that an extension of several parts
    // (".picks.csv") is split off whole.
    std::string asSegy = name.substr(0, name.size() - extension.size());
    // For example ".picks.csv" makes "Xch3.picks.csv" into "Xch3.sgy", which parses as base "X"
    // and channel 3.
    asSegy += kSegyExtension;
    const std::optional<ChannelFileParts> parts = SplitChannelFileName(asSegy);
    std::error_code notAFile;
    if (parts && parts->base == stem && entry->is_regular_file(notAFile)) {
      // The base's own folder is joined as given, so a bare base yields just the file name.
      found.push_back({parts->channel, (basePath.parent_path() / name).string()});
    }
  }
  // Each channel appears at most once, because the stem, channel and extension fix the name.
  std::sort(found.begin(), found.end(), [](const FoundChannelFile& a, const FoundChannelFile& b) {
    return a.channel < b.channel;
  });
  return found;
}

}  // namespace obscut
