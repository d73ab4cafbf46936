/*
 * Parses obscut-section's command line into SectionSettings. Each option has a help row and a
 * setter from SetterFor that checks the text and stores it. The setter returns what the option
 * needs when the text does not fit, and the parser words that as "OPTION needs ...". A callback
 * that runs after the options insists on exactly one file. ParseSectionArguments then fills in the
 * output path beside that file when none was given. SectionUsage declares the same options into
 * settings it throws away, so the help always matches what is parsed.
 */
#include "section/section_options.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/option_number.h"
#include "base/string_printf.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"

namespace obscut {
namespace {

constexpr int kSmallestPicture = 200;
constexpr int kLargestPicture = 20000;

// A finite number: infinities and NaN mean nothing on a picture.
std::optional<double> ParseDecimal(std::string_view text) {
  const auto value = ParseOptionNumber<double>(text);
  // Both a refused number and a finite test that fails give nullopt, so callers treat them alike.
  if (!value || !std::isfinite(*value)) {
    return std::nullopt;
  }
  return value;
}

// "A,B" or, with separator 'x', "AxB".
std::optional<std::pair<std::string_view, std::string_view>> SplitPair(std::string_view text,
                                                                       char separator) {
  // Splits at the first separator only. "3,15,20" gives "3" and "15,20", and the second part is
  // left to the number parser.
  const auto at = text.find(separator);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  // Either side may be empty, as in ",5", and is refused later when it is parsed as a number.
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

std::optional<std::pair<double, double>> ParseDecimalPair(std::string_view text) {
  const auto parts = SplitPair(text, ',');
  if (!parts) {
    return std::nullopt;
  }
  const auto first = ParseDecimal(parts->first);
  const auto second = ParseDecimal(parts->second);
  if (!first || !second) {
    return std::nullopt;
  }
  return std::pair{*first, *second};
}

// Checks one option's value and stores it; what the option needs when the value does not fit.
using OptionSetter = std::function<std::optional<std::string>(std::string_view, SectionSettings&)>;

// Returns nullopt for a name it does not know; DeclareOptions dereferences the result, so every
// name in its table needs a branch here.
std::optional<OptionSetter> SetterFor(std::string_view name) {
  if (name == "--output") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      if (text.empty()) {
        return "a file name";
      }
      s.outputPath = std::string(text);
      return std::nullopt;
    };
  }
  if (name == "--size") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      const auto parts = SplitPair(text, 'x');
      // "1600x1000" splits into 1600 and 1000; text without an 'x' leaves both empty and is
      // refused.
      const auto width = parts ? ParseOptionNumber<int>(parts->first) : std::nullopt;
      const auto height = parts ? ParseOptionNumber<int>(parts->second) : std::nullopt;
      if (!width || !height || *width < kSmallestPicture || *width > kLargestPicture ||
          *height < kSmallestPicture || *height > kLargestPicture) {
        return "WIDTHxHEIGHT in pixels, each from 200 to 20000, for example 1600x1000";
      }
      s.width = *width;
      s.height = *height;
      return std::nullopt;
    };
  }
  if (name == "--reduce") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      const auto velocity = ParseDecimal(text);
      // 0 is allowed and means plain time; negative velocities are refused.
      if (!velocity || *velocity < 0.0) {
        return "a velocity in km/s, or 0 for no reduction";
      }
      s.reduceVelocity = *velocity;
      return std::nullopt;
    };
  }
  if (name == "--time-range") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      const auto range = ParseDecimalPair(text);
      // The negated comparison refuses FROM equal to TO and any NaN.
      if (!range || !(range->first < range->second)) {
        return "FROM,TO in seconds with FROM below TO, for example -1,12";
      }
      s.timeRange = TimeInterval{range->first, range->second};
      return std::nullopt;
    };
  }
  if (name == "--min-time") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      const auto time = ParseDecimal(text);
      if (!time) {
        return "seconds";
      }
      // Any finite time is taken, negative ones too.
      s.minTime = *time;
      return std::nullopt;
    };
  }
  if (name == "--band") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      const auto band = ParseDecimalPair(text);
      // Example: "3,15" is taken, while "0,15" or "15,3" are refused.
      if (!band || !(band->first > 0.0) || !(band->first < band->second)) {
        return "LOW,HIGH in Hz with 0 < LOW < HIGH, for example 3,15";
      }
      s.band = BandLimits{band->first, band->second};
      return std::nullopt;
    };
  }
  if (name == "--gain") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      // Both spellings select the same gain.
      if (text == "normalise" || text == "normalize") {
        s.gain = TraceGain::kNormalise;
        return std::nullopt;
      }
      if (text == "agc") {
        s.gain = TraceGain::kAutomatic;
        return std::nullopt;
      }
      // Example: "agc=2" sets a 2 s window, while plain "agc" keeps the window the settings
      // already hold.
      if (text.starts_with("agc=")) {
        const auto window = ParseDecimal(text.substr(4));
        if (window && *window > 0.0) {
          s.gain = TraceGain::kAutomatic;
          s.agcWindowSeconds = *window;
          return std::nullopt;
        }
      }
      // Also reached by "agc=" with a bad or non-positive number.
      return "normalise, agc or agc=SECONDS (a window longer than 0)";
    };
  }
  if (name == "--style") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      if (text == "wiggle") {
        s.style = DrawStyle::kWiggle;
      } else if (text == "grey" || text == "gray") {
        s.style = DrawStyle::kGrey;
      } else {
        return "wiggle or grey";
      }
      return std::nullopt;
    };
  }
  if (name == "--by") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      if (text == "range") {
        s.placement = TracePlacement::kByRange;
      } else if (text == "order") {
        s.placement = TracePlacement::kByOrder;
      } else {
        return "range or order";
      }
      return std::nullopt;
    };
  }
  if (name == "--clip") {
    return [](std::string_view text, SectionSettings& s) -> std::optional<std::string> {
      const auto clip = ParseDecimal(text);
      // The negated test refuses 0, negative values and NaN.
      if (!clip || !(*clip > 0.0)) {
        return "an amplitude above 0, for example 0.5";
      }
      s.clip = *clip;
      return std::nullopt;
    };
  }
  return std::nullopt;
}

// One option in the help: its names, the value's name, what it does and its default.
struct OptionRow {
  // Names separated by commas, as the parser takes them.
  const char* names;  // the long name first
  const char* label;
  const char* help;
  std::string defaultText;
};

cli::HelpTexts SectionHelpTexts(std::string_view program) {
  cli::HelpTexts texts;
  texts.usage = std::string(program) + " [OPTION]... FILE.sgy";
  texts.about =
      "Draws a record section of one SEG-Y file as a PNG picture: one trace per shot,\n"
      "placed by range, with time reduced by a velocity. The file is obscut's native\n"
      "dialect (little-endian, the recorder's counts) or standard SEG-Y (big-endian;\n"
      "samples as IBM or IEEE floats or 1-, 2- or 4-byte integers).\n";
  texts.endOfOptions = "the SEG-Y file";
  texts.closing =
      "Every trace is debiased first: the samples are the recorder's counts about\n"
      "mid-scale, and zeros, where no data were recorded, are left out of the mean.\n"
      "\n"
      "Exit status: 0 when the picture was written, 1 when the file could not be read\n"
      "or the picture not written, 2 for a wrong command line.\n";
  return texts;
}

// obscut-section's options, reading into `settings`, and its SEG-Y file.
void DeclareOptions(cli::CommandParser& parser, SectionSettings& settings) {
  // A default-built SectionSettings, so that the size and reduction shown in the help are the real
  // defaults.
  const SectionSettings defaults;
  const OptionRow rows[] = {
      {"--output,-o", "PNG", "where to write the picture", "FILE.png beside FILE"},
      {"--size", "WxH", "picture size in pixels",
       StringPrintf("%dx%d", defaults.width, defaults.height)},
      {"--reduce", "V",
       "reduction velocity in km/s: time shown is t - |range|/V;\n0 for plain time",
       StringPrintf("%g", defaults.reduceVelocity)},
      {"--time-range", "A,B", "reduced time shown, in seconds",
       "-1,15, or what of it the data cover"},
      {"--min-time", "S",
       "seconds after the shot of each trace's first sample: the\n"
       "--min-time the file was cut with; by default a standard\n"
       "file's delay (bytes 109-110), 0 for a native file",
       ""},
      {"--band", "LOW,HIGH", "zero-phase Butterworth band-pass in Hz", "none"},
      {"--gain", "MODE",
       "normalise: each trace's peak in the time shown is 1;\n"
       "agc[=SECONDS]: automatic gain control over a window of\n"
       "SECONDS, 1 when not given",
       "normalise"},
      {"--style", "STYLE",
       "wiggle: wiggles with filled positive lobes; grey: a grey\nimage, positive dark", "wiggle"},
      {"--by", "PLACE", "range: traces at their signed range in km; order: traces\nin file order",
       "range"},
      {"--clip", "C",
       "amplitude drawn at full swing (one trace spacing) or\n"
       "full black; larger amplitudes are cut there",
       "0.5 of a normalised peak, 2 with agc"},
  };
  CLI::App& app = parser.app();
  for (const OptionRow& row : rows) {
    // The long name is the text before the first comma. Example: "--output,-o" gives "--output",
    // the name SetterFor knows.
    const std::string name = std::string(row.names).substr(0, std::string(row.names).find(','));
    const OptionSetter setter = *SetterFor(name);
    parser.AddValue(
        app, row.names, row.label,
        [name, setter, &settings](const std::string& text) -> std::optional<std::string> {
          if (std::optional<std::string> problem = setter(text, settings)) {
            return cli::Needs(name, *problem);
          }
          return std::nullopt;
        },
        row.help, row.defaultText);
  }
  parser.AddArguments(app);
  // Runs after the options, so a missing or extra file is refused as a whole-command problem.
  app.callback([&parser, &settings] {
    const std::vector<std::string> files = parser.Arguments(parser.app());
    if (files.empty()) {
      throw cli::Refusal("no SEG-Y file given");
    }
    if (files.size() > 1) {
      throw cli::Refusal("one SEG-Y file at a time, not " + std::to_string(files.size()));
    }
    settings.inputPath = files.front();
  });
}

}  // namespace

SectionArguments ParseSectionArguments(std::span<const std::string_view> arguments) {
  SectionArguments result;
  cli::CommandParser parser("obscut-section", SectionHelpTexts("obscut-section"));
  DeclareOptions(parser, result.settings);
  const cli::Parsed parsed = parser.Parse(arguments);
  result.action = parsed.action;
  // This command words every refused value "OPTION needs ...", a missing one too.
  result.problem = parsed.valueMissingFor.empty() ? parsed.problem
                                                  : cli::Needs(parsed.valueMissingFor, "a value");
  // Help, version or a refusal need no output path.
  if (parsed.action != cli::Action::kRun) {
    return result;
  }
  if (result.settings.outputPath.empty()) {
    // Set after parsing, so that an explicit --output is never replaced.
    result.settings.outputPath = DefaultOutputPath(result.settings.inputPath);
  }
  return result;
}

std::string DefaultOutputPath(const std::string& inputPath) {
  // Example: "line1.sgy" gives "line1.png", and "data/x" gives "data/x.png".
  return std::filesystem::path(inputPath).replace_extension(".png").string();
}

std::string SectionUsage(std::string_view program) {
  // Options need somewhere to store their values even when only the help text is wanted.
  SectionSettings unused;
  cli::CommandParser parser(std::string(program), SectionHelpTexts(program));
  DeclareOptions(parser, unused);
  return parser.Help();
}

}  // namespace obscut
