#include "segy_tool/segy_tool_command.h"

#include <optional>
#include <string>
#include <vector>

#include "base/option_number.h"
#include "platform/file_error.h"
#include "segy_tool/file_summary.h"
#include "segy_tool/standardise.h"

namespace obscut {
namespace {

constexpr char kProgram[] = "obscut-segy";

std::string Usage() {
  return "Usage: obscut-segy info FILE...\n"
         "  or:  obscut-segy standardise [--min-time S] [--channel N] IN OUT\n"
         "Look at the SEG-Y files of obscut, and turn native ones into standard ones.\n"
         "\n"
         "  info         print each file's dialect (native or standard), traces, samples\n"
         "               per trace, sample interval, window start, first and last shot\n"
         "               with their times, and the range of offsets\n"
         "  standardise  rewrite the native file IN as the standard SEG-Y file OUT that\n"
         "               obscut-batch --segy-format standard would have written; OUT\n"
         "               appears only once it is complete\n"
         "    --min-time S  the window start the native file was cut with, in seconds\n"
         "                  (default 0): native files do not record it\n"
         "    --channel N   the recorder channel 1 to 4 of IN (default: from a name\n"
         "                  ending in \"ch1.sgy\" to \"ch4.sgy\")\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "A native file holds neither the window start nor the shot year nor which samples\n"
         "had no data: the year comes from the recorder's start time in the text header,\n"
         "and every sample 0 is taken for no data (written as 0, mid-scale).\n"
         "\n"
         "Exit status: 0 when done, 1 when a file cannot be read, is not a SEG-Y file of\n"
         "obscut or cannot be written (the reason is on standard error), 2 for a wrong\n"
         "command line.\n";
}

int UsageError(std::FILE* err, const std::string& problem) {
  return cli::UsageError(err, kProgram, problem);
}

int Failed(std::FILE* err, const std::string& message) {
  std::fprintf(err, "%s\n", message.c_str());
  return kSegyToolExitFailed;
}

int RunInfo(std::span<const std::string_view> files, std::FILE* out, std::FILE* err) {
  if (files.empty()) {
    return UsageError(err, "info needs at least one FILE");
  }
  int status = kSegyToolExitDone;
  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      const Result<std::string> summary = SummariseSegyFile(std::string(files[i]));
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

int RunStandardise(std::span<const std::string_view> arguments, std::FILE* err) {
  StandardiseRequest request;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument.size() < 2 || argument[0] != '-') {
      files.emplace_back(argument);
      continue;
    }
    const auto equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    std::string_view value;
    if (name != "--min-time" && name != "--channel") {
      return UsageError(err, "unknown option " + std::string(name));
    }
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return UsageError(err, "option " + std::string(name) + " needs a value");
    }
    if (name == "--min-time") {
      const std::optional<float> minTime = ParseOptionNumber<float>(value);
      if (!minTime) {
        return UsageError(err, "--min-time: '" + std::string(value) + "' is not a number");
      }
      request.minTime = *minTime;
    } else {
      const std::optional<int> channel = ParseOptionNumber<int>(value);
      if (!channel || *channel < 1 || *channel > 4) {
        return UsageError(err, "--channel: '" + std::string(value) + "' is not one of 1 to 4");
      }
      request.channel = channel;
    }
  }
  if (files.size() != 2) {
    return UsageError(err, "standardise needs IN and OUT, " + std::to_string(files.size()) +
                               " file names were given");
  }
  request.input = files[0];
  request.output = files[1];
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
  if (arguments.empty()) {
    return UsageError(err, "a command is needed: info or standardise");
  }
  const std::string_view command = arguments[0];
  if (command == "--help" || command == "-h") {
    std::fputs(Usage().c_str(), out);
    return kSegyToolExitDone;
  }
  if (command == "--version") {
    cli::PrintVersion(out, kProgram);
    return kSegyToolExitDone;
  }
  const std::span<const std::string_view> rest = arguments.subspan(1);
  if (command == "info") {
    return RunInfo(rest, out, err);
  }
  if (command == "standardise") {
    return RunStandardise(rest, err);
  }
  return UsageError(err, "unknown command " + std::string(command) + " (info or standardise)");
}

}  // namespace obscut
