/*
 * Reads a survey description written in TOML into a Survey and refuses, with a "path:line:column:
 * message" status, anything it cannot use. SurveyFileReader reads the file's bytes with a size
 * bound and scans the text. It then parses it and walks the root tables in a fixed order: [survey]
 * settings, [[phase]], [[station]], [[line]], and last the folder checks. Each step fills the
 * shared survey_ and the reader's lists of inputs and recorder folders, which later steps read.
 * The Survey lookups by name or code and ReadSurveyFile, which uses a new reader per call, close
 * the file.
 */
#include "survey/survey_file.h"

#include <toml++/toml.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <variant>

#include "platform/binary_file.h"
#include "platform/file_error.h"
#include "platform/system.h"
#include "run/settings_fields.h"
#include "survey/survey_paths.h"
#include "survey/survey_text_scan.h"
#include "time/sds_archive.h"

namespace obscut {
namespace {

// FillStation puts each station's name here in a line's shot_table pattern; no other brace may be
// left in the pattern.
constexpr std::string_view kStationPlaceholder = "{station}";
// The longest file name most file systems take, in bytes.
constexpr std::size_t kLongestName = 255;
// What a run adds to a station's name beside its folder (".partial", ".stopped").
constexpr std::size_t kStationSuffix = 8;
// What the SEG-Y and picks files add to "<line>_<station>": "ch1.picks.csv".
constexpr std::size_t kFileSuffix = 13;

// A value of the file with where it stands.
template <typename T>
struct Placed {
  // The value as read: the text of a string, or a number turned into a double.
  T value;
  // The value's span in the file; Problem prints its first line and column.
  toml::source_region place;
};

// Holds all state of one reading, so a reader is used once: ReadSurveyFile makes a new one for
// each file.
class SurveyFileReader {
 public:
  explicit SurveyFileReader(std::string path) : path_(std::move(path)) {}

  // Every exception of the parser and the file system becomes a message naming the file.
  Result<Survey> Read() {
    // ReadChecked reports its own problems with a place; only what it throws lands here, placed at
    // 1:1 as nothing better is known.
    try {
      return ReadChecked();
    } catch (const std::exception& error) {
      return Status::Failed(path_ + ":1:1: " + error.what());
    }
  }

 private:
  Result<Survey> ReadChecked() {
    // Relative paths in the file are taken from the survey file's own folder, not from the working
    // directory, so the folder is found from the absolute path.
    folder_ = std::filesystem::path(AbsolutePath(path_)).parent_path().string();
    auto text = ReadBoundedText();
    if (!text.ok()) {
      return text.status();
    }
    // The raw text is scanned before TOML parsing, so the scan's findings come first and the
    // parser never sees text the scan refuses.
    if (Status scanned = ScanSurveyText(path_, text.value()); !scanned.ok()) {
      return scanned;
    }
    toml::table root;
    try {
      root = toml::parse(text.value(), path_);
    } catch (const toml::parse_error& error) {
      // The parser's own position goes into the message, so a syntax error points where the parser
      // stopped.
      return Problem(error.source(), std::string(error.description()));
    }
    // Runs before any value is read, so no later step meets a string or key holding a NUL.
    if (Status strings = CheckStrings(root); !strings.ok()) {
      return strings;
    }
    survey_.filePath = path_;
    survey_.folder = folder_;
    if (Status read = ReadRoot(root); !read.ok()) {
      return read;
    }
    // survey_ is moved out, so the reader's copy is spent after a successful read.
    return std::move(survey_);
  }

  // The file's bytes, at most a little more than a survey file may have.
  Result<std::string> ReadBoundedText() const {
    // Reads in 64 KiB pieces and stops once the text passes kLargestSurveyFile, so an oversized
    // file is read only up to one piece past the limit, never in full.
    std::string text;
    try {
      BinaryFile file = BinaryFile::OpenForReading(path_);
      std::uint8_t buffer[65536];
      // The test is made before each read, so the text may end up to one buffer longer than the
      // limit; the later steps get that longer text.
      while (text.size() <= kLargestSurveyFile) {
        const std::size_t got = file.Read(buffer);
        if (got == 0) {
          break;
        }
        // Bytes are kept as read; no encoding check is made here.
        text.append(reinterpret_cast<const char*>(buffer), got);
      }
    } catch (const FileError& error) {
      return Status::Failed(error.what());
    }
    return text;
  }

  // No string of the file may hold a NUL: a path would end there without a word.
  Status CheckStrings(const toml::node& node) const {
    // Walks the whole tree depth first: keys and values of tables, array elements, then strings;
    // other value types need no check.
    if (const toml::table* table = node.as_table()) {
      for (auto&& [key, value] : *table) {
        // Keys are checked too, since a key name also ends up in messages and lookups.
        if (key.str().find('\0') != std::string_view::npos) {
          return Problem(key.source(), "a key holds a NUL character (\\u0000)");
        }
        if (Status checked = CheckStrings(value); !checked.ok()) {
          return checked;
        }
      }
    } else if (const toml::array* array = node.as_array()) {
      for (const toml::node& element : *array) {
        if (Status checked = CheckStrings(element); !checked.ok()) {
          return checked;
        }
      }
    } else if (const auto* string = node.as_string()) {
      if (string->get().find('\0') != std::string::npos) {
        return Problem(node.source(), "a string holds a NUL character (\\u0000)");
      }
    }
    // Numbers, booleans and dates hold no text, so they pass.
    return Status::Ok();
  }

  static std::string AbsolutePath(const std::string& path) {
    // lexically_normal drops "." and ".." parts without touching the disk, so links are not
    // followed here.
    return std::filesystem::absolute(path).lexically_normal().string();
  }

  // Each message of the reader goes through this, so every one starts with "path:line:column: "
  // for an editor to jump to.
  Status Problem(const toml::source_region& place, const std::string& what) const {
    return Status::Failed(path_ + ":" + std::to_string(place.begin.line) + ":" +
                          std::to_string(place.begin.column) + ": " + what);
  }

  // Refuses a key that `table` should not have: a misspelt key is never passed over.
  Status CheckKeys(const toml::table& table, const std::string& where,
                   std::initializer_list<std::string_view> known) const {
    // Each key is compared with each known name; the lists are at most nine names long. The first
    // unknown key in table order is reported.
    for (auto&& [key, node] : table) {
      bool found = false;
      for (const std::string_view name : known) {
        found = found || key.str() == name;
      }
      if (!found) {
        std::string names;
        for (const std::string_view name : known) {
          // The known names are listed in the order the caller gave them, joined by ", ".
          names += (names.empty() ? "" : ", ") + std::string(name);
        }
        return Problem(key.source(), "unknown key '" + std::string(key.str()) + "' in " + where +
                                         " (known keys: " + names + ")");
      }
    }
    return Status::Ok();
  }

  // Names the found type for WrongType messages, as a reader of the file would say it.
  static std::string TypeName(const toml::node& node) {
    switch (node.type()) {
      case toml::node_type::string:
        return "a string";
      case toml::node_type::integer:
        return "an integer";
      case toml::node_type::floating_point:
        return "a number with a fraction";
      case toml::node_type::boolean:
        return "true or false";
      case toml::node_type::array:
        return "an array";
      case toml::node_type::table:
        return "a table";
      default:
        // What is left are TOML's date, time and date-time values.
        return "a date or time";
    }
  }

  Status WrongType(const toml::node& node, const std::string& key, const std::string& where,
                   const std::string& expected) const {
    // Example: a string given for min_time reads "min_time in [survey] must be a number, not a
    // string".
    return Problem(node.source(),
                   key + " in " + where + " must be " + expected + ", not " + TypeName(node));
  }

  Result<std::optional<Placed<std::string>>> OptionalString(const toml::table& table,
                                                            const std::string& key,
                                                            const std::string& where) const {
    // A missing key is not an error here: the empty optional lets the caller keep its default.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      return std::optional<Placed<std::string>>();
    }
    // No conversion: a number where a string is wanted is refused, not turned into text.
    if (!node->is_string()) {
      return WrongType(*node, key, where, "a string");
    }
    return std::optional<Placed<std::string>>(
        Placed<std::string>{node->as_string()->get(), node->source()});
  }

  Result<Placed<std::string>> RequiredString(const toml::table& table, const std::string& key,
                                             const std::string& where) const {
    // A missing key is placed at the start of the table, since the key itself has no place.
    auto found = OptionalString(table, key, where);
    if (!found.ok()) {
      return found.status();
    }
    if (!found.value()) {
      return Problem(table.source(), where + " has no " + key);
    }
    return std::move(*found.value());
  }

  // A number, whole or with a fraction; nothing when the key is left out.
  Result<std::optional<Placed<double>>> OptionalNumber(const toml::table& table,
                                                       const std::string& key,
                                                       const std::string& where) const {
    // Integers and floats are both taken, so "gun_depth_m = 5" and "gun_depth_m = 5.0" read alike.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      return std::optional<Placed<double>>();
    }
    double value = 0.0;
    if (node->is_integer()) {
      // A very large integer may lose digits when turned into a double; it stays finite.
      value = static_cast<double>(node->as_integer()->get());
    } else if (node->is_floating_point()) {
      value = node->as_floating_point()->get();
    } else {
      return WrongType(*node, key, where, "a number");
    }
    // TOML allows inf and nan; they are refused so that later range checks of the form !(a <= x <=
    // b) need not think of them.
    if (!std::isfinite(value)) {
      return Problem(node->source(), key + " in " + where + " is not a finite number");
    }
    return std::optional<Placed<double>>(Placed<double>{value, node->source()});
  }

  Result<Placed<double>> RequiredNumber(const toml::table& table, const std::string& key,
                                        const std::string& where) const {
    auto found = OptionalNumber(table, key, where);
    if (!found.ok()) {
      return found.status();
    }
    if (!found.value()) {
      return Problem(table.source(), where + " has no " + key);
    }
    return *found.value();
  }

  // A number of [survey] as obscut-batch would take it on its command line; `text` keeps
  // the default when the key is left out.
  Status NumberText(const toml::table& table, const std::string& key, bool integerOnly,
                    std::string& text, toml::source_region& place) const {
    // An absent key leaves `text` and `place` as the caller set them, so the default text and the
    // table's place stand.
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      return Status::Ok();
    }
    // The place is taken before the type check, so a wrong type is placed at the value too.
    place = node->source();
    char buffer[64];
    std::to_chars_result written{};
    // std::to_chars writes the shortest text that reads back to the same value: 10 gives "10", 2.5
    // gives "2.5". The 64-byte buffer is more than either form needs.
    if (node->is_integer()) {
      written = std::to_chars(buffer, buffer + sizeof(buffer), node->as_integer()->get());
    } else if (node->is_floating_point() && !integerOnly) {
      written = std::to_chars(buffer, buffer + sizeof(buffer), node->as_floating_point()->get());
    } else {
      return WrongType(*node, key, "[survey]", integerOnly ? "an integer" : "a number");
    }
    // Only the written bytes are kept, up to written.ptr; the text then goes to the same checks as
    // the command line.
    text.assign(buffer, written.ptr);
    return Status::Ok();
  }

  Status ReadRoot(const toml::table& root) {
    // Only the four root keys are known; [[phase]] alone may be left out.
    if (Status keys = CheckKeys(root, "the survey file", {"survey", "station", "line", "phase"});
        !keys.ok()) {
      return keys;
    }
    const toml::node* survey = root.get("survey");
    if (survey == nullptr) {
      return Problem(root.source(), "the survey file has no [survey] table");
    }
    if (!survey->is_table()) {
      return WrongType(*survey, "survey", "the survey file", "a table ([survey])");
    }
    // The order matters: settings first, as station data depend on segy_format; phases next;
    // stations before lines, as a line's stations must already be known; folders last, when every
    // input is collected.
    if (Status read = ReadSettings(*survey->as_table()); !read.ok()) {
      return read;
    }
    if (Status read = ReadPhases(root); !read.ok()) {
      return read;
    }
    if (Status read = ReadStations(root); !read.ok()) {
      return read;
    }
    if (Status read = ReadLines(root); !read.ok()) {
      return read;
    }
    // Runs only when all tables read well, so every job and input is known.
    return CheckFolders();
  }

  Status ReadSettings(const toml::table& table) {
    const std::string where = "[survey]";
    if (Status keys = CheckKeys(table, where,
                                {"output", "min_time", "max_time", "channel", "segy_format",
                                 "placement", "gun_depth_m"});
        !keys.ok()) {
      return keys;
    }
    // output is the only setting that must be given; all the others keep the Survey defaults.
    auto output = RequiredString(table, "output", where);
    if (!output.ok()) {
      return output.status();
    }
    if (output.value().value.empty()) {
      return Problem(output.value().place, "output in [survey] is empty");
    }
    survey_.outputFolder = PathFrom(folder_, output.value().value);
    // The output setting's place is kept, since the folder checks at the end point there.
    outputPlace_ = output.value().place;

    // Each place starts at the table itself, so a default value that fails a check is still placed
    // inside [survey].
    toml::source_region minPlace = table.source();
    toml::source_region maxPlace = table.source();
    toml::source_region channelPlace = table.source();
    if (Status read = NumberText(table, "min_time", false, survey_.minTimeText, minPlace);
        !read.ok()) {
      return read;
    }
    if (Status read = NumberText(table, "max_time", false, survey_.maxTimeText, maxPlace);
        !read.ok()) {
      return read;
    }
    if (Status read = NumberText(table, "channel", true, survey_.channelText, channelPlace);
        !read.ok()) {
      return read;
    }
    // The three texts are passed in this order; a rejection names which field failed.
    const auto checked =
        CheckNumberFields({survey_.maxTimeText, survey_.minTimeText, survey_.channelText});
    if (const auto* rejection = std::get_if<NumberFieldRejection>(&checked)) {
      switch (rejection->field) {
        case NumberField::kMaxTime:
          return Problem(maxPlace, "max_time " + survey_.maxTimeText + ": " + rejection->message);
        case NumberField::kMinTime:
          return Problem(minPlace, "min_time " + survey_.minTimeText + ": " + rejection->message);
        case NumberField::kOutputChannel:
          // A rejected channel has one message of its own, given after the switch.
          break;
      }
      return Problem(channelPlace, "channel " + survey_.channelText +
                                       " in [survey] is not one of 1 to 4, nor 0 for all four");
    }
    const auto& values = std::get<NumberFieldValues>(checked);
    // Written as !(min < max) so equal values fail too: min_time 5 and max_time 5 give an error.
    if (!(values.minTime < values.maxTime)) {
      // The error goes to min_time when it is written, else to max_time, as only a written key has
      // a place of its own.
      return Problem(
          table.get("min_time") != nullptr ? minPlace : maxPlace,
          "min_time " + survey_.minTimeText + " is not below max_time " + survey_.maxTimeText);
    }
    survey_.minTime = values.minTime;
    survey_.maxTime = values.maxTime;
    survey_.channel = values.outputChannel;

    auto format = OptionalString(table, "segy_format", where);
    if (!format.ok()) {
      return format.status();
    }
    if (format.value()) {
      const std::string& name = format.value()->value;
      // DialectNamed turns the name into a dialect; the message names "standard" and "native".
      if (const std::optional<SegyDialect> dialect = DialectNamed(name)) {
        survey_.dialect = *dialect;
      } else {
        return Problem(format.value()->place,
                       "segy_format \"" + name + "\" is neither \"standard\" nor \"native\"");
      }
    }
    auto gunDepth = OptionalNumber(table, "gun_depth_m", where);
    if (!gunDepth.ok()) {
      return gunDepth.status();
    }
    if (gunDepth.value()) {
      // The range includes both ends: 0 and 1000 pass, 1000.5 fails.
      if (!(gunDepth.value()->value >= 0.0 && gunDepth.value()->value <= 1000.0)) {
        return Problem(gunDepth.value()->place, "gun_depth_m in [survey] is not from 0 to 1000");
      }
      survey_.gunDepthM = gunDepth.value()->value;
    }
    // Placement is read last; its status is the result of the settings.
    return ReadPlacement(table, where);
  }

  Status ReadPlacement(const toml::table& table, const std::string& where) {
    auto placement = OptionalString(table, "placement", where);
    if (!placement.ok()) {
      return placement.status();
    }
    if (placement.value()) {
      const std::string& name = placement.value()->value;
      // PlacementNamed turns the name into a placement; an empty optional means the name is not
      // known.
      const std::optional<Placement> named = PlacementNamed(name);
      if (!named) {
        return Problem(placement.value()->place,
                       "placement \"" + name + "\" is neither \"exact\" nor \"native\"");
      }
      survey_.placement = *named;
    }
    return Status::Ok();
  }

  // The [[name]] tables of the root; one at least.
  Result<std::vector<const toml::table*>> TableArray(const toml::table& root,
                                                     const std::string& name) const {
    // Every caller but ReadPhases needs at least one table; ReadPhases checks for the key itself
    // before calling.
    const toml::node* node = root.get(name);
    if (node == nullptr) {
      return Problem(root.source(), "the survey file has no [[" + name + "]] table");
    }
    const toml::array* array = node->as_array();
    // is_array_of_tables also refuses an empty array or one that mixes tables with other values,
    // so each as_table below is never null.
    if (array == nullptr || !array->is_array_of_tables()) {
      return WrongType(*node, name, "the survey file",
                       "an array of tables ([[" + name + "]] sections)");
    }
    std::vector<const toml::table*> tables;
    for (const toml::node& element : *array) {
      tables.push_back(element.as_table());
    }
    return tables;
  }

  // A name as a message shows it: a very long one by its start.
  static std::string Shortened(const std::string& name) {
    // Names up to 40 bytes are shown whole; a longer one is shown as its first 40 bytes and "...".
    constexpr std::size_t kShown = 40;
    return name.size() <= kShown ? name : name.substr(0, kShown) + "...";
  }

  // Why the file system, or the survey's own files beside the folder, cannot take `name` as
  // a line's or a station's folder: the longest name a folder or file may have, the summary
  // files in the output folder, the .partial and .stopped folders and the lock files that
  // stand beside a station's folder.
  static std::string NameClash(const std::string& name, const std::string& kind) {
    // A station folder gets ".partial" or ".stopped" added beside it, so it may be 8 bytes
    // shorter: 255 for a line, 247 for a station.
    const std::size_t longest = kind == "line" ? kLongestName : kLongestName - kStationSuffix;
    if (name.size() > longest) {
      return "is " + std::to_string(name.size()) + " bytes long; the file system takes " +
             std::to_string(longest) + " at most for a " + kind + " folder";
    }
    const auto endsWith = [&name](std::string_view end) {
      return name.size() >= end.size() &&
             name.compare(name.size() - end.size(), end.size(), end.data(), end.size()) == 0;
    };
    if (kind == "line") {
      for (const char* summary : {"summary.csv", "summary.md"}) {
        // Refuses the summary names and any name that begins with them plus ".tmp", such as
        // "summary.csv.tmp1", as a line folder sits beside these files in the output folder.
        if (name == summary || name.rfind(std::string(summary) + ".tmp", 0) == 0) {
          return std::string("clashes with the survey's summary file ") + summary;
        }
      }
    } else if (endsWith(".partial") || endsWith(".stopped") ||
               (name[0] == '.' && endsWith(".lock"))) {
      return "clashes with the folders and lock files a run keeps beside each station's folder";
    }
    // An empty string means the name is fine; CheckName tests for that.
    return {};
  }

  Status CheckName(const Placed<std::string>& name, const std::string& kind,
                   std::map<std::string, toml::source_region>& seen) const {
    // The checks run in order: first the plain-name rules, then the clashes with the run's own
    // files, then duplicates.
    if (const std::string problem = PlainNameProblem(name.value); !problem.empty()) {
      return Problem(name.place, kind + " name \"" + name.value + "\" " + problem +
                                     ": it names a folder of the output");
    }
    if (const std::string problem = NameClash(name.value, kind); !problem.empty()) {
      return Problem(name.place, kind + " name \"" + Shortened(name.value) + "\" " + problem);
    }
    // `seen` is kept per kind by the caller, so a line and a station may have the same name.
    const auto [first, added] = seen.emplace(name.value, name.place);
    if (!added) {
      // Example: a second station "OBS07" reports the line of the first "OBS07".
      return Problem(name.place, "a second " + kind + " named " + name.value +
                                     " (the first is on line " +
                                     std::to_string(first->second.begin.line) + ")");
    }
    return Status::Ok();
  }

  // Where a station's data are: exactly one of `recorder_files`, `miniseed` (a glob) and `sds`
  // (an archive's root), the last two with `seed_id` and `channels`. Answers the key that
  // chose them, with where it stands.
  Result<Placed<std::string>> ReadStationData(const toml::table& table, const std::string& where,
                                              SurveyStation& station) {
    std::vector<std::string> given;
    // The keys are listed in this fixed order, so the message names them in this order and not in
    // the order of the file.
    for (const char* key : {"recorder_files", "miniseed", "sds"}) {
      if (table.get(key) != nullptr) {
        given.emplace_back(key);
      }
    }
    if (given.empty()) {
      return Problem(table.source(),
                     where + " has no recorder_files, miniseed or sds: one of them names its data");
    }
    if (given.size() > 1) {
      // The second key found is the place shown, as the one to remove; for both miniseed and sds,
      // sds is shown.
      return Problem(table.get(given[1])->source(),
                     where + " gives both " + given[0] + " and " + given[1] +
                         "; a station's data are one of recorder_files, miniseed or sds");
    }
    const std::string& key = given.front();
    auto value = RequiredString(table, key, where);
    if (!value.ok()) {
      return value.status();
    }
    const Placed<std::string>& chosen = value.value();
    if (key == "recorder_files") {
      // seed_id and channels are refused with recorder_files rather than ignored, as they would
      // have no effect.
      for (const char* miniseedKey : {"seed_id", "channels"}) {
        if (const toml::node* node = table.get(miniseedKey)) {
          return Problem(node->source(), std::string(miniseedKey) + " of " + where +
                                             " is for miniSEED data (miniseed or sds), not "
                                             "recorder_files");
        }
      }
      // Glob patterns are taken from the survey folder; a pattern that matches nothing is an
      // error, not an empty station.
      station.recorderFiles = GlobFiles(PathFrom(folder_, chosen.value));
      if (station.recorderFiles.empty()) {
        return Problem(chosen.place, "recorder_files \"" + chosen.value + "\" of station " +
                                         station.name + " matches no file");
      }
      return chosen;
    }
    // survey_.dialect is already set by ReadSettings, which ReadRoot calls first.
    if (survey_.dialect != SegyDialect::kStandard) {
      // The native format's samples are the recorder's 16-bit unsigned counts.
      return Problem(chosen.place, key + " of " + where +
                                       ": miniSEED is written only in the standard SEG-Y format "
                                       "(the native one holds the recorder's 16-bit unsigned "
                                       "counts); set segy_format = \"standard\" in [survey]");
    }
    MiniseedChoice choice;
    auto seedId = OptionalString(table, "seed_id", where);
    if (!seedId.ok()) {
      return seedId.status();
    }
    std::optional<SeedStation> seed;
    if (seedId.value()) {
      // ParseSeedStation returns an empty optional for an ID it refuses; the message spells out
      // the NET.STA.LOC form.
      seed = ParseSeedStation(seedId.value()->value);
      if (!seed) {
        return Problem(seedId.value()->place,
                       "seed_id \"" + seedId.value()->value + "\" of " + where +
                           " is not NET.STA.LOC (network 1-2, station 1-5, location 0-2 "
                           "letters or digits, e.g. \"XX.OBS07.00\")");
      }
      choice.station = seedId.value()->value;
    } else if (key == "sds") {
      return Problem(table.source(),
                     where + " has no seed_id: an SDS archive is searched by NET.STA.LOC");
    }
    if (const toml::node* node = table.get("channels")) {
      const toml::array* array = node->as_array();
      // An empty list is refused like a wrong type, so a given channels key always selects at
      // least one channel.
      if (array == nullptr || array->empty()) {
        return WrongType(*node, "channels", where, "a list of channel codes such as [\"HHZ\"]");
      }
      for (const toml::node& element : *array) {
        if (!element.is_string() || !IsSeedChannelCode(element.as_string()->get())) {
          return Problem(element.source(),
                         "channels of " + where +
                             " must list channel codes of three letters or digits (\"HHZ\")");
        }
        const std::string& code = element.as_string()->get();
        // A linear search, as a station lists only a few channels.
        if (std::find(choice.channels.begin(), choice.channels.end(), code) !=
            choice.channels.end()) {
          return Problem(element.source(),
                         "channel " + code + " is listed twice in channels of " + where);
        }
        choice.channels.push_back(code);
      }
    }
    if (key == "miniseed") {
      // For miniseed the glob fills the same recorderFiles list as recorder_files, so the
      // shared-file and folder checks in ReadStations cover it too.
      station.recorderFiles = GlobFiles(PathFrom(folder_, chosen.value));
      if (station.recorderFiles.empty()) {
        return Problem(chosen.place, "miniseed \"" + chosen.value + "\" of station " +
                                         station.name + " matches no file");
      }
    } else {
      choice.sdsRoot = PathFrom(folder_, chosen.value);
      // The error_code overload is used, so a folder that cannot be read gives false here, not an
      // exception.
      if (std::error_code error; !std::filesystem::is_directory(choice.sdsRoot, error)) {
        return Problem(chosen.place, "sds of station " + station.name + ": " + choice.sdsRoot +
                                         " is not a folder");
      }
      // The archive must hold at least one day file for the ID and channels; an empty channel list
      // is passed as given to SdsStationDayFiles.
      if (SdsStationDayFiles(choice.sdsRoot, *seed, choice.channels).empty()) {
        std::string channels;
        for (const std::string& channel : choice.channels) {
          channels += (channels.empty() ? "" : ",") + channel;
        }
        return Problem(chosen.place, "sds of station " + station.name + ": the archive " +
                                         choice.sdsRoot + " holds no day file of " + seed->text() +
                                         (channels.empty() ? "" : " for channels " + channels) +
                                         " (YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY)");
      }
    }
    // Only miniSEED and SDS stations get a choice; a recorder_files station leaves miniseed empty,
    // which later code tells apart.
    station.miniseed = std::move(choice);
    // The chosen key's place is returned, so errors about the files it selected point at the
    // pattern.
    return chosen;
  }

  Status ReadStations(const toml::table& root) {
    auto tables = TableArray(root, "station");
    if (!tables.ok()) {
      return tables.status();
    }
    // Station names seen so far, kept for CheckName's duplicate test.
    std::map<std::string, toml::source_region> seen;
    for (const toml::table* table : tables.value()) {
      const std::string where = "[[station]]";
      if (Status keys = CheckKeys(*table, where,
                                  {"name", "recorder_files", "miniseed", "sds", "seed_id",
                                   "channels", "clock_syncs", "drop", "static_s"});
          !keys.ok()) {
        return keys;
      }
      auto name = RequiredString(*table, "name", where);
      if (!name.ok()) {
        return name.status();
      }
      // The name is checked before the data keys, so a bad name is reported first.
      if (Status plain = CheckName(name.value(), "station", seen); !plain.ok()) {
        return plain;
      }
      const std::string named = "[[station]] " + name.value().value;
      SurveyStation station;
      station.name = name.value().value;
      auto data = ReadStationData(*table, named, station);
      if (!data.ok()) {
        return data.status();
      }
      const Placed<std::string>& pattern = data.value();
      auto syncs = OptionalString(*table, "clock_syncs", named);
      if (!syncs.ok()) {
        return syncs.status();
      }
      if (syncs.value()) {
        // The clock file must exist as a regular file; it also becomes an input, so no job folder
        // may hold it.
        station.clockSyncsPath = PathFrom(folder_, syncs.value()->value);
        if (std::error_code error;
            !std::filesystem::is_regular_file(station.clockSyncsPath, error)) {
          return Problem(syncs.value()->place, "clock_syncs of station " + station.name + ": " +
                                                   station.clockSyncsPath + " is not a file");
        }
        inputs_.push_back(station.clockSyncsPath);
        // One clock file for two recorders is most likely a slip of the copy and paste.
        if (const auto identity = IdentifyFile(station.clockSyncsPath)) {
          const auto [first, added] =
              clockFiles_.emplace(std::make_pair(identity->device, identity->inode),
                                  Placed<std::string>{station.name, syncs.value()->place});
          if (!added) {
            // A shared clock file is only a warning, kept in survey_.warnings; the reading goes
            // on.
            survey_.warnings.push_back(
                Problem(syncs.value()->place,
                        "warning: clock_syncs of station " + station.name + " (" +
                            syncs.value()->value + ") is the clock file of station " +
                            first->second.value + " too (line " +
                            std::to_string(first->second.place.begin.line) + ")")
                    .message());
          }
        }
      }
      for (const std::string& file : station.recorderFiles) {
        // A recorder file belongs to one station, whatever the globs or links that reach it.
        if (const auto identity = IdentifyFile(file)) {
          const auto [first, added] =
              recorderFiles_.emplace(std::make_pair(identity->device, identity->inode),
                                     Placed<std::string>{station.name, pattern.place});
          // Several stations' miniSEED may share a file: each reads its own records of it.
          if (!added && !station.miniseed) {
            return Problem(pattern.place, "recorder file " + file + " is selected by station " +
                                              station.name + " and by station " +
                                              first->second.value + " (line " +
                                              std::to_string(first->second.place.begin.line) + ")");
          }
        }
        // Each file's parent folder is kept; CheckFolders later keeps the output and job folders
        // out of these folders.
        recorderFolders_.insert(std::filesystem::path(file).parent_path().string());
        inputs_.push_back(file);
      }
      if (station.miniseed && !station.miniseed->sdsRoot.empty()) {
        // The archive is the station's data folder: no output may go inside it.
        recorderFolders_.insert(station.miniseed->sdsRoot);
      }
      // Geometry is read last, so data errors of a station are reported before its drop or
      // static_s.
      if (Status geometry = ReadStationGeometry(*table, named, station); !geometry.ok()) {
        return geometry;
      }
      // Stations are kept in file order; a line without a stations list takes them in this order.
      survey_.stations.push_back(std::move(station));
    }
    return Status::Ok();
  }

  // The shot table of `station` on a line: the pattern with its station placeholders filled.
  static std::string FillStation(std::string pattern, const std::string& station) {
    // The next search starts after the inserted name, so a station name that holds "{station}" is
    // not filled again. Example: "shots/{station}.txt" with OBS07 gives "shots/OBS07.txt".
    for (auto at = pattern.find(kStationPlaceholder); at != std::string::npos;
         at = pattern.find(kStationPlaceholder, at + station.size())) {
      pattern.replace(at, kStationPlaceholder.size(), station);
    }
    return pattern;
  }

  Status ReadLineStations(const toml::table& table, const std::string& where,
                          std::vector<std::string>& names) const {
    const toml::node* node = table.get("stations");
    // With no stations key the line takes every station of the survey, in file order.
    if (node == nullptr) {
      for (const SurveyStation& station : survey_.stations) {
        names.push_back(station.name);
      }
      return Status::Ok();
    }
    const toml::array* array = node->as_array();
    if (array == nullptr) {
      return WrongType(*node, "stations", where, "an array of station names");
    }
    if (array->empty()) {
      return Problem(node->source(), "stations in " + where + " is empty");
    }
    std::set<std::string> listed;
    for (const toml::node& element : *array) {
      if (!element.is_string()) {
        return WrongType(element, "stations", where, "an array of station names");
      }
      const std::string& name = element.as_string()->get();
      bool known = false;
      // A linear search over the stations read before, as ReadLines runs after ReadStations.
      for (const SurveyStation& station : survey_.stations) {
        known = known || station.name == name;
      }
      if (!known) {
        return Problem(element.source(),
                       "station " + name + " of " + where + " is no [[station]] of the survey");
      }
      // std::set::insert returns false as second for a name already listed.
      if (!listed.insert(name).second) {
        return Problem(element.source(), "station " + name + " is listed twice in " + where);
      }
      names.push_back(name);
    }
    return Status::Ok();
  }

  Status ReadLines(const toml::table& root) {
    auto tables = TableArray(root, "line");
    if (!tables.ok()) {
      return tables.status();
    }
    std::map<std::string, toml::source_region> seen;
    // Each line is checked and then split into one job per station.
    for (const toml::table* table : tables.value()) {
      if (Status keys =
              CheckKeys(*table, "[[line]]", {"name", "shot_table", "stations", "profile"});
          !keys.ok()) {
        return keys;
      }
      auto name = RequiredString(*table, "name", "[[line]]");
      if (!name.ok()) {
        return name.status();
      }
      if (Status plain = CheckName(name.value(), "line", seen); !plain.ok()) {
        return plain;
      }
      SurveyLine line;
      line.name = name.value().value;
      const std::string where = "[[line]] " + line.name;
      auto pattern = RequiredString(*table, "shot_table", where);
      if (!pattern.ok()) {
        return pattern.status();
      }
      const std::string& shotTable = pattern.value().value;
      // Filling with an empty name removes each {station}; a brace left after that means another
      // placeholder or a stray brace. Example: "{line}_{station}.txt" leaves "{line}_.txt" and is
      // refused.
      if (const auto open = shotTable.find('{');
          open != std::string::npos &&
          FillStation(shotTable, "").find_first_of("{}") != std::string::npos) {
        return Problem(pattern.value().place, "shot_table \"" + shotTable + "\" of " + where +
                                                  " holds a placeholder other than {station}");
      }
      if (Status listed = ReadLineStations(*table, where, line.stations); !listed.ok()) {
        return listed;
      }
      if (Status profile = ReadProfile(*table, where, line.profile); !profile.ok()) {
        return profile;
      }
      for (const std::string& station : line.stations) {
        // The longest file of a job is "<line>_<station>" plus "ch1.picks.csv". Example: a
        // 100-byte line and a 150-byte station give 100 + 1 + 150 + 13 = 264 > 255 and are
        // refused.
        if (line.name.size() + 1 + station.size() + kFileSuffix > kLongestName) {
          return Problem(name.value().place,
                         "line " + Shortened(line.name) + " and station " + Shortened(station) +
                             " make file names longer than the file system takes (" +
                             std::to_string(kLongestName) +
                             " bytes): " + Shortened(line.name + "_" + station) + "ch1.picks.csv");
        }
        SurveyJob job;
        job.line = line.name;
        job.station = station;
        // Each station's shot table is its own file, filled from the pattern and taken from the
        // survey folder.
        job.shotTablePath = PathFrom(folder_, FillStation(shotTable, station));
        // A missing shot table stops the whole reading; the message names the station and the
        // filled path.
        if (std::error_code error; !std::filesystem::is_regular_file(job.shotTablePath, error)) {
          return Problem(pattern.value().place, "no shot table for station " + station +
                                                    " on line " + line.name + ": " +
                                                    job.shotTablePath + " is not a file");
        }
        // The shot table becomes an input, so CheckFolders keeps it out of every job folder.
        inputs_.push_back(job.shotTablePath);
        survey_.jobs.push_back(std::move(job));
      }
      // The line is added after all its jobs, so survey_.jobs holds jobs grouped by line in file
      // order.
      survey_.lines.push_back(std::move(line));
    }
    return Status::Ok();
  }

  // `drop = { y_km = ..., x_km = ..., depth_m = ... }` and `static_s` of a station.
  Status ReadStationGeometry(const toml::table& table, const std::string& where,
                             SurveyStation& station) const {
    auto shift = OptionalNumber(table, "static_s", where);
    if (!shift.ok()) {
      return shift.status();
    }
    if (shift.value()) {
      // The limit holds for both signs: -60 and 60 pass, 60.5 fails.
      if (std::fabs(shift.value()->value) > 60.0) {
        return Problem(shift.value()->place, "static_s of " + where + " is beyond 60 s");
      }
      station.staticS = shift.value()->value;
    }
    const toml::node* node = table.get("drop");
    if (node == nullptr) {
      return Status::Ok();
    }
    const toml::table* drop = node->as_table();
    if (drop == nullptr) {
      return WrongType(*node, "drop", where, "a table { y_km = ..., x_km = ..., depth_m = ... }");
    }
    const std::string dropWhere = "drop of " + where;
    if (Status keys = CheckKeys(*drop, dropWhere, {"y_km", "x_km", "depth_m"}); !keys.ok()) {
      return keys;
    }
    StationPosition position;
    position.source = PositionSource::kDrop;
    // The three keys are read in this order into the position's fields, so the first one missing
    // is reported.
    for (const auto& [key, value] :
         {std::pair{"y_km", &position.place.yKm}, std::pair{"x_km", &position.place.xKm},
          std::pair{"depth_m", &position.depthM}}) {
      auto number = RequiredNumber(*drop, key, dropWhere);
      if (!number.ok()) {
        return number.status();
      }
      *value = number.value().value;
    }
    // y_km and x_km may be any finite number; only the depth has a range, 0 to 11000 m with both
    // ends included.
    if (!(position.depthM >= 0.0 && position.depthM <= 11000.0)) {
      return Problem(drop->get("depth_m")->source(),
                     "depth_m in " + dropWhere + " is not from 0 to 11000 m");
    }
    // station.drop is set only when all three numbers passed; without a drop table it keeps its
    // default.
    station.drop = position;
    return Status::Ok();
  }

  // `profile = [[y1, x1], [y2, x2]]` of a line.
  Status ReadProfile(const toml::table& table, const std::string& where,
                     std::optional<Profile>& profile) const {
    const toml::node* node = table.get("profile");
    if (node == nullptr) {
      return Status::Ok();
    }
    const std::string expected = "two points [[y1, x1], [y2, x2]] in km";
    const toml::array* array = node->as_array();
    // The same message is used for each way the shape can be wrong, so the expected form is always
    // shown.
    if (array == nullptr || array->size() != 2) {
      return WrongType(*node, "profile", where, expected);
    }
    MapPoint points[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const toml::array* point = array->get(i)->as_array();
      if (point == nullptr || point->size() != 2) {
        return WrongType(*array->get(i), "profile", where, expected);
      }
      double values[2] = {0.0, 0.0};
      for (std::size_t k = 0; k < 2; ++k) {
        const toml::node& element = *point->get(k);
        // Integers are taken as doubles. A float must be finite here too, as OptionalNumber's
        // check does not apply to array elements.
        if (element.is_integer()) {
          values[k] = static_cast<double>(element.as_integer()->get());
        } else if (element.is_floating_point() &&
                   std::isfinite(element.as_floating_point()->get())) {
          values[k] = element.as_floating_point()->get();
        } else {
          return WrongType(element, "profile", where, expected);
        }
      }
      points[i] = {values[0], values[1]};
    }
    // Profile::FromPoints may still refuse two points that pass these checks; its message is
    // passed on with the line's place.
    auto made = Profile::FromPoints(points[0], points[1]);
    if (!made.ok()) {
      return Problem(node->source(), "profile of " + where + ": " + made.message());
    }
    profile = made.value();
    return Status::Ok();
  }

  static std::optional<PhaseKind> PhaseKindNamed(const std::string& name) {
    // Only these three names are known; any other kind is refused by the caller.
    if (name == "water") {
      return PhaseKind::kWater;
    }
    if (name == "refraction") {
      return PhaseKind::kRefraction;
    }
    if (name == "reflection") {
      return PhaseKind::kReflection;
    }
    return std::nullopt;
  }

  // The [[phase]] tables, over the presets.
  Status ReadPhases(const toml::table& root) {
    // [[phase]] is optional: without it the phases already in survey_ stay as they are.
    if (root.get("phase") == nullptr) {
      return Status::Ok();
    }
    auto tables = TableArray(root, "phase");
    if (!tables.ok()) {
      return tables.status();
    }
    std::map<std::string, toml::source_region> seen;
    for (const toml::table* table : tables.value()) {
      std::string where = "[[phase]]";
      if (Status keys =
              CheckKeys(*table, where, {"name", "code", "uncertainty_s", "colour", "kind"});
          !keys.ok()) {
        return keys;
      }
      auto name = RequiredString(*table, "name", where);
      if (!name.ok()) {
        return name.status();
      }
      const std::string& phaseName = name.value().value;
      // A phase name may hold no comma, '=' or space, nor be empty.
      if (phaseName.empty() || phaseName.find_first_of(",= \t") != std::string::npos) {
        return Problem(name.value().place, "phase name \"" + phaseName +
                                               "\" is empty or holds a comma, '=' or a space");
      }
      // A name given twice in [[phase]] is an error, even if a preset has that name.
      if (const auto [first, added] = seen.emplace(phaseName, name.value().place); !added) {
        return Problem(name.value().place, "a second [[phase]] named " + phaseName +
                                               " (the first is on line " +
                                               std::to_string(first->second.begin.line) + ")");
      }
      where += " " + phaseName;
      auto preset = std::find_if(survey_.phases.begin(), survey_.phases.end(),
                                 [&](const Phase& p) { return p.name == phaseName; });
      // A table whose name matches a phase already in survey_ starts from that phase and changes
      // only the keys it gives. A new phase starts with code 0 and colour #9467bd, and must give
      // its code.
      Phase phase = preset != survey_.phases.end() ? *preset : Phase{phaseName, 0, "#9467bd"};
      const toml::node* code = table->get("code");
      if (code == nullptr && preset == survey_.phases.end()) {
        return Problem(table->source(), where + " has no code");
      }
      if (code != nullptr) {
        if (!code->is_integer()) {
          return WrongType(*code, "code", where, "an integer");
        }
        const std::int64_t value = code->as_integer()->get();
        // Codes run from 1 to 2147483647, the largest 32-bit signed integer, so the cast below
        // keeps the value.
        if (value < 1 || value > 2147483647) {
          return Problem(code->source(), "code " + std::to_string(value) + " of " + where +
                                             " is not from 1 to 2147483647");
        }
        phase.code = static_cast<int>(value);
      }
      auto uncertainty = OptionalNumber(*table, "uncertainty_s", where);
      if (!uncertainty.ok()) {
        return uncertainty.status();
      }
      if (uncertainty.value()) {
        // Written as !(a && b), so the range is above 0 and at most 10: 0 fails, 10 passes.
        if (!(uncertainty.value()->value > 0.0 && uncertainty.value()->value <= 10.0)) {
          return Problem(uncertainty.value()->place,
                         "uncertainty_s of " + where + " is not above 0 and at most 10 s");
        }
        phase.uncertainty = uncertainty.value()->value;
      }
      auto colour = OptionalString(*table, "colour", where);
      if (!colour.ok()) {
        return colour.status();
      }
      if (colour.value()) {
        const std::string& text = colour.value()->value;
        // Exactly '#' and six hex digits of either case: "#1F77b4" passes, "#fff" fails.
        if (text.size() != 7 || text[0] != '#' ||
            text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
          return Problem(colour.value()->place,
                         "colour \"" + text + "\" of " + where + " is not #rrggbb");
        }
        phase.colour = text;
      }
      auto kind = OptionalString(*table, "kind", where);
      if (!kind.ok()) {
        return kind.status();
      }
      if (kind.value()) {
        const auto named = PhaseKindNamed(kind.value()->value);
        if (!named) {
          return Problem(kind.value()->place, "kind \"" + kind.value()->value + "\" of " + where +
                                                  " is not water, refraction or reflection");
        }
        phase.kind = *named;
      }
      // A preset is changed where it stands, so the order of phases stays; new phases go at the
      // end.
      if (preset != survey_.phases.end()) {
        *preset = phase;
      } else {
        survey_.phases.push_back(phase);
      }
    }
    // Codes name phases in tx.in: two phases with one code could not be told apart.
    for (std::size_t i = 0; i < survey_.phases.size(); ++i) {
      for (std::size_t k = i + 1; k < survey_.phases.size(); ++k) {
        if (survey_.phases[i].code == survey_.phases[k].code) {
          return Problem(root.get("phase")->source(),
                         "phases " + survey_.phases[i].name + " and " + survey_.phases[k].name +
                             " have the same code " + std::to_string(survey_.phases[i].code));
        }
      }
    }
    return Status::Ok();
  }

  // The output must keep clear of the recorder folders, and no folder a job writes, clears or
  // exchanges may hold an input or lie in a recorder folder, wherever its links lead: each is
  // compared as the real path of its nearest existing parent. Folders are compared once each,
  // as a survey has many recorder files in few folders.
  Status CheckFolders() const {
    // The output folder is compared in its resolved form, so a link to a recorder folder counts as
    // inside it.
    const std::string output = ResolvedPath(survey_.outputFolder);
    std::map<std::string, std::string> inputFolders;  // folder -> an input in it
    // The survey file itself counts as an input, so no job folder may hold it either.
    std::vector<std::string> inputs = inputs_;
    inputs.push_back(AbsolutePath(path_));
    for (const std::string& input : inputs) {
      const std::string folder = std::filesystem::path(input).parent_path().string();
      // Only the first input of each folder is kept, for the message; many recorder files of one
      // folder are resolved once.
      if (inputFolders.count(folder) == 0) {
        inputFolders.emplace(folder, input);
      }
    }
    std::map<std::string, std::string> resolved;  // real folder -> an input in it
    for (const auto& [folder, input] : inputFolders) {
      resolved.emplace(ResolvedPath(folder), input);
    }
    std::set<std::string> recorderFolders;
    for (const std::string& folder : recorderFolders_) {
      recorderFolders.insert(ResolvedPath(folder));
    }
    for (const std::string& recorderFolder : recorderFolders) {
      // PathIsWithin(a, b) is read as "a lies within b": here, the output within a recorder
      // folder.
      if (PathIsWithin(output, recorderFolder)) {
        return Problem(outputPlace_, "output folder " + survey_.outputFolder +
                                         " is inside the recorder folder " + recorderFolder);
      }
    }
    for (const SurveyJob& job : survey_.jobs) {
      const std::string line = survey_.outputFolder + "/" + job.line;
      const std::string spelled = line + "/" + job.station;
      // Each job has four places: its folder, the .partial and .stopped folders beside it, and the
      // lock file in the line folder.
      for (const std::string& place : {spelled, spelled + ".partial", spelled + ".stopped",
                                       line + "/." + job.station + ".lock"}) {
        // A link at one of these places is refused before anything else, even if it leads
        // somewhere harmless.
        if (std::error_code error; std::filesystem::is_symlink(place, error)) {
          // A link where the run makes a folder or its lock file could lead anywhere.
          return Problem(outputPlace_, "the folder of job " + job.id() + " has a link at " + place +
                                           "; a run writes only into places of its own");
        }
        const std::string real = ResolvedPath(place);
        // The message shows where the place leads only when that differs from the place as
        // written.
        const std::string shown = real == place ? place : place + ", which leads to " + real;
        for (const std::string& recorderFolder : recorderFolders) {
          if (PathIsWithin(real, recorderFolder)) {
            return Problem(outputPlace_, "the folder of job " + job.id() + " (" + shown +
                                             ") is inside the recorder folder " + recorderFolder);
          }
        }
        for (const auto& [folder, input] : resolved) {
          // Turned round from above: here the input's folder within the job's place, which the run
          // would write into or clear.
          if (PathIsWithin(folder, real)) {
            return Problem(outputPlace_, "the folder of job " + job.id() + " (" + shown +
                                             ") would hold the input " + input);
          }
        }
      }
    }
    return Status::Ok();
  }

  // The survey file's path as given, used at the start of every message.
  std::string path_;
  // The absolute folder of the survey file; relative paths of the file are taken from it.
  std::string folder_;
  Survey survey_;
  // Where output stands in [survey]; every folder problem found at the end is placed there.
  toml::source_region outputPlace_;
  // Each recorder file's parent folder and each SDS archive root, unresolved; CheckFolders
  // resolves them.
  std::set<std::string> recorderFolders_;
  // Every file the survey reads: clock files, recorder and miniSEED files, and shot tables.
  // CheckFolders adds the survey file itself.
  std::vector<std::string> inputs_;
  // By file identity (device, inode): the station that selected the file, and where.
  std::map<std::pair<std::uint64_t, std::uint64_t>, Placed<std::string>> recorderFiles_;
  // Like recorderFiles_, but for clock_syncs files; a second station's use of one only adds a
  // warning.
  std::map<std::pair<std::uint64_t, std::uint64_t>, Placed<std::string>> clockFiles_;
};

}  // namespace

// A linear search by name; the names asked for are taken from the survey's own stations.
const SurveyStation& Survey::station(const std::string& name) const {
  for (const SurveyStation& candidate : stations) {
    if (candidate.name == name) {
      return candidate;
    }
  }
  return stations.front();  // names come from the survey itself, checked on reading
}

// A linear search over the lines, in the same way as station().
const SurveyLine& Survey::line(const std::string& name) const {
  for (const SurveyLine& candidate : lines) {
    if (candidate.name == name) {
      return candidate;
    }
  }
  return lines.front();  // names come from the survey itself, checked on reading
}

// A name is tried first, then the text as a code, so a phase named "3" is found before the phase
// with code 3.
const Phase* Survey::phase(const std::string& nameOrCode) const {
  for (const Phase& candidate : phases) {
    if (candidate.name == nameOrCode) {
      return &candidate;
    }
  }
  int code = 0;
  // std::from_chars takes an optional '-' and decimal digits, with no spaces and no '+'. Example:
  // "3" gives 3; "3a" stops at 'a' and gives nullptr.
  const auto [end, error] =
      std::from_chars(nameOrCode.data(), nameOrCode.data() + nameOrCode.size(), code);
  // The whole text must be the number; empty text or a number too large for int also gives
  // nullptr.
  if (nameOrCode.empty() || error != std::errc() || end != nameOrCode.data() + nameOrCode.size()) {
    return nullptr;
  }
  for (const Phase& candidate : phases) {
    if (candidate.code == code) {
      return &candidate;
    }
  }
  return nullptr;
}

// A new reader for each call, so no state is carried from one file to the next.
Result<Survey> ReadSurveyFile(const std::string& path) {
  return SurveyFileReader(path).Read();
}

}  // namespace obscut
