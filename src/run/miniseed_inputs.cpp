#include "run/miniseed_inputs.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "base/string_printf.h"
#include "mseed/record_index.h"
#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "recording/mseed/miniseed_recording.h"
#include "run/run_messages.h"
#include "shots/shot_table.h"
#include "time/sds_archive.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

namespace fs = std::filesystem;

// (year, day of the year) of an absolute day number (days since 1970-01-01).
std::pair<std::int32_t, std::int32_t> YearAndDay(std::int64_t days) {
  const ShotYearOrigin origin = ShotYearOriginAtUtc(days * 86'400'000'000);
  return {origin.year, origin.startDay};
}

// Why the day file at `path` cannot be read, or nothing when it can: never opened unless it
// is a regular file (opening a FIFO waits for a writer).
std::optional<std::string> DayFileProblem(const std::string& path) {
  std::error_code error;
  const fs::file_status entry = fs::symlink_status(path, error);
  if (!fs::exists(entry)) {
    return "missing";
  }
  const fs::file_status target = fs::status(path, error);
  if (fs::is_symlink(entry) && !fs::exists(target)) {
    return "a link to nothing";
  }
  if (fs::is_fifo(target)) {
    return "a FIFO, not a file";
  }
  if (!fs::is_regular_file(target)) {
    return "not a regular file";
  }
  try {
    static_cast<void>(BinaryFile::OpenForReading(path));
  } catch (const FileError& unreadable) {
    return std::string("unreadable: ") + unreadable.what();
  }
  return std::nullopt;
}

// "PATH (missing), PATH (a link to nothing)", the first few and how many more.
std::string ListedProblems(const std::vector<std::string>& problems) {
  constexpr std::size_t kShown = 10;
  std::string text;
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
    text += (i == 0 ? "" : ", ") + problems[i];
  }
  if (problems.size() > kShown) {
    text += StringPrintf(" and %zu more", problems.size() - kShown);
  }
  return text;
}

// The day files of an SDS archive that the shot table's shots need: for every shot, its day
// and the days either side (a window or a clock offset may cross midnight), in the years the
// shots' year rule gives from the first shot's day, found in the archive. A shot's own day
// file that cannot be read is named in `notes`; so is one of the days either side that is
// there but is no readable file.
Result<std::vector<std::string>> SdsDayFiles(const MiniseedChoice& choice,
                                             ShotTableSource& shotTable,
                                             std::vector<std::string>& notes) {
  using Out = Result<std::vector<std::string>>;
  if (choice.station.empty()) {
    return Out::Failed("An SDS archive is read for one station: choose it as NET.STA.LOC");
  }
  const std::optional<SeedStation> station = ParseSeedStation(choice.station);
  if (!station) {
    return Out::Failed("The station " + choice.station +
                       " is not written NET.STA.LOC (the location may be empty)");
  }
  const SeedStation& s = *station;
  const fs::path root(choice.sdsRoot);
  std::error_code error;
  if (!fs::is_directory(root, error)) {
    return Out::Failed("The SDS archive " + choice.sdsRoot + " is not a folder");
  }

  // The shot days, in table order.
  Result<ShotTable> opened = shotTable.Open();
  if (!opened.ok()) {
    return Out::Failed(std::string(run_message::kShotTableNotOpened) + ": " + opened.message());
  }
  if (const auto bad =
          run_message::ShotTableHeaderBad(opened.value().ReadShotTableHeader(), opened.value())) {
    return Out::Failed(*bad);
  }
  ShotTable& table = opened.value();
  std::optional<std::int32_t> firstDay;
  std::set<std::int32_t> shotDays;
  while (table.ReadShotRecord() == ShotTable::ReadResult::kShot) {
    firstDay = firstDay.value_or(table.shot().shotDay);
    shotDays.insert(table.shot().shotDay);
  }
  if (!firstDay) {
    return Out::Failed("The shot table " + shotTable.path() +
                       " holds no shot, so no day file of the SDS archive is needed");
  }

  // The archive's years and channels of the station.
  const std::vector<int> years = SdsStationYears(choice.sdsRoot, s);
  const std::vector<std::string> listed =
      choice.channels.empty() ? SdsStationChannels(choice.sdsRoot, s) : choice.channels;
  const std::set<std::string> channels(listed.begin(), listed.end());  // day files in code order
  const auto dayFile = [&](std::int64_t day, const std::string& channel) {
    const auto [year, doy] = YearAndDay(day);
    return SdsDayFilePath(choice.sdsRoot, s, channel, year, doy);
  };
  const auto anyDayFile = [&](std::int64_t day) {
    return std::any_of(channels.begin(), channels.end(), [&](const std::string& channel) {
      return fs::is_regular_file(dayFile(day, channel), error);
    });
  };

  // The shots' days (absolute day numbers) when the first shot falls in `year`.
  const auto shotDaysIn = [&](std::int32_t year) {
    std::set<std::int64_t> days;
    for (const std::int32_t shotDay : shotDays) {
      const std::int32_t shotYear = ShotYear(shotDay, year, *firstDay - 1);
      days.insert(DaysFromCivil(shotYear, 1, 1) + shotDay - 1);
    }
    return days;
  };
  // The year of the first shot: the year of the archive that holds day files for the most
  // shot days (the day before the first counting for it); among equals, the latest, said.
  std::optional<std::int32_t> year;
  std::size_t best = 0;
  std::vector<std::string> equals;
  for (auto y = years.rbegin(); y != years.rend(); ++y) {
    const std::set<std::int64_t> days = shotDaysIn(*y);
    std::size_t held = 0;
    for (const std::int64_t day : days) {
      held += anyDayFile(day) || (day == *days.begin() && anyDayFile(day - 1)) ? 1 : 0;
    }
    if (held == 0) {
      continue;
    }
    if (held > best) {
      year = *y;
      best = held;
      equals = {std::to_string(*y)};
    } else if (held == best) {
      equals.push_back(std::to_string(*y));
    }
  }
  if (equals.size() > 1) {
    std::string yearList;
    for (const std::string& y : equals) {
      yearList += (yearList.empty() ? "" : ", ") + y;
    }
    notes.push_back(StringPrintf(
        "the SDS archive %s holds day files of as many shot days in the years %s; the shot "
        "table gives no year, so %d is taken, the latest",
        choice.sdsRoot.c_str(), yearList.c_str(), static_cast<int>(*year)));
  }
  if (!year) {
    return Out::Failed(StringPrintf(
        "The SDS archive %s holds no day file of %s for day %d of the first shot (or the day "
        "before) in any year",
        choice.sdsRoot.c_str(), choice.station.c_str(), static_cast<int>(*firstDay)));
  }
  const std::set<std::int64_t> needed = shotDaysIn(*year);
  std::set<std::int64_t> days;
  for (const std::int64_t day : needed) {
    days.insert({day - 1, day, day + 1});
  }
  std::vector<std::string> files;
  std::vector<std::string> problems;
  for (const std::int64_t day : days) {
    for (const std::string& channel : channels) {
      std::string path = dayFile(day, channel);
      const std::optional<std::string> problem = DayFileProblem(path);
      if (!problem) {
        files.push_back(std::move(path));
      } else if (needed.contains(day) || *problem != "missing") {
        problems.push_back(path + " (" + *problem + ")");
      }
    }
  }
  if (!problems.empty()) {
    notes.push_back(
        StringPrintf("%zu day %s of %s that the shots need cannot be read, so their "
                     "windows lack that data: %s",
                     problems.size(), problems.size() == 1 ? "file" : "files",
                     choice.station.c_str(), ListedProblems(problems).c_str()));
  }
  notes.push_back(StringPrintf("%zu day files of %s taken from the SDS archive %s", files.size(),
                               choice.station.c_str(), choice.sdsRoot.c_str()));
  return files;
}

}  // namespace

bool MiniseedSupported() {
  return true;
}

Result<OpenedMiniseed> OpenMiniseed(const std::vector<std::string>& paths,
                                    const MiniseedChoice& choice, ShotTableSource& shotTable,
                                    float minTime, float maxTime) {
  using Out = Result<OpenedMiniseed>;
  OpenedMiniseed opened;
  opened.files = paths;
  if (!choice.sdsRoot.empty()) {
    Result<std::vector<std::string>> found = SdsDayFiles(choice, shotTable, opened.notes);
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
  opened.sampleRate = made.channelRate();
  opened.driftCorrected = made.driftCorrectedData();
  opened.notes.insert(opened.notes.end(), made.warnings().begin(), made.warnings().end());
  opened.recording = std::move(recording).value();
  return opened;
}

}  // namespace obscut
