/*
 * Reads a clock synchronisation file line by line into synchronisations. ReadClockSyncs strips
 * each line's newline and refuses an overlong final line. It then feeds each line to a
 * ClockSyncParser, whose TakeLine skips blank and comment lines, requires the column line first,
 * and parses every later line as two UTC times. Finish, called once after the last line, moves the
 * list out or names what the file lacks.
 */
#include "clock/clock_syncs.h"

#include <cctype>

#include "clock/clock_messages.h"
#include "platform/text_line_reader.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

// No '\n' is in the list, because the reader's newline is removed before parsing. A '\r' left by
// CRLF line ends counts as a blank.
constexpr char kBlanks[] = " \t\r\f\v";

// The blank-separated words of `line`.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = line.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kBlanks, at);
    // When no blank follows, substr with npos takes the rest of the line. For example, "  a\tb "
    // gives "a" and "b".
    words.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    at = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

bool SameWord(std::string_view word, std::string_view lowercase) {
  if (word.size() != lowercase.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Compares without regard to case, so "Reference" and "REFERENCE" both match "reference".
    if (std::tolower(static_cast<unsigned char>(word[i])) != lowercase[i]) {
      return false;
    }
  }
  return true;
}

constexpr char kColumnLineWanted[] =
    "the first line that is not blank or a comment must name the column order, "
    "\"reference instrument\" or \"instrument reference\", not ";
constexpr char kTimeWanted[] = " is not a UTC time written as 2023-07-14T06:00:00.000Z";

}  // namespace

Status ClockSyncParser::TakeLine(std::string_view line) {
  // Every line is counted, blank and comment lines included, so the line numbers in messages match
  // the file.
  ++lineNumber_;
  const std::vector<std::string_view> words = Words(line);
  // A comment is a line whose first word starts with '#'. A '#' after the first word is not a
  // comment and is read as part of the data. front() is safe because every word holds at least one
  // character.
  if (words.empty() || words.front().front() == '#') {
    return Status::Ok();
  }
  if (order_ == Order::kUnknown) {
    if (words.size() == 2 && SameWord(words[0], "reference") && SameWord(words[1], "instrument")) {
      order_ = Order::kReferenceFirst;
    } else if (words.size() == 2 && SameWord(words[0], "instrument") &&
               SameWord(words[1], "reference")) {
      order_ = Order::kInstrumentFirst;
    } else {
      // The quoted text starts at the first non-blank character. There always is one, because the
      // line has words.
      const std::size_t first = line.find_first_not_of(kBlanks);
      return Status::Failed(clock_message::AtLine(
          path_, lineNumber_, kColumnLineWanted + clock_message::Quoted(line.substr(first))));
    }
    // Kept so that Finish can point at the column line when no synchronisation follows it.
    columnLine_ = lineNumber_;
    return Status::Ok();
  }

  if (words.size() != 2) {
    return Status::Failed(clock_message::AtLine(
        path_, lineNumber_,
        StringPrintf("a synchronisation is two times, reference and instrument, but the line "
                     "holds %zu word%s",
                     words.size(), words.size() == 1 ? "" : "s")));
  }
  std::int64_t times[2] = {};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::optional<std::int64_t> time = ParseUtcMicros(words[i]);
    if (!time) {
      // A time of the right form names what does not exist; any other text the form.
      const std::string impossible = ImpossibleUtcTime(words[i]);
      return Status::Failed(
          clock_message::AtLine(path_, lineNumber_,
                                clock_message::Quoted(words[i]) +
                                    (impossible.empty() ? kTimeWanted : ": " + impossible)));
    }
    times[i] = *time;
  }
  const bool referenceFirst = order_ == Order::kReferenceFirst;
  // The two columns are assigned to reference and instrument time according to the order the
  // column line named.
  syncs_.push_back({times[referenceFirst ? 0 : 1], times[referenceFirst ? 1 : 0], lineNumber_});
  return Status::Ok();
}

Result<std::vector<ClockSync>> ClockSyncParser::Finish() && {
  // Zero lines means the file has nothing at all. A file of only blank lines counts its lines and
  // reaches the next message instead.
  if (lineNumber_ == 0) {
    return Status::Failed(clock_message::InFile(path_, "is empty"));
  }
  if (order_ == Order::kUnknown) {
    return Status::Failed(clock_message::InFile(
        path_,
        "holds only blank lines and comments: it needs a column line (\"reference instrument\" "
        "or \"instrument reference\") and at least one synchronisation"));
  }
  if (syncs_.empty()) {
    return Status::Failed(clock_message::AtLine(
        path_, columnLine_, "the column line is followed by no synchronisation"));
  }
  // Finish is callable only on an rvalue and moves the list out, so the parser is done after it.
  return std::move(syncs_);
}

Result<std::vector<ClockSync>> ReadClockSyncs(const std::string& path) {
  Result<TextLineReader> opened = TextLineReader::Open(path, kMaxClockSyncLine + 2);
  if (!opened.ok()) {
    // The reader's message is the path and the system's reason.
    return Status::Failed("Clock synchronisation file cannot be opened: " + opened.message());
  }
  TextLineReader& reader = opened.value();
  ClockSyncParser parser(path);
  int lineNumber = 0;
  while (std::optional<std::string> line = reader.ReadLine()) {
    ++lineNumber;
    std::string_view text = *line;
    // Only a line without a final '\n' is measured. One that ends in '\n' has it removed and goes
    // on to the parser, whatever its length.
    if (!text.empty() && text.back() == '\n') {
      text.remove_suffix(1);
    } else if (text.size() > kMaxClockSyncLine) {
      return Status::Failed(clock_message::AtLine(
          path, lineNumber,
          StringPrintf("the line is longer than %zu characters", kMaxClockSyncLine)));
    }
    // Reading stops at the first refused line, and its message is returned as it is.
    if (Status taken = parser.TakeLine(text); !taken.ok()) {
      return taken;
    }
  }
  return std::move(parser).Finish();
}

}  // namespace obscut
