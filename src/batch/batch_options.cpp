/*
 * Declares obscut-batch's options on a cli::CommandParser and turns what they hold into a
 * BatchRequest. Each option's reader only stores its text, into BatchTexts or, for --station and
 * --sds, straight into the request. The app's callback, run once the whole line is read, checks
 * those texts in a fixed order and throws cli::Refusal at the first wrong one, which the parser
 * reports as a usage error. One DeclareOptions serves both ParseBatchArguments and BatchUsage, so
 * the help lists exactly the options the parse reads.
 */
#include "batch/batch_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include "base/string_printf.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "run/miniseed_inputs.h"
#include "run/settings_fields.h"

namespace obscut {
namespace {

// A limit of seconds above 0, or nothing.
std::optional<double> ParseOffsetLimit(std::string_view text) {
  // from_chars ignores the locale and takes no leading spaces or '+', so "1.5" reads the same
  // everywhere.
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refused: "", "2x", "inf", "nan", "0" and "-3"; "0.5" passes.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value <= 0.0) {
    return std::nullopt;
  }
  return value;
}

// The option a number's rejection is reported under; kOutputChannel and any other value give
// "--channel".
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

// The options' texts as given; the run's settings are made of them once all are read, in the
// order the settings dialog checks them.
struct BatchTexts {
  std::string shotTable;
  std::string output;
  // These defaults are checked like typed values and are also shown as the options' defaults in
  // the help.
  NumberFieldTexts numbers{"60", "0", "0"};
  // Checked through DialectNamed like a typed value.
  std::string dialect = "native";
  // An empty optional means the option was not given, which differs from an empty value:
  // "--clock-syncs=" is refused.
  std::optional<std::string> placement;
  std::optional<std::string> clockSyncs;
  std::optional<std::string> maxClockOffset;
  std::optional<std::string> channels;
};

// "HDH,HH1,HH2" as channel codes in that order.
std::vector<std::string> ChannelCodes(const std::string& text) {
  std::vector<std::string> codes;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    // A length of npos takes the rest: for "HDH,HH1" the first code is substr(0, 3) = "HDH", from
    // becomes 4, and no comma is left, so "HH1" is the rest.
    const std::string code = text.substr(from, comma == std::string::npos ? comma : comma - from);
    // An empty code ("HDH,,HH1", a trailing comma or "" alone), one over 3 characters, or one with
    // a space or dot refuses the whole list.
    if (code.empty() || code.size() > 3 || code.find_first_of(" .") != std::string::npos) {
      throw cli::Refusal(cli::IsNot("--channels", text,
                                    "channel codes of up to 3 characters separated by commas"));
    }
    codes.push_back(code);
    if (comma == std::string::npos) {
      return codes;
    }
    from = comma + 1;
  }
}

// Readers that store the value and never refuse; the referenced text must outlive the parse, as
// BatchTexts and the request do in ParseBatchArguments.
cli::ValueReader Into(std::string& text) {
  return [&text](const std::string& value) -> std::optional<std::string> {
    text = value;
    return std::nullopt;
  };
}

cli::ValueReader Into(std::optional<std::string>& text) {
  return [&text](const std::string& value) -> std::optional<std::string> {
    text = value;
    return std::nullopt;
  };
}

// The checks once every option is read, in the order of the settings dialog and the run.
void FinishRequest(BatchTexts& texts, BatchRequest& request) {
  // Each check throws at once, so when two options are wrong only the first in this order is
  // named.
  const std::optional<SegyDialect> chosen = DialectNamed(texts.dialect);
  if (!chosen) {
    throw cli::Refusal(cli::IsNot("--segy-format", texts.dialect, "one of native, standard"));
  }
  request.dialect = *chosen;
  if (texts.clockSyncs) {
    // An empty name, as from "--clock-syncs=", is refused here rather than left to stand for no
    // clock correction.
    if (texts.clockSyncs->empty()) {
      throw cli::Refusal("--clock-syncs needs a file name");
    }
    request.clockSyncsPath = *texts.clockSyncs;
  }
  if (texts.placement) {
    const std::optional<Placement> named = PlacementNamed(*texts.placement);
    if (!named) {
      throw cli::Refusal(cli::IsNot("--placement", *texts.placement, "one of exact, native"));
    }
    // Only an explicit --placement native is refused; without --placement the request keeps its
    // default placement.
    if (*named == Placement::kNative && texts.clockSyncs) {
      throw cli::Refusal(
          "--placement native cannot be used with --clock-syncs: a clock correction places "
          "every window exactly");
    }
    request.placement = *named;
  }
  if (texts.maxClockOffset) {
    const std::optional<double> seconds = ParseOffsetLimit(*texts.maxClockOffset);
    if (!seconds) {
      throw cli::Refusal(
          cli::IsNot("--max-clock-offset", *texts.maxClockOffset, "a number of seconds above 0"));
    }
    request.maxClockOffsetSeconds = *seconds;
  }
  if (texts.channels) {
    // Given codes replace the miniSEED channel list; without --channels it stays as MiniseedChoice
    // has it.
    request.miniseed.channels = ChannelCodes(*texts.channels);
  }
  // The three numbers are checked together, last; the rejection's field picks the option, e.g.
  // "--channel: " followed by the message.
  const auto checked = CheckNumberFields(texts.numbers);
  if (const auto* rejection = std::get_if<NumberFieldRejection>(&checked)) {
    throw cli::Refusal(std::string(OptionName(rejection->field)) + ": " + rejection->message);
  }
  const auto& values = std::get<NumberFieldValues>(checked);
  RunSettings& settings = request.settings;
  // Moved out, as the texts are not read after this callback.
  settings.shotTablePath = std::move(texts.shotTable);
  settings.outputPath = std::move(texts.output);
  settings.maxTime = values.maxTime;
  settings.minTime = values.minTime;
  settings.outputChannel = values.outputChannel;
}

cli::HelpTexts BatchHelpTexts(std::string_view program) {
  cli::HelpTexts texts;
  texts.usage =
      std::string(program) + " --shot-table FILE --output PATH [OPTION]... RECORDER_FILE...";
  texts.about =
      "Cut the window after every shot of a shot table out of the continuous recording\n"
      "of an ocean-bottom seismometer and write it as one trace into SEG-Y files.\n";
  texts.endOfOptions = "a recorder file";
  texts.closing =
      "Recorder files are processed in the order of the number in their names\n"
      "(OBS01234.001 is number 1234), whatever order they are given in.\n";
  // The closing text depends on whether this build reads miniSEED, so the help differs between
  // builds.
  if (MiniseedSupported()) {
    texts.closing +=
        "miniSEED files (told apart by their content) are cut on their records' own\n"
        "times and written only as standard SEG-Y: 4-byte integers (format 2) for\n"
        "integer data, IEEE floats (format 5) for float data, values as recorded.\n";
  } else {
    texts.closing +=
        "This build reads no miniSEED (libmseed is not built for Windows): a miniSEED\n"
        "file is refused by name, and so are --channels, --station and --sds.\n";
  }
  // Codes 0, 1 and 2 are kBatchExitFinished, kBatchExitStopped and kBatchExitUsage.
  texts.closing +=
      "\n"
      "Exit status: 0 when the shot table was converted to its end, 1 when the run\n"
      "stopped or wrote no trace at all (the reason is on standard error), 2 for a\n"
      "wrong command line.\n"
      "With --check: 0 when the run would finish, 1 when it would stop.\n";
  return texts;
}

// obscut-batch's options, reading into `texts` and `request`; one declaration for the parse
// and the help.
void DeclareOptions(cli::CommandParser& parser, BatchTexts& texts, BatchRequest& request) {
  // Every option goes on the top app; obscut-batch declares no commands.
  CLI::App& app = parser.app();
  // --shot-table and --output are required: CLI11 refuses a line that lacks either.
  parser
      .AddValue(app, "--shot-table", "FILE", Into(texts.shotTable),
                "the shot table: seven header lines, then one line per\nshot")
      ->required();
  parser
      .AddValue(app, "--output", "PATH", Into(texts.output),
                "base name of the SEG-Y files; \".sgy\" is added where\n"
                "missing, the files are named PATH without \".sgy\" +\n"
                "\"ch1.sgy\" to \"ch4.sgy\", and the log\n"
                ".tempOutAsciiInfo.txt goes into PATH's folder")
      ->required();
  // The current text is both the reader's target and the help's shown default, so the help shows
  // BatchTexts' defaults.
  parser.AddValue(app, "--min-time", "S", Into(texts.numbers.minTime),
                  "window start in seconds after the shot", texts.numbers.minTime);
  parser.AddValue(app, "--max-time", "S", Into(texts.numbers.maxTime),
                  "window end in seconds after the shot", texts.numbers.maxTime);
  parser.AddValue(app, "--channel", "N", Into(texts.numbers.outputChannel),
                  "recorder channel 1 to 4, or 0 for all four", texts.numbers.outputChannel);
  parser.AddValue(app, "--segy-format", "F", Into(texts.dialect),
                  "native: little-endian, ASCII text header, the\n"
                  "recorder's unsigned counts, as earlier versions wrote;\n"
                  "standard: SEG-Y revision 1 that readers open without\n"
                  "options (big-endian, EBCDIC text header, count - 32768,\n"
                  "no data as 0); at most 32767 samples per trace",
                  texts.dialect);
  parser.AddValue(app, "--clock-syncs", "FILE", Into(texts.clockSyncs),
                  "correct the recorder's clock drift: FILE names the\n"
                  "column order (\"reference instrument\" or \"instrument\n"
                  "reference\"), then holds one synchronisation per line,\n"
                  "two UTC times such as 2023-07-14T06:00:00.000Z; a shot\n"
                  "at reference time t is cut at instrument time\n"
                  "t + offset(t), the offset interpolated linearly between\n"
                  "synchronisations (constant for one)");
  // The help's "native" is text only; with the option absent the request keeps its own default
  // placement.
  parser.AddValue(app, "--placement", "P", Into(texts.placement),
                  "native: windows placed as earlier versions did, byte\n"
                  "for byte (the shot's offset from a file's start in\n"
                  "single precision, a gap's fill counted from the shot\n"
                  "time, at most one next file); exact: every sample at\n"
                  "its own time (touching files join without fill,\n"
                  "overlaps are not taken twice, through any number of\n"
                  "files); --clock-syncs always places exactly",
                  "native");
  // The help shows the constant through %g, the shortest usual form of the number.
  parser.AddValue(app, "--max-clock-offset", "S", Into(texts.maxClockOffset),
                  "refuse a synchronisation whose offset is more than S\n"
                  "seconds either way (more than a day is a wrong year,\n"
                  "day or time zone, not a drifting clock)",
                  StringPrintf("%g", kMaxPlausibleOffsetSeconds));
  parser.AddValue(app, "--channels", "LIST", Into(texts.channels),
                  "miniSEED: the channel codes that become ch1..chN, in\n"
                  "that order (HDH,HH1,HH2,HHZ); default every channel of\n"
                  "the station in code order");
  // --station and --sds go straight into the request; nothing here checks them.
  parser.AddValue(app, "--station", "NET.STA.LOC", Into(request.miniseed.station),
                  "miniSEED: the station, when the files hold several\n"
                  "(the location may be empty: XX.OBS01.)");
  parser.AddValue(app, "--sds", "ROOT", Into(request.miniseed.sdsRoot),
                  "miniSEED: take the day files the shot table needs from\n"
                  "the SDS archive at ROOT\n"
                  "(YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY);\n"
                  "needs --station");
  // Flags set the request's bools as they are read.
  app.add_flag("--show-log", request.showLog,
               "open the processing log in the text viewer at the end");
  app.add_flag("--check", request.checkOnly,
               "write nothing: report what the run would find and do");
  // Marks this app as taking plain arguments, so recorder files are not reported as stray.
  parser.AddArguments(app);  // the recorder files
  // Runs once CLI11 has read the whole line; a Refusal thrown here becomes a usage error in
  // CommandParser::Parse.
  app.callback([&texts, &request] { FinishRequest(texts, request); });
}

}  // namespace

BatchArguments ParseBatchArguments(std::span<const std::string_view> arguments) {
  BatchArguments result;
  BatchTexts texts;
  // The parser's readers refer to texts and result.request, both declared before it, so they live
  // through Parse.
  cli::CommandParser parser("obscut-batch", BatchHelpTexts("obscut-batch"));
  DeclareOptions(parser, texts, result.request);
  const cli::Parsed parsed = parser.Parse(arguments);
  result.action = parsed.action;
  result.problem = parsed.problem;
  // Recorder files are taken only for a run; after help, version or an error the list stays empty.
  if (parsed.action == cli::Action::kRun) {
    result.request.recorderFiles = parser.Arguments(parser.app());
  }
  return result;
}

// A throwaway parser and targets, only to lay out the help from the same declarations as the
// parse.
std::string BatchUsage(std::string_view program) {
  BatchTexts texts;
  BatchRequest request;
  cli::CommandParser parser(std::string(program), BatchHelpTexts(program));
  DeclareOptions(parser, texts, request);
  return parser.Help();
}

}  // namespace obscut
