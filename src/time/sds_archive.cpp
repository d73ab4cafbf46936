/*
 * Checks SDS station and channel codes, composes day file paths, and lists what an archive holds
 * for a station. Codes are checked for their length and for being letters or digits only. Every
 * listing goes through EntryNames, which filters a folder's entries and sorts the names. The year,
 * channel and day-file queries each walk ROOT/YEAR/NET/STA as far down as they need. An error
 * opening a folder or checking an entry counts as the entry being absent.
 */
#include "time/sds_archive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

namespace obscut {
namespace {

// Letters or digits only; the unsigned char cast keeps bytes above 127 from reaching isalnum as
// negative values. A shortest length of 0 lets an empty location through.
bool IsCode(std::string_view text, std::size_t shortest, std::size_t longest) {
  return text.size() >= shortest && text.size() <= longest &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// An error, such as a missing path, reads as false.
bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The names of the entries of `folder` that `keep` takes, in name order.
template <typename Keep>
std::vector<std::string> EntryNames(const std::filesystem::path& folder, Keep keep) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened yields no entries and so an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (keep(entry.path(), name)) {
      names.push_back(std::move(name));
    }
  }
  // Names are sorted in byte order, so four-digit years come out ascending.
  std::sort(names.begin(), names.end());
  return names;
}

// A year folder's name: four digits.
bool IsYear(const std::string& name) {
  return name.size() == 4 && std::all_of(name.begin(), name.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) != 0;
         });
}

}  // namespace

// Needs exactly two dots: "XX.OBS07." gives an empty location, while "XX.OBS07" and "A.B.C.D" give
// nothing. The length and characters of each part are checked after that.
std::optional<SeedStation> ParseSeedStation(std::string_view text) {
  const std::size_t first = text.find('.');
  const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos || text.find('.', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  SeedStation station{std::string(text.substr(0, first)),
                      std::string(text.substr(first + 1, second - first - 1)),
                      std::string(text.substr(second + 1))};
  if (!IsCode(station.network, 1, 2) || !IsCode(station.station, 1, 5) ||
      !IsCode(station.location, 0, 2)) {
    return std::nullopt;
  }
  return station;
}

bool IsSeedChannelCode(std::string_view code) {
  return IsCode(code, 3, 3);
}

std::string SdsDayFilePath(const std::string& root, const SeedStation& station,
                           const std::string& channel, int year, int dayOfYear) {
  char day[16];
  // The day is zero-padded, so day 5 becomes 005; the year folder uses the year unpadded.
  std::snprintf(day, sizeof day, "%04d.%03d", year, dayOfYear);
  const std::string name = station.text() + "." + channel + ".D." + day;
  return (std::filesystem::path(root) / std::to_string(year) / station.network / station.station /
          (channel + ".D") / name)
      .string();
}

std::vector<int> SdsStationYears(const std::string& root, const SeedStation& station) {
  std::vector<int> years;
  for (const std::string& year :
       EntryNames(root, [&station](const auto&path, const std::string&name) {
         return IsYear(name) && IsFolder(path / station.network / station.station);
       })) {
    // The name is exactly four digits, so stoi cannot fail here.
    years.push_back(std::stoi(year));
  }
  return years;
}

std::vector<std::string> SdsStationChannels(const std::string& root, const SeedStation& station) {
  std::set<std::string> channels;
  // Here a year folder is any four letters or digits. CHA.D folders must be five bytes ending in
  // .D, and the set merges codes found in several years and sorts them.
  for (const std::string& year : EntryNames(root, [](const auto&path, const std::string&name) {
         return name.size() == 4 && IsCode(name, 4, 4) && IsFolder(path);
       })) {
    const std::filesystem::path folder =
        std::filesystem::path(root) / year / station.network / station.station;
    for (const std::string& name : EntryNames(folder, [](const auto&path, const std::string&n) {
           return n.size() == 5 && n.ends_with(".D") && IsFolder(path);
         })) {
      const std::string code = name.substr(0, 3);
      if (IsSeedChannelCode(code)) {
        channels.insert(code);
      }
    }
  }
  return {channels.begin(), channels.end()};
}

std::vector<std::string> SdsStationDayFiles(const std::string& root, const SeedStation& station,
                                            const std::vector<std::string>& channels) {
  // An empty list means every channel the archive has for the station.
  const std::vector<std::string> codes =
      channels.empty() ? SdsStationChannels(root, station) : channels;
  std::vector<std::string> files;
  for (const std::string& year : EntryNames(root, [](const auto&path, const std::string&name) {
         return IsCode(name, 4, 4) && IsFolder(path);
       })) {
    for (const std::string& code : codes) {
      const std::filesystem::path folder =
          std::filesystem::path(root) / year / station.network / station.station / (code + ".D");
      const std::string prefix = station.text() + "." + code + ".D." + year + ".";
      for (const std::string& name :
           EntryNames(folder, [&prefix](const auto&path, const std::string&n) {
             // A day file's name is the prefix plus exactly three bytes, the day of year, and it
             // must be a regular file.
             return n.size() == prefix.size() + 3 && n.starts_with(prefix) && IsFile(path);
           })) {
        files.push_back((folder / name).string());
      }
    }
  }
  // The loops go year by year and then channel by channel in the given order; sorting the full
  // paths puts the result in path order, whatever the order of the channel list.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace obscut
