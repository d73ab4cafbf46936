#include "batch/batch_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include "run/settings_fields.h"

namespace obscut {
namespace {

// A limit of seconds above 0, or nothing.
std::optional<double> ParseOffsetLimit(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value <= 0.0) {
    return std::nullopt;
  }
  return value;
}

BatchArguments UsageError(std::string problem) {
  BatchArguments result;
  result.action = BatchArguments::Action::kUsageError;
  result.problem = std::move(problem);
  return result;
}

const char* OptionName(NumberField field) {
  switch (field) {
    case NumberField::kMaxTime:
      return "--max-time";
    case NumberField::kMinTime:
      return "--min-time";
    case NumberField::kOutputChannel:
      break;
  }
  return "--channel";
}

}  // namespace

BatchArguments ParseBatchArguments(std::span<const std::string_view> arguments) {
  BatchArguments result;
  std::optional<std::string> shot_table;
  std::optional<std::string> output;
  NumberFieldTexts numbers{"60", "0", "0"};
  std::string dialect = "native";
  std::optional<std::string> placement;
  bool options_ended = false;
  bool clock_syncs_given = false;
  std::optional<std::string> max_clock_offset;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      result.request.recorderFiles.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      result.action = BatchArguments::Action::kHelp;
      return result;
    }
    if (argument == "--version") {
      result.action = BatchArguments::Action::kVersion;
      return result;
    }
    if (argument == "--show-log") {
      result.request.showLog = true;
      continue;
    }
    if (argument == "--check") {
      result.request.checkOnly = true;
      continue;
    }

    const auto equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    std::string* target = nullptr;
    if (name == "--shot-table") {
      target = &shot_table.emplace();
    } else if (name == "--output") {
      target = &output.emplace();
    } else if (name == "--min-time") {
      target = &numbers.minTime;
    } else if (name == "--max-time") {
      target = &numbers.maxTime;
    } else if (name == "--channel") {
      target = &numbers.outputChannel;
    } else if (name == "--segy-format") {
      target = &dialect;
    } else if (name == "--clock-syncs") {
      target = &result.request.clockSyncsPath;
    } else if (name == "--placement") {
      target = &placement.emplace();
    } else if (name == "--max-clock-offset") {
      target = &max_clock_offset.emplace();
    } else {
      return UsageError("unknown option " + std::string(name));
    }
    clock_syncs_given = clock_syncs_given || name == "--clock-syncs";
    if (equals != std::string_view::npos) {
      *target = std::string(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      *target = std::string(arguments[++i]);
    } else {
      return UsageError("option " + std::string(name) + " needs a value");
    }
  }

  if (!shot_table) {
    return UsageError("--shot-table is required");
  }
  if (!output) {
    return UsageError("--output is required");
  }
  const std::optional<SegyDialect> chosen = DialectNamed(dialect);
  if (!chosen) {
    return UsageError("--segy-format: '" + dialect + "' is not one of native, standard");
  }
  result.request.dialect = *chosen;
  if (result.request.clockSyncsPath.empty() && clock_syncs_given) {
    return UsageError("--clock-syncs needs a file name");
  }
  if (placement) {
    const std::optional<Placement> named = PlacementNamed(*placement);
    if (!named) {
      return UsageError("--placement: '" + *placement + "' is not one of exact, native");
    }
    if (*named == Placement::kNative && clock_syncs_given) {
      return UsageError(
          "--placement native cannot be used with --clock-syncs: a clock correction places "
          "every window exactly");
    }
    result.request.placement = *named;
  }
  if (max_clock_offset) {
    const std::optional<double> seconds = ParseOffsetLimit(*max_clock_offset);
    if (!seconds) {
      return UsageError("--max-clock-offset: '" + *max_clock_offset +
                        "' is not a number of seconds above 0");
    }
    result.request.maxClockOffsetSeconds = *seconds;
  }
  const auto checked = CheckNumberFields(numbers);
  if (const auto* rejection = std::get_if<NumberFieldRejection>(&checked)) {
    return UsageError(std::string(OptionName(rejection->field)) + ": " + rejection->message);
  }
  const auto& values = std::get<NumberFieldValues>(checked);
  RunSettings& settings = result.request.settings;
  settings.shotTablePath = std::move(*shot_table);
  settings.outputPath = std::move(*output);
  settings.maxTime = values.maxTime;
  settings.minTime = values.minTime;
  settings.outputChannel = values.outputChannel;
  return result;
}

std::string BatchUsage(std::string_view program) {
  std::string p(program);
  return "Usage: " + p +
         " --shot-table FILE --output PATH [OPTION]... RECORDER_FILE...\n"
         "Cut the window after every shot of a shot table out of the continuous recording of\n"
         "an ocean-bottom seismometer and write it as one trace into SEG-Y files.\n"
         "\n"
         "  --shot-table FILE  the shot table: seven header lines, then one line per shot\n"
         "  --output PATH      base name of the SEG-Y files; \".sgy\" is added where missing,\n"
         "                     the files are named PATH without \".sgy\" + \"ch1.sgy\" to "
         "\"ch4.sgy\",\n"
         "                     and the log .tempOutAsciiInfo.txt goes into PATH's folder\n"
         "  --min-time S       window start in seconds after the shot (default 0)\n"
         "  --max-time S       window end in seconds after the shot (default 60)\n"
         "  --channel N        recorder channel 1 to 4, or 0 for all four (default 0)\n"
         "  --segy-format F    native (default): little-endian, ASCII text header, the\n"
         "                     recorder's unsigned counts, as earlier versions wrote;\n"
         "                     standard: SEG-Y revision 1 that readers open without\n"
         "                     options (big-endian, EBCDIC text header, count - 32768,\n"
         "                     no data as 0); at most 32767 samples per trace\n"
         "  --clock-syncs FILE correct the recorder's clock drift: FILE names the column\n"
         "                     order (\"reference instrument\" or \"instrument reference\"),\n"
         "                     then holds one synchronisation per line, two UTC times such\n"
         "                     as 2023-07-14T06:00:00.000Z; a shot at reference time t is\n"
         "                     cut at instrument time t + offset(t), the offset interpolated\n"
         "                     linearly between synchronisations (constant for one)\n"
         "  --placement P      native (default): windows placed as earlier versions did,\n"
         "                     byte for byte (the shot's offset from a file's start in\n"
         "                     single precision, a gap's fill counted from the shot time,\n"
         "                     at most one next file); exact: every sample at its own time\n"
         "                     (touching files join without fill, overlaps are not taken\n"
         "                     twice, through any number of files); --clock-syncs always\n"
         "                     places exactly\n"
         "  --max-clock-offset S  refuse a synchronisation whose offset is more than S\n"
         "                     seconds either way (default 86400, a day: more is a wrong\n"
         "                     year, day or time zone, not a drifting clock)\n"
         "  --show-log         open the processing log in the text viewer at the end\n"
         "  --check            write nothing: report what the run would find and do\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
         "  --                 end of options; every later argument is a recorder file\n"
         "\n"
         "Recorder files are processed in the order of the number in their names\n"
         "(OBS01234.001 is number 1234), whatever order they are given in.\n"
         "\n"
         "Exit status: 0 when the shot table was converted to its end, 1 when the run\n"
         "stopped (the reason is on standard error), 2 for a wrong command line.\n"
         "With --check: 0 when the run would finish, 1 when it would stop.\n";
}

}  // namespace obscut
