#include "run/miniseed_inputs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "base/string_printf.h"
#include "mseed/record_header.h"
#include "mseed/record_index.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "recording/mseed/miniseed_recording.h"
#include "run/run_messages.h"
#include "shots/shot_table.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

namespace fs = std::filesystem;

struct SeedStation {
  std::string network, station, location;
};

Result<SeedStation> ParseStation(const std::string& text) {
  const std::size_t first = text.find('.');
  const std::size_t second = first == std::string::npos ? first : text.find('.', first + 1);
  if (second == std::string::npos || text.find('.', second + 1) != std::string::npos ||
      first == 0 || second == first + 1) {
    return Result<SeedStation>::Failed("The station " + text +
                                       " is not written NET.STA.LOC (the location may be empty)");
  }
  return SeedStation{text.substr(0, first), text.substr(first + 1, second - first - 1),
                     text.substr(second + 1)};
}

// (year, day of the year) of an absolute day number (days since 1970-01-01).
std::pair<std::int32_t, std::int32_t> YearAndDay(std::int64_t days) {
  const ShotYearOrigin origin = ShotYearOriginAtUtc(days * 86'400'000'000);
  return {origin.year, origin.startDay};
}

// The day files of an SDS archive that the shot table's shots need: for every shot, its day
// and the days either side (a window or a clock offset may cross midnight), in the year the
// shots' year rule gives from the first shot's day, found in the archive.
Result<std::vector<std::string>> SdsDayFiles(const MiniseedChoice& choice,
                                             const std::string& shotTablePath,
                                             std::vector<std::string>& notes) {
  using Out = Result<std::vector<std::string>>;
  if (choice.station.empty()) {
    return Out::Failed("An SDS archive is read for one station: choose it as NET.STA.LOC");
  }
  const Result<SeedStation> station = ParseStation(choice.station);
  if (!station.ok()) {
    return Out::Failed(station.message());
  }
  const SeedStation& s = station.value();
  const fs::path root(choice.sdsRoot);
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    return Out::Failed("The SDS archive " + choice.sdsRoot + " is not a folder");
  }

  // The shot days, in table order.
  Result<ShotTable> opened = ShotTable::OpenShotTable(shotTablePath);
  if (!opened.ok()) {
    return Out::Failed(std::string(run_message::kShotTableNotOpened) + ": " + opened.message());
  }
  if (!opened.value().ReadShotTableHeader()) {
    return Out::Failed(run_message::kShotTableHeaderShort);
  }
  ShotTable& table = opened.value();
  std::optional<std::int32_t> firstDay;
  std::set<std::int32_t> shotDays;
  while (table.ReadShotRecord() == ShotTable::ReadResult::kShot) {
    firstDay = firstDay.value_or(table.shot().shotDay);
    shotDays.insert(table.shot().shotDay);
  }
  if (!firstDay) {
    return Out::Failed("The shot table " + shotTablePath +
                       " holds no shot, so no day file of the SDS archive is needed");
  }

  // The archive's years and channels of the station.
  std::set<std::int32_t> years;
  std::set<std::string> channels(choice.channels.begin(), choice.channels.end());
  const bool allChannels = channels.empty();
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 4 || !std::all_of(name.begin(), name.end(), ::isdigit)) {
      continue;
    }
    const fs::path stationFolder = entry.path() / s.network / s.station;
    if (!fs::is_directory(stationFolder, error)) {
      continue;
    }
    years.insert(std::stoi(name));
    if (allChannels) {
      for (const fs::directory_entry& cha : fs::directory_iterator(stationFolder, error)) {
        const std::string folder = cha.path().filename().string();
        if (folder.size() > 2 && folder.ends_with(".D")) {
          channels.insert(folder.substr(0, folder.size() - 2));
        }
      }
    }
  }
  const auto dayFile = [&](std::int64_t day, const std::string& channel) {
    const auto [year, doy] = YearAndDay(day);
    return (root / std::to_string(year) / s.network / s.station / (channel + ".D") /
            StringPrintf("%s.%s.%s.%s.D.%04d.%03d", s.network.c_str(), s.station.c_str(),
                         s.location.c_str(), channel.c_str(), year, doy))
        .string();
  };
  const auto anyDayFile = [&](std::int64_t day) {
    return std::any_of(channels.begin(), channels.end(), [&](const std::string& channel) {
      return fs::is_regular_file(dayFile(day, channel), error);
    });
  };

  // The year of the first shot: the latest year of the archive with data on its day or the
  // day before.
  std::optional<std::int32_t> year;
  for (auto y = years.rbegin(); y != years.rend() && !year; ++y) {
    const std::int64_t day = DaysFromCivil(*y, 1, 1) + *firstDay - 1;
    if (anyDayFile(day) || anyDayFile(day - 1)) {
      year = *y;
    }
  }
  if (!year) {
    return Out::Failed(StringPrintf(
        "The SDS archive %s holds no day file of %s for day %d of the first shot (or the day "
        "before) in any year",
        choice.sdsRoot.c_str(), choice.station.c_str(), static_cast<int>(*firstDay)));
  }
  std::set<std::int64_t> days;
  for (const std::int32_t shotDay : shotDays) {
    const std::int32_t shotYear = ShotYear(shotDay, *year, *firstDay - 1);
    const std::int64_t day = DaysFromCivil(shotYear, 1, 1) + shotDay - 1;
    days.insert({day - 1, day, day + 1});
  }
  std::vector<std::string> files;
  for (const std::int64_t day : days) {
    for (const std::string& channel : channels) {
      std::string path = dayFile(day, channel);
      if (fs::is_regular_file(path, error)) {
        files.push_back(std::move(path));
      }
    }
  }
  notes.push_back(StringPrintf("%zu day files of %s taken from the SDS archive %s", files.size(),
                               choice.station.c_str(), choice.sdsRoot.c_str()));
  return files;
}

}  // namespace

bool MiniseedSupported() {
  return true;
}

bool LooksLikeMiniseedFile(const std::string& path) {
  try {
    BinaryFile file = BinaryFile::OpenForReading(path);
    std::array<std::uint8_t, mseed::kFixedHeaderLength> bytes{};
    if (file.Read(bytes) < bytes.size()) {
      return false;
    }
    return mseed::LooksLikeMiniseed(bytes);
  } catch (const FileError&) {
    return false;
  }
}

Result<OpenedMiniseed> OpenMiniseed(const std::vector<std::string>& paths,
                                    const MiniseedChoice& choice, const std::string& shotTablePath,
                                    float minTime, float maxTime) {
  using Out = Result<OpenedMiniseed>;
  OpenedMiniseed opened;
  opened.files = paths;
  if (!choice.sdsRoot.empty()) {
    Result<std::vector<std::string>> found = SdsDayFiles(choice, shotTablePath, opened.notes);
    if (!found.ok()) {
      return Out::Failed(found.message());
    }
    opened.files.insert(opened.files.end(), found.value().begin(), found.value().end());
  }
  if (opened.files.empty()) {
    return Out::Failed("No miniSEED file to read");
  }
  std::vector<mseed::MiniseedIndex> indexes;
  for (const std::string& path : opened.files) {
    Result<mseed::MiniseedIndex> index = mseed::IndexMiniseedFile(path);
    if (!index.ok()) {
      return Out::Failed(index.message());
    }
    indexes.push_back(std::move(index).value());
  }
  Result<std::unique_ptr<MiniseedRecording>> recording = MiniseedRecording::Open(
      std::move(indexes), {choice.station, choice.channels}, minTime, maxTime);
  if (!recording.ok()) {
    return Out::Failed(recording.message());
  }
  MiniseedRecording& made = *recording.value();
  opened.origin = made.yearOrigin();
  opened.driftCorrected = made.driftCorrectedData();
  opened.notes.insert(opened.notes.end(), made.warnings().begin(), made.warnings().end());
  opened.recording = std::move(recording).value();
  return opened;
}

}  // namespace obscut
