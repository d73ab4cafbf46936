#include "segy_tool/segy_tool_command.h"

#include <optional>
#include <string>
#include <vector>

#include "base/option_number.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "platform/file_error.h"
#include "segy_tool/file_summary.h"
#include "segy_tool/standardise.h"

namespace obscut {
namespace {

constexpr char kProgram[] = "obscut-segy";

cli::HelpTexts SegyToolHelpTexts() {
  cli::HelpTexts texts;
  texts.usage =
      "obscut-segy info FILE...\n"
      "  or:  obscut-segy standardise [--min-time S] [--channel N] IN OUT";
  texts.about = "Look at the SEG-Y files of obscut, and turn native ones into standard ones.\n";
  texts.endOfOptions = "a file name";
  texts.closing =
      "A native file holds neither the window start nor the shot year nor which samples\n"
      "had no data: the year comes from the recorder's start time in the text header,\n"
      "and every sample 0 is taken for no data (written as 0, mid-scale).\n"
      "\n"
      "Exit status: 0 when done, 1 when a file cannot be read, is not a SEG-Y file of\n"
      "obscut or cannot be written (the reason is on standard error), 2 for a wrong\n"
      "command line.\n";
  return texts;
}

// The command line: which command, its files and standardise's options.
struct SegyToolArguments {
  const CLI::App* info = nullptr;
  const CLI::App* standardise = nullptr;
  StandardiseRequest request;
};

void DeclareCommands(cli::CommandParser& parser, SegyToolArguments& arguments) {
  CLI::App* info = parser.AddCommand("info",
                                     "print each file's dialect (native or standard), traces,\n"
                                     "samples per trace, sample interval, window start, first\n"
                                     "and last shot with their times, and the range of offsets");
  parser.AddArguments(*info);  // the files
  arguments.info = info;
  info->callback([&parser, info] {
    if (parser.Arguments(*info).empty()) {
      throw cli::Refusal("info needs at least one FILE");
    }
  });

  CLI::App* standardise =
      parser.AddCommand("standardise",
                        "rewrite the native file IN as the standard SEG-Y file\n"
                        "OUT that obscut-batch --segy-format standard would have\n"
                        "written; OUT appears only once it is complete");
  StandardiseRequest& request = arguments.request;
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
  standardise->callback([&parser, standardise] {
    const std::size_t files = parser.Arguments(*standardise).size();
    if (files != 2) {
      throw cli::Refusal("standardise needs IN and OUT, " + std::to_string(files) +
                         " file names were given");
    }
  });
}

int Failed(std::FILE* err, const std::string& message) {
  std::fprintf(err, "%s\n", message.c_str());
  return kSegyToolExitFailed;
}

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
  if (parser.GivenCommand() == given.info) {
    return RunInfo(parser.Arguments(*given.info), out, err);
  }
  const std::vector<std::string> files = parser.Arguments(*given.standardise);
  given.request.input = files[0];
  given.request.output = files[1];
  return RunStandardise(given.request, err);
}

}  // namespace obscut
