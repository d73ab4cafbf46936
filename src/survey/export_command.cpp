/*
 * Declares the export command's options into ExportCommandOptions. ExportLineText chooses the
 * line, checks its station and profile, and resolves phase names. For each of the line's jobs it
 * reads the shot table and picks, places the station and shots along the profile, and renders one
 * of three formats. RunExportCommand reads the survey, derives the output path and runs that under
 * a CommandInterrupts, then prints warnings. It writes the text whole unless a second interrupt
 * came or a step failed.
 */
#include "survey/export_command.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "geometry/model_exports.h"
#include "picks/pick_text.h"
#include "platform/file_error.h"
#include "survey/command_interrupts.h"
#include "survey/positions_file.h"
#include "survey/station_picks.h"
#include "survey/survey_command.h"
#include "survey/whole_file.h"

namespace obscut {
namespace {

// Splits on commas and drops empty items, so "Pg,,Pn," gives Pg and Pn.
std::vector<std::string> CommaList(std::string_view text) {
  std::vector<std::string> items;
  for (std::string& item : SplitFields(text, ',')) {
    if (!item.empty()) {
      items.push_back(std::move(item));
    }
  }
  return items;
}

// Adds the NAME=CODE items of `text` to `codes`; the message for an item that is not one.
std::optional<std::string> ReadCodes(std::string_view text, std::map<std::string, int>& codes) {
  for (const std::string& item : CommaList(text)) {
    const auto equals = item.find('=');
    // An item with no '=' or nothing before it has no code; otherwise the text after the first '='
    // must be a whole number from 1 up. For "PmP=2" the name is PmP and the code 2; a later item
    // of the same name overwrites it.
    const std::optional<int> code = equals == std::string::npos || equals == 0
                                        ? std::nullopt
                                        : cli::NumberIn(std::string_view(item).substr(equals + 1),
                                                        1, std::numeric_limits<int>::max());
    if (!code) {
      return cli::IsNot("--codes", item, "NAME=CODE with a code of 1 or more");
    }
    codes[item.substr(0, equals)] = *code;
  }
  return std::nullopt;
}

// A phase the --phases list names, by name or code, as its name.
Result<std::vector<std::string>> PhaseNames(const Survey& survey,
                                            const std::vector<std::string>& wanted) {
  std::vector<std::string> names;
  for (const std::string& item : wanted) {
    // Each item is looked up as written; the failure lists every known phase as NAME=CODE.
    const Phase* phase = survey.phase(item);
    if (phase == nullptr) {
      std::string known;
      for (const Phase& p : survey.phases) {
        known += (known.empty() ? "" : ", ") + p.name + "=" + std::to_string(p.code);
      }
      return Status::Failed("--phases: no phase " + item + " in " + survey.filePath +
                            " (its phases: " + known + ")");
    }
    names.push_back(phase->name);
  }
  return names;
}

}  // namespace

void DeclareExportOptions(cli::CommandParser& parser, CLI::App& command,
                          ExportCommandOptions& options) {
  // Every option but --format is optional; the lambdas write straight into options, and only
  // --codes can reject its value.
  parser
      .AddChoice<ExportFormat>(command, "--format", "F",
                               {{"txin", ExportFormat::kTxIn},
                                {"tomo2d", ExportFormat::kTomo2d},
                                {"fast", ExportFormat::kFast}},
                               options.format, "txin (RAYINVR's tx.in), tomo2d or fast; required")
      ->required();
  parser.AddValue(
      command, "--line", "LINE",
      [&options](const std::string& text) -> std::optional<std::string> {
        options.line = text;
        return std::nullopt;
      },
      "the line to export", "the survey's only line");
  parser.AddValue(
      command, "--phases", "LIST",
      [&options](const std::string& text) -> std::optional<std::string> {
        options.phases = CommaList(text);
        return std::nullopt;
      },
      "the phases to export, by name or code: Pg,Pn", "every phase");
  parser
      .AddValue(
          command, "--codes", "LIST",
          [&options](const std::string& text) -> std::optional<std::string> {
            return ReadCodes(text, options.codes);
          },
          "the code written for a phase: Pg=1,PmP=2; may be\n"
          "repeated",
          "the picks' own codes")
      ->trigger_on_parse();  // read at each occurrence, so that every one counts
  parser.AddValue(
      command, "-o,--output", "FILE",
      [&options](const std::string& text) -> std::optional<std::string> {
        options.output = text;
        return std::nullopt;
      },
      "where to write the file", "OUTPUT/LINE.tx.in, .tomo2d or .fast");
}

std::string ExportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::kTomo2d:
      return "tomo2d";
    case ExportFormat::kFast:
      return "fast";
    case ExportFormat::kTxIn:
      break;
  }
  return "tx.in";
}

Result<std::string> ExportLineText(const Survey& survey, const ExportCommandOptions& options,
                                   std::vector<std::string>& warnings) {
  // Without --line the survey must have exactly one line; otherwise the error names how many it
  // has.
  if (options.line.empty() && survey.lines.size() != 1) {
    return Status::Failed("the survey has " + std::to_string(survey.lines.size()) +
                          " lines: choose one with --line");
  }
  const SurveyLine* line = nullptr;
  // With --line empty this runs over the single line; otherwise the last line of that name is
  // taken.
  for (const SurveyLine& candidate : survey.lines) {
    if (options.line.empty() || candidate.name == options.line) {
      line = &candidate;
    }
  }
  if (line == nullptr) {
    return Status::Failed("no line " + options.line + " in " + survey.filePath);
  }
  // options.station has no command-line option here; when set, it must be one of the line's
  // stations.
  if (!options.station.empty() && std::find(line->stations.begin(), line->stations.end(),
                                            options.station) == line->stations.end()) {
    return Status::Failed("line " + line->name + " has no station " + options.station);
  }
  // Without a profile, no model x can be given to stations or shots.
  if (!line->profile) {
    return Status::Failed("line " + line->name +
                          " has no profile: give its [[line]] profile = [[y1, x1], [y2, x2]] "
                          "(km, the shot table's coordinates), along which the model x runs");
  }
  const Profile& profile = *line->profile;
  ExportOptions exportOptions;
  auto phases = PhaseNames(survey, options.phases);
  if (!phases.ok()) {
    return phases.status();
  }
  exportOptions.phases = phases.value();
  exportOptions.codes = options.codes;
  // Metres to kilometres: a 7.5 m gun depth becomes 0.0075 km.
  exportOptions.gunDepthKm = survey.gunDepthM / 1000.0;
  // Relocated positions are read once for all the line's jobs; failing to read them ends the
  // export.
  const auto positions = ReadPositionsFile(PositionsFilePath(survey));
  if (!positions.ok()) {
    return positions.status();
  }

  std::vector<ExportStation> stations;
  // Skips jobs of other lines, and of other stations when one is chosen.
  for (const SurveyJob& job : survey.jobs) {
    if (job.line != line->name || (!options.station.empty() && job.station != options.station)) {
      continue;
    }
    // Reads the job's shot table and picks, waiting on its lock as options.waiting says.
    const auto read = ReadJobGeometry(survey, job, options.waiting);
    if (!read.ok()) {
      return read.status();
    }
    const JobShotTable& table = read.value().table;
    const JobPicks& picks = read.value().picks;
    for (const std::string& warning : picks.warnings) {
      warnings.push_back(job.id() + ": " + warning);
    }
    const SurveyStation& surveyStation = survey.station(job.station);
    const StationPosition position =
        PositionOf(surveyStation, table, RelocatedPosition(positions.value(), job.station));
    // Converts the station's map place into a distance along the profile and an offset across it;
    // depth goes from metres to km.
    const ProfilePlace place = profile.Place(position.place);
    ExportStation station;
    station.name = job.station;
    station.modelXKm = place.modelXKm;
    station.acrossKm = place.acrossKm;
    station.depthKm = position.depthM / 1000.0;
    station.staticS = surveyStation.staticS;
    int unknownShots = 0;
    for (const Pick& pick : picks.picks) {
      // Picks of shots missing from this table are counted, left out and reported in one warning
      // for the job.
      const TableShotLine* shot = table.Find(pick.shot);
      if (shot == nullptr) {
        ++unknownShots;
        continue;
      }
      // A pick's numeric phase is looked up as text; an unknown code keeps its number as the name
      // and is treated as a refraction.
      const Phase* phase = survey.phase(std::to_string(pick.phase));
      const ProfilePlace shotPlace = profile.Place(shot->place);
      station.picks.push_back(
          {shotPlace.modelXKm, shotPlace.acrossKm, pick.timeSeconds, pick.uncertainty,
           phase != nullptr ? phase->name : std::to_string(pick.phase), pick.phase,
           phase != nullptr ? phase->kind : PhaseKind::kRefraction});
    }
    if (unknownShots > 0) {
      warnings.push_back(PicksOfUnknownShots(job, unknownShots));
    }
    if (picks.files.empty()) {
      warnings.push_back(job.id() + ": no picks file; the station is left out");
    }
    stations.push_back(std::move(station));
  }
  // Any format other than Tomo2d or Fast, kTxIn included, writes tx.in.
  switch (options.format) {
    case ExportFormat::kTomo2d:
      return ExportTomo2d(stations, exportOptions);
    case ExportFormat::kFast:
      return ExportFast(stations, exportOptions);
    case ExportFormat::kTxIn:
      break;
  }
  return ExportTxIn(stations, exportOptions);
}

int RunExportCommand(const ExportCommandOptions& options, std::FILE* out, std::FILE* err,
                     const std::atomic<int>& interrupts) {
  const Result<Survey> survey = ReadSurveyFile(options.surveyFile);
  if (!survey.ok()) {
    std::fprintf(err, "%s\n", survey.message().c_str());
    // An unreadable survey file is a usage error, raised before any output path or lock.
    return kSurveyExitUsage;
  }
  std::string path = options.output;
  // Default path: the output folder, plus the --line name or the first line's, plus the format's
  // extension; line P1 with txin gives <output>/P1.tx.in. With no lines the path stays empty and
  // ExportLineText fails.
  if (path.empty() && !survey.value().lines.empty()) {
    const std::string line =
        options.line.empty() ? survey.value().lines.front().name : options.line;
    path = (std::filesystem::path(survey.value().outputFolder) /
            (line + "." + ExportExtension(options.format)))
               .string();
  }
  CommandInterrupts stop(interrupts, err,
                         "Interrupted: " + path +
                             " is finished and written whole (Ctrl-C again stops without "
                             "writing)",
                         "Interrupted again: nothing written; " + path + " is left as it was");
  // Each job folder is read under its lock: a run replacing the folder is waited for.
  ExportCommandOptions reading = options;
  // Points at stop's own LockWaiting, which refers back to stop; stop lives until this function
  // returns, past every wait.
  reading.waiting = &stop.Waiting();
  std::vector<std::string> warnings;
  // Starts as failed; a FileError thrown while reading is caught and reported like any other
  // failure.
  Result<std::string> text = Status::Failed("");
  try {
    text = ExportLineText(survey.value(), reading, warnings);
  } catch (const FileError& error) {
    text = Status::Failed(error.what());
  }
  // Warnings are printed even when the export then fails or stops.
  for (const std::string& warning : warnings) {
    std::fprintf(err, "warning: %s\n", warning.c_str());
  }
  // A second interrupt overrides both failure and success: nothing is written.
  if (stop.Stopping()) {
    return kSurveyExitStopped;
  }
  if (!text.ok()) {
    std::fprintf(err, "obscut-survey export: %s\n", text.message().c_str());
    return kSurveyExitStopped;
  }
  if (Status written = WriteWholeFile(path, text.value()); !written.ok()) {
    std::fprintf(err, "obscut-survey export: %s\n", written.message().c_str());
    return kSurveyExitStopped;
  }
  // Prints the finishing message if one interrupt came, so the user learns the file was written
  // whole before its path goes to out.
  stop.Finishing();
  std::fprintf(out, "%s\n", path.c_str());
  std::fflush(out);
  return kSurveyExitFinished;
}

}  // namespace obscut
