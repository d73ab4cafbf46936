/*
 * Parses obscut-segy's command line into one of three subcommands, runs it and returns the exit
 * status. DeclareCommands registers info, dump and standardise on a cli::CommandParser. Each
 * option handler writes straight into the SegyToolArguments owned by RunSegyToolCommand, and each
 * subcommand's callback refuses a wrong count of file names. After Parse, a status from
 * cli::Answer ends the run. Otherwise the command given is found by comparing CLI::App pointers.
 * RunInfo, RunDump or RunStandardise then turns a failed Result or a thrown FileError into a line
 * on err and kSegyToolExitFailed.
 */
#include "segy_tool/segy_tool_command.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/option_number.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "platform/file_error.h"
#include "segy_tool/file_summary.h"
#include "segy_tool/standardise.h"
#include "segy_tool/trace_dump.h"

namespace obscut {
namespace {

constexpr char kProgram[] = "obscut-segy";

// The exit statuses in the closing text are the ones the Run functions return: kSegyToolExitFailed
// for every failure they report, kSegyToolExitDone otherwise.
cli::HelpTexts SegyToolHelpTexts() {
  cli::HelpTexts texts;
  texts.usage =
      "obscut-segy info FILE...\n"
      "  or:  obscut-segy dump FILE [--trace N | --traces A-B] [--headers-only]\n"
      "  or:  obscut-segy standardise [--min-time S] [--channel N] IN OUT";
  texts.about =
      "Look at any SEG-Y or Seismic Unix file, and turn obscut's native files into\n"
      "standard ones.\n";
  texts.endOfOptions = "a file name";
  texts.closing =
      "A native file holds neither the window start nor the shot year nor which samples\n"
      "had no data: the year comes from the recorder's start time in the text header,\n"
      "and every sample 0 is taken for no data (written as 0, mid-scale).\n"
      "\n"
      "info and dump read SEG-Y revisions 0 to 2 in either byte order (sample\n"
      "formats 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16), with EBCDIC or ASCII and\n"
      "extended text headers, and Seismic Unix files. The samples per trace and the\n"
      "interval are the binary header's; a trace header's only where the binary\n"
      "header gives 0.\n"
      "\n"
      "Exit status: 0 when done, 1 when a file cannot be read or written, is not a\n"
      "SEG-Y file that can be read (standardise: of obscut) or has no trace of that\n"
      "number (the reason is on standard error), 2 for a wrong command line.\n";
  return texts;
}

// The command line: which command, its files and standardise's options.
struct SegyToolArguments {
  // Each command's App, compared by address with parser.GivenCommand() to tell which command ran;
  // null until DeclareCommands sets it.
  const CLI::App* info = nullptr;
  const CLI::App* dump = nullptr;
  const CLI::App* standardise = nullptr;
  // Filled by the standardise option handlers while parsing; input and output are set afterwards
  // from the two file arguments.
  StandardiseRequest request;
  // Filled by dump's --trace or --traces handler and the --headers-only flag; path is set after
  // parsing.
  DumpRequest dumpRequest;
};

// "N" or "A-B": traces counted from 1, the first no later than the last.
std::optional<std::pair<std::size_t, std::size_t>> TraceRange(const std::string& text, bool range) {
  // Trace numbers are accepted from 1 up to the largest int32 value.
  constexpr std::size_t kMost = std::numeric_limits<std::int32_t>::max();
  const std::size_t dash = text.find('-');
  // --trace: one number gives a range of a single trace, so "7" gives (7, 7).
  if (!range) {
    const std::optional<std::size_t> one = cli::NumberIn<std::size_t>(text, 1, kMost);
    return one ? std::optional(std::pair(*one, *one)) : std::nullopt;
  }
  // --traces splits at the first dash, so "3-9" gives 3 and 9. A text without a dash is refused,
  // and "5-2" is refused by the order check below.
  if (dash == std::string::npos) {
    return std::nullopt;
  }
  const auto from = cli::NumberIn<std::size_t>(text.substr(0, dash), 1, kMost);
  const auto to = cli::NumberIn<std::size_t>(text.substr(dash + 1), 1, kMost);
  if (!from || !to || *to < *from) {
    return std::nullopt;
  }
  return std::pair(*from, *to);
}

void DeclareDump(cli::CommandParser& parser, SegyToolArguments& arguments) {
  CLI::App* dump = parser.AddCommand("dump",
                                     "print each trace's header fields that are not 0\n"
                                     "(lines beginning with '#', scaled where a scalar\n"
                                     "applies), then each sample's time in seconds after\n"
                                     "the shot and its value");
  DumpRequest& request = arguments.dumpRequest;
  // Builds the handler for --trace (range false) or --traces (range true). Both write the same
  // first and last, which is why the two options exclude each other below. The handlers hold a
  // reference to arguments.dumpRequest, so arguments must outlive parsing.
  const auto traces = [&request](bool range) {
    return [&request, range](const std::string& text) -> std::optional<std::string> {
      const auto chosen = TraceRange(text, range);
      // A returned message refuses the value; nullopt means it was taken.
      if (!chosen) {
        return cli::IsNot(
            range ? "--traces" : "--trace", text,
            range ? "two trace numbers A-B from 1, A no more than B" : "a trace number from 1");
      }
      request.first = chosen->first;
      request.last = chosen->second;
      return std::nullopt;
    };
  };
  CLI::Option* one = parser.AddValue(*dump, "--trace", "N", traces(false), "only trace N (from 1)");
  CLI::Option* many =
      parser.AddValue(*dump, "--traces", "A-B", traces(true), "only traces A to B (from 1)");
  // When both options are given, the parser refuses the command line rather than letting the later
  // option win.
  one->excludes(many);
  dump->add_flag("--headers-only", request.headersOnly, "the trace headers without the samples");
  parser.AddArguments(*dump);
  arguments.dump = dump;
  // Runs after dump's arguments are parsed. Throwing cli::Refusal for any count other than one
  // lets RunSegyToolCommand index element 0 without a check.
  dump->callback([&parser, dump] {
    const std::size_t files = parser.Arguments(*dump).size();
    if (files != 1) {
      throw cli::Refusal("dump needs one FILE, " + std::to_string(files) + " were given");
    }
  });
}

void DeclareCommands(cli::CommandParser& parser, SegyToolArguments& arguments) {
  CLI::App* info = parser.AddCommand("info",
                                     "print each file's dialect (obscut native, standard\n"
                                     "rev N, Seismic Unix, other), byte order, sample\n"
                                     "format, text headers, traces, samples per trace,\n"
                                     "sample interval, first sample's time, and the ranges\n"
                                     "of shot numbers, offsets and coordinates (of\n"
                                     "obscut's own files the shots with their times too)");
  parser.AddArguments(*info);  // the files
  arguments.info = info;
  // Refuses info with no file names; any number from one upwards is taken.
  info->callback([&parser, info] {
    if (parser.Arguments(*info).empty()) {
      throw cli::Refusal("info needs at least one FILE");
    }
  });

  DeclareDump(parser, arguments);

  CLI::App* standardise =
      parser.AddCommand("standardise",
                        "rewrite the native file IN as the standard SEG-Y file\n"
                        "OUT that obscut-batch --segy-format standard would have\n"
                        "written; OUT appears only once it is complete");
  StandardiseRequest& request = arguments.request;
  // No range is checked here: any number ParseOptionNumber accepts is stored, and
  // CheckStandardLimits judges it during the conversion. The trailing "0" matches
  // request.minTime's own default.
  parser.AddValue(
      *standardise, "--min-time", "S",
      [&request](const std::string& text) -> std::optional<std::string> {
        const std::optional<float> minTime = ParseOptionNumber<float>(text);
        if (!minTime) {
          return cli::IsNot("--min-time", text, "a number");
        }
        request.minTime = *minTime;
        return std::nullopt;
      },
      "the window start the native file was cut with, in\n"
      "seconds: native files do not record it",
      "0");
  parser.AddValue(
      *standardise, "--channel", "N",
      [&request](const std::string& text) -> std::optional<std::string> {
        // When --channel is absent, request.channel stays empty and StandardiseSegyFile takes the
        // channel from the input's name.
        const std::optional<int> channel = cli::NumberIn(text, 1, 4);
        if (!channel) {
          return cli::IsNot("--channel", text, "one of 1 to 4");
        }
        request.channel = channel;
        return std::nullopt;
      },
      "the recorder channel 1 to 4 of IN (default: from a name\n"
      "ending in \"ch1.sgy\" to \"ch4.sgy\")");
  parser.AddArguments(*standardise);  // IN and OUT
  arguments.standardise = standardise;
  // Exactly two names are required, so RunSegyToolCommand can read files[0] and files[1] directly.
  standardise->callback([&parser, standardise] {
    const std::size_t files = parser.Arguments(*standardise).size();
    if (files != 2) {
      throw cli::Refusal("standardise needs IN and OUT, " + std::to_string(files) +
                         " file names were given");
    }
  });
}

// Writes the message as one line on err and returns the failure status, so callers can return the
// result directly.
int Failed(std::FILE* err, const std::string& message) {
  std::fprintf(err, "%s\n", message.c_str());
  return kSegyToolExitFailed;
}

// Every file is summarised even after one fails: status turns to failed but the loop goes on. A
// newline is printed before every summary except that of file 0, even when file 0 failed.
int RunInfo(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
  int status = kSegyToolExitDone;
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      const Result<std::string> summary = SummariseSegyFile(files[i]);
      if (!summary.ok()) {
        status = Failed(err, summary.message());
        continue;
      }
      std::fprintf(out, "%s%s", i > 0 ? "\n" : "", summary.value().c_str());
    } catch (const FileError& error) {
      status = Failed(err, error.what());
    }
  }
  return status;
}

// A failed Status and a thrown FileError both end as a message on err and the failure status.
int RunDump(const DumpRequest& request, std::FILE* out, std::FILE* err) {
  try {
    if (Status dumped = DumpSegyFile(request, out); !dumped.ok()) {
      return Failed(err, dumped.message());
    }
  } catch (const FileError& error) {
    return Failed(err, error.what());
  }
  return kSegyToolExitDone;
}

// On success, the note goes to err with StandardiseOutcome::truncatedValues as its count. For
// example, 3 ambiguous values print as "3 of them could be either of two table values".
int RunStandardise(const StandardiseRequest& request, std::FILE* err) {
  try {
    const Result<StandardiseOutcome> done = StandardiseSegyFile(request);
    if (!done.ok()) {
      return Failed(err, done.message());
    }
    // Said on the error stream, as the converted file is the output.
    std::fprintf(err,
                 "%s: positions, offsets and depths are the native file's (shot positions and "
                 "offsets truncated to the metre, water depths rounded to the metre); %lld of "
                 "them could be either of two table values and keep the truncated one; a run "
                 "with --segy-format standard takes them from the shot table\n",
                 request.output.c_str(), static_cast<long long>(done.value().truncatedValues));
  } catch (const FileError& error) {
    return Failed(err, error.what());
  }
  return kSegyToolExitDone;
}

}  // namespace

// The option handlers and callbacks capture references to given and to parser, so both are locals
// that live until the chosen command has run.
int RunSegyToolCommand(std::span<const std::string_view> arguments, std::FILE* out,
                       std::FILE* err) {
  SegyToolArguments given;
  cli::CommandParser parser(kProgram, SegyToolHelpTexts());
  DeclareCommands(parser, given);
  const cli::Parsed parsed = parser.Parse(arguments);
  const auto help = [&parser] { return parser.Help(); };
  if (const auto answered = cli::Answer(parsed, kProgram, help, out, err)) {
    return *answered;
  }
  // The given command is compared with info, then dump; anything else is run as standardise.
  if (parser.GivenCommand() == given.info) {
    return RunInfo(parser.Arguments(*given.info), out, err);
  }
  if (parser.GivenCommand() == given.dump) {
    given.dumpRequest.path = parser.Arguments(*given.dump)[0];
    return RunDump(given.dumpRequest, out, err);
  }
  // Its callback has already required exactly two names, so both indexes exist.
  const std::vector<std::string> files = parser.Arguments(*given.standardise);
  given.request.input = files[0];
  given.request.output = files[1];
  return RunStandardise(given.request, err);
}

}  // namespace obscut
