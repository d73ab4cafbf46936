/*
 * Parses the obscut-synth command line into SynthOptions and builds its help text. A table of rows
 * gives each valued option its label, help and default, and SetterFor gives the check that stores
 * its value. DeclareOptions registers both with the command parser, along with the --cross-line
 * flag and a final check of the gaps against the file length. ParseSynthArguments runs this on
 * real options, and SynthUsage runs it on a throwaway set only to produce the help.
 */
#include "synth/synth_options.h"

#include <functional>

#include "base/option_number.h"
#include "base/string_printf.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"

namespace obscut {
namespace {

// The converter takes at most 999 recorder files; shot numbers are 16-bit in the SEG-Y files.
constexpr int kMaxFiles = 999;
// Bounds --shots here; SurveyPlan applies the same bound again when it derives the count itself.
constexpr int kMaxShots = 32767;
constexpr std::size_t kMaxStationLength = 40;

// Splits at each comma and parses every piece as an int, so "10,-5" gives {10, -5}; any piece that
// ParseOptionNumber refuses fails the whole list, and the stored gaps are replaced only when every
// piece parses.
std::optional<std::vector<int>> ParseGapList(std::string_view text) {
  std::vector<int> gaps;
  for (;;) {
    const auto comma = text.find(',');
    const auto gap = ParseOptionNumber<int>(text.substr(0, comma));
    if (!gap) {
      return std::nullopt;
    }
    gaps.push_back(*gap);
    if (comma == std::string_view::npos) {
      return gaps;
    }
    // Dropping everything through the comma leaves the rest for the next pass; a text without a
    // comma ends the loop at the return above.
    text.remove_prefix(comma + 1);
  }
}

bool IsPrintableName(std::string_view text) {
  if (text.empty() || text.size() > kMaxStationLength) {
    return false;
  }
  for (char c : text) {
    // Accepts only characters from '!' to '~', so blanks, control characters and any byte with the
    // high bit set are refused, whether char is signed or not.
    if (c < 0x21 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

// Checks one option's text and stores it; what the option needs when the text does not fit.
using OptionSetter = std::function<std::optional<std::string>(std::string_view, SynthOptions&)>;

// Makes a setter for one numeric member: the text must parse by cli::NumberIn within low and high,
// and on failure the returned text says what the option needs, which the caller prefixes with the
// option's name.
template <typename Number>
OptionSetter NumberSetter(Number low, Number high, Number SynthOptions::*field, const char* what) {
  return [=](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
    const std::optional<Number> value = cli::NumberIn(text, low, high);
    if (!value) {
      return what;
    }
    options.*field = *value;
    return std::nullopt;
  };
}

// Maps an option name to its setter, or to nothing for an unknown name; every row in
// DeclareOptions needs a matching entry here, since the result is dereferenced there.
std::optional<OptionSetter> SetterFor(std::string_view name) {
  if (name == "--out") {
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      if (text.empty()) {
        return "a folder";
      }
      options.outDir = std::string(text);
      return std::nullopt;
    };
  }
  if (name == "--files") {
    return NumberSetter(1, kMaxFiles, &SynthOptions::files, "a whole number from 1 to 999");
  }
  if (name == "--file-seconds") {
    // The upper bound is a leap year's seconds; SurveyPlan still refuses any survey that leaves
    // its year.
    return NumberSetter(1, 366 * 86400, &SynthOptions::fileSeconds, "a whole number of seconds");
  }
  if (name == "--gap") {
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      auto gaps = ParseGapList(text);
      if (!gaps) {
        return "whole seconds, or a comma-separated list of them";
      }
      options.gapSeconds = std::move(*gaps);
      return std::nullopt;
    };
  }
  if (name == "--sample-rate") {
    return NumberSetter(1.0f, 10000.0f, &SynthOptions::sampleRate,
                        "samples per second from 1 to 10000");
  }
  if (name == "--shot-interval") {
    return NumberSetter(0.001, 86400.0, &SynthOptions::shotIntervalSeconds,
                        "seconds from 0.001 to 86400");
  }
  if (name == "--shots") {
    // Written as a lambda rather than NumberSetter because shots is optional: storing a value
    // marks the count as given instead of derived from the recording's length.
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      const auto shots = cli::NumberIn(text, 1, kMaxShots);
      if (!shots) {
        return "a whole number from 1 to 32767";
      }
      options.shots = *shots;
      return std::nullopt;
    };
  }
  if (name == "--seed") {
    // Every uint64 value is accepted, so the setter refuses only text that is not a number in
    // range.
    return NumberSetter<std::uint64_t>(0, UINT64_MAX, &SynthOptions::seed, "a whole number");
  }
  if (name == "--station") {
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      if (!IsPrintableName(text)) {
        return "1 to 40 printable characters without blanks";
      }
      options.station = std::string(text);
      return std::nullopt;
    };
  }
  if (name == "--start") {
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      // ParseClockText also fixes the survey's two-digit year, within which every later time is
      // counted.
      const auto start = ParseClockText(text);
      if (!start) {
        return "a time written as \"DD Mon YY HH:MM:SS\", for example \"05 Jul 96 "
               "23:45:00\"";
      }
      options.start = *start;
      return std::nullopt;
    };
  }
  if (name == "--clock-offset") {
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      const auto offset = cli::NumberIn(text, -3600.0, 3600.0);
      if (!offset) {
        return "seconds from -3600 to 3600";
      }
      options.clockOffsetSeconds = *offset;
      // Giving either clock option, even with a value of 0, sets clockSyncs, which asks for the
      // synchronisation file described in the help.
      options.clockSyncs = true;
      return std::nullopt;
    };
  }
  if (name == "--clock-drift-ppm") {
    // The converter takes drifts of up to 1000 ppm as a clock's.
    return [](std::string_view text, SynthOptions& options) -> std::optional<std::string> {
      const auto drift = cli::NumberIn(text, -1000.0, 1000.0);
      if (!drift) {
        return "parts per million from -1000 to 1000";
      }
      options.clockDriftPpm = *drift;
      options.clockSyncs = true;
      return std::nullopt;
    };
  }
  if (name == "--max-range") {
    return NumberSetter(0.001, 1000.0, &SynthOptions::maxRangeKm, "kilometres from 0.001 to 1000");
  }
  if (name == "--instrument-offset") {
    // An offset of 0, the lower bound, keeps the instrument at the station position, since
    // SurveyPlan places it only for offsets above 0.
    return NumberSetter(0.0, 10000.0, &SynthOptions::instrumentOffsetM, "metres from 0 to 10000");
  }
  if (name == "--instrument-azimuth") {
    return NumberSetter(0.0, 360.0, &SynthOptions::instrumentAzimuthDeg,
                        "degrees from 0 to 360, clockwise from the Y axis");
  }
  if (name == "--station-along") {
    return NumberSetter(-1000.0, 1000.0, &SynthOptions::stationAlongKm,
                        "kilometres from -1000 to 1000");
  }
  return std::nullopt;
}

// One option in the help: its name, the value's name, what it does and its default.
struct OptionRow {
  const char* name;
  const char* label;
  const char* help;
  std::string defaultText;
};

// The program name is passed in for the usage line; the about and closing texts are fixed.
cli::HelpTexts SynthHelpTexts(std::string_view program) {
  cli::HelpTexts texts;
  texts.usage = std::string(program) + " --out DIR [OPTION]...";
  texts.about =
      "Write a synthetic ocean-bottom seismometer survey into DIR: recorder files\n"
      "OBS00001.001, OBS00002.001, ... holding four channels (1 hydrophone, 2 to 4\n"
      "geophone components) of noise and the arrivals of every shot, and the shot table\n"
      "shots.txt of a ship steaming along a straight line over the station.\n";
  texts.closing =
      "Exit status: 0 when the survey was written, 1 when a file could not be written,\n"
      "2 for a wrong command line or a survey that does not fit in its year.\n";
  return texts;
}

void DeclareOptions(cli::CommandParser& parser, SynthOptions& options) {
  // Defaults come from a default-constructed SynthOptions, so the help shows the values the
  // options really start with; --out and --shots show no default text.
  const SynthOptions defaults;
  const OptionRow rows[] = {
      {"--out", "DIR", "folder to write into (created when missing; required)", ""},
      {"--files", "K", "number of recorder files, 1 to 999", std::to_string(defaults.files)},
      {"--file-seconds", "D", "length of every file in whole seconds",
       std::to_string(defaults.fileSeconds)},
      {"--gap", "S[,S...]",
       "whole seconds from the end of one file to the start of\n"
       "the next, used in turn; 0 for files that touch, negative\n"
       "for an overlap",
       std::to_string(defaults.gapSeconds.front())},
      {"--sample-rate", "R", "samples per second per channel",
       StringPrintf("%g", static_cast<double>(defaults.sampleRate))},
      {"--shot-interval", "S", "seconds between shots, fractions allowed",
       StringPrintf("%g", defaults.shotIntervalSeconds)},
      {"--shots", "N",
       "number of shots (default: as many as fit, the last shot\n"
       "being at least one shot interval before the recording\nends)",
       ""},
      {"--start", "TIME", "start of the first file, \"DD Mon YY HH:MM:SS\"",
       std::string("\"") + kDefaultStart + "\""},
      {"--max-range", "KM", "the ship's line runs from KM before the station to KM\npast it",
       StringPrintf("%g", defaults.maxRangeKm)},
      {"--station-along", "KM",
       "the station's place along the line, KM from its middle;\n"
       "the shots keep their places and times, so stations with\n"
       "one seed share a line",
       StringPrintf("%g", defaults.stationAlongKm)},
      {"--instrument-offset", "M",
       "the instrument drifted while it sank and lies M metres\n"
       "from the station position (its drop point, which the\n"
       "shot table keeps); the arrivals are recorded from its\n"
       "true place, on the sea floor there",
       StringPrintf("%g", defaults.instrumentOffsetM)},
      {"--instrument-azimuth", "DEG", "the direction of that drift, clockwise from the Y axis",
       StringPrintf("%g", defaults.instrumentAzimuthDeg)},
      {"--station", "NAME", "station name for the file headers", defaults.station},
      {"--clock-offset", "S",
       "the recorder's clock is S seconds ahead of the shot\n"
       "table's time when the recording starts",
       StringPrintf("%g", defaults.clockOffsetSeconds)},
      {"--clock-drift-ppm", "X",
       "and drifts by X parts per million from there, -1000 to\n"
       "1000; with either option the arrivals are recorded at\n"
       "the recorder's time, and clock_syncs.txt holds the\n"
       "synchronisations at the recording's start and end for\n"
       "obscut-batch --clock-syncs",
       StringPrintf("%g", defaults.clockDriftPpm)},
      {"--seed", "N",
       "seed of the noise and the shot time jitter; the same\n"
       "seed and options give the same bytes",
       std::to_string(defaults.seed)},
  };
  CLI::App& app = parser.app();
  for (const OptionRow& row : rows) {
    const std::string name = row.name;
    // The name and setter are copied into the callback, which the parser calls later during Parse;
    // options is captured by reference and must outlive that call.
    const OptionSetter setter = *SetterFor(name);
    CLI::Option* option = parser.AddValue(
        app, row.name, row.label,
        [name, setter, &options](const std::string& text) -> std::optional<std::string> {
          if (std::optional<std::string> problem = setter(text, options)) {
            // Problems come back as text, prefixed with the option's name by cli::Needs, rather
            // than being thrown.
            return cli::Needs(name, *problem);
          }
          return std::nullopt;
        },
        row.help, row.defaultText);
    // Only --out is marked required.
    if (name == "--out") {
      option->required();
    }
  }
  // --cross-line takes no value, so it is declared as a flag outside the table and SetterFor.
  app.add_flag_callback(
      "--cross-line", [&options] { options.crossLine = true; },
      "shoot the second half of the shots along a cross line,\n"
      "at right angles to the first line over the station\n"
      "position; the range is then along the cross line");
  // The gap check runs in the app's final callback, after every option is stored, because it
  // compares --gap with --file-seconds whatever order they came in. Example: with --file-seconds
  // 60, a gap of -59 passes and -60 is refused.
  app.callback([&options] {
    for (int gap : options.gapSeconds) {
      if (gap <= -options.fileSeconds) {
        throw cli::Refusal("--gap: an overlap must be shorter than a file (--file-seconds)");
      }
    }
  });
}

}  // namespace

SynthArguments ParseSynthArguments(std::span<const std::string_view> arguments) {
  SynthArguments result;
  // The default start is set before parsing so that a given --start replaces it; the dereference
  // needs kDefaultStart to parse.
  result.options.start = *ParseClockText(kDefaultStart);
  cli::CommandParser parser("obscut-synth", SynthHelpTexts("obscut-synth"));
  DeclareOptions(parser, result.options);
  const cli::Parsed parsed = parser.Parse(arguments);
  result.action = parsed.action;
  result.problem = parsed.problem;
  return result;
}

std::string SynthUsage(std::string_view program) {
  // A throwaway option set lets DeclareOptions run just to build the help text.
  SynthOptions unused;
  cli::CommandParser parser(std::string(program), SynthHelpTexts(program));
  DeclareOptions(parser, unused);
  return parser.Help();
}

}  // namespace obscut
