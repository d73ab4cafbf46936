/*
 * Builds and reads the stamp line that ties a picks file to one state of a SEG-Y file.
 * ConversionStampLine renders the SEG-Y file's name, modification time and size, and
 * WithConversionStamp puts a fresh stamp at the head of the comments. StampLineOf and MatchStamp
 * find that line in picks text and compare it. PicksPredateConversion reads a picks file's first
 * lines and falls back to modification times when there is no stamp.
 */
#include "survey/conversion_stamp.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/string_printf.h"
#include "platform/system.h"

namespace obscut {
namespace {

constexpr char kStampStart[] = "# made on ";
// The stamp is among the first lines; more is never read.
constexpr int kLinesLooked = 8;
// Each of those first lines is cut to this many bytes before matching.
constexpr std::size_t kLongestLine = 4096;

}  // namespace

std::string ConversionStampLine(const std::string& segyPath) {
  const std::optional<FileFacts> facts = ReadFileFacts(segyPath);
  // No file facts gives an empty stamp. WithConversionStamp then adds no stamp, and MatchStamp
  // counts any stamped picks as an earlier conversion.
  if (!facts) {
    return {};
  }
  // The calendar of <chrono>: no C library call that POSIX systems and Windows spell apart.
  using namespace std::chrono;
  const sys_time<nanoseconds> written{nanoseconds(facts->modifiedNs)};
  const auto day = floor<days>(written);
  const year_month_day date(day);
  const hh_mm_ss time(floor<seconds>(written - day));
  // Nanoseconds past the whole second, printed as nine digits: 3 ns past the second gives
  // .000000003.
  const auto fraction = (written - floor<seconds>(written)).count();
  return StringPrintf("%s%s as written %04d-%02u-%02uT%02d:%02d:%02d.%09ldZ, %lld bytes",
                      kStampStart, std::filesystem::path(segyPath).filename().string().c_str(),
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()),
                      static_cast<int>(time.seconds().count()), static_cast<long>(fraction),
                      static_cast<long long>(facts->size));
}

std::vector<std::string> WithConversionStamp(const std::vector<std::string>& comments,
                                             const std::string& segyPath) {
  std::vector<std::string> stamped;
  if (std::string stamp = ConversionStampLine(segyPath); !stamp.empty()) {
    stamped.push_back(std::move(stamp));
  }
  for (const std::string& comment : comments) {
    // Drops every existing stamp line, so the result carries only the new one, kept first.
    if (comment.rfind(kStampStart, 0) != 0) {
      stamped.push_back(comment);
    }
  }
  return stamped;
}

std::string StampLineOf(const std::string& text) {
  std::size_t start = 0;
  for (int line = 0; line < kLinesLooked && start < text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string current = text.substr(start, end - start);
    // Lines from a CRLF file still match the stamp.
    if (!current.empty() && current.back() == '\r') {
      current.pop_back();
    }
    if (current.rfind(kStampStart, 0) == 0) {
      return current;
    }
    // An empty or non-'#' line ends the search, except the very first line, which is passed over.
    if (current.empty() || current[0] != '#') {
      if (line > 0) {
        break;  // past the header line: the stamps stand before it
      }
    }
    start = end + 1;
  }
  return {};
}

StampMatch MatchStamp(const std::string& picksText, const std::string& segyPath) {
  const std::string stamp = StampLineOf(picksText);
  if (stamp.empty()) {
    return StampMatch::kUnstamped;
  }
  return stamp == ConversionStampLine(segyPath) ? StampMatch::kSameConversion
                                                : StampMatch::kEarlierConversion;
}

bool PicksPredateConversion(const std::string& picksPath, const std::string& segyPath) {
  std::ifstream file(picksPath, std::ios::binary);
  std::string head;
  std::string line;
  for (int i = 0; i < kLinesLooked && std::getline(file, line); ++i) {
    head += line.substr(0, kLongestLine) + "\n";
  }
  switch (MatchStamp(head, segyPath)) {
    case StampMatch::kSameConversion:
      return false;
    case StampMatch::kEarlierConversion:
      return true;
    case StampMatch::kUnstamped:
      break;
  }
  // With no stamp, the picks predate the conversion only when their modification time is the
  // earlier of the two.
  std::error_code error;
  const auto picks = std::filesystem::last_write_time(picksPath, error);
  const auto segy = std::filesystem::last_write_time(segyPath, error);
  return !error && picks < segy;
}

}  // namespace obscut
