/*
 * Runs the relocate command. For each chosen station it gathers the water-wave picks of every job
 * on that station and matches them to shots. It then solves a relocation starting from the drop
 * position and writes the station's residuals and SVG picture under <output>/relocation. The new
 * positions.csv rows are collected in memory and merged into the file once, after the station
 * loop, through UpdatePositionsFile. Interrupts are checked around each station: the first lets
 * the current station finish and the collected rows be written, and the second returns before
 * positions.csv is touched.
 */
#include "survey/relocate_command.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "base/string_printf.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "picks/pick_text.h"
#include "platform/file_error.h"
#include "survey/command_interrupts.h"
#include "survey/positions_file.h"
#include "survey/relocation_picture.h"
#include "survey/station_picks.h"
#include "survey/survey_command.h"
#include "survey/whole_file.h"

namespace obscut {
namespace {

std::string RelocationFolder(const Survey& survey) {
  return (std::filesystem::path(survey.outputFolder) / "relocation").string();
}

}  // namespace

void DeclareRelocateOptions(cli::CommandParser& parser, CLI::App& command,
                            RelocateCommandOptions& options) {
  parser
      .AddValue(
          command, "--only", "STATION",
          [&options](const std::string& text) -> std::optional<std::string> {
            options.only.push_back(text);
            return std::nullopt;
          },
          "only station STATION, from its picks of every line;\nmay be repeated",
          "every station")
      ->trigger_on_parse();  // read at each occurrence, so that every one counts
  parser.AddValue(
      command, "--phase", "NAME|CODE",
      [&options](const std::string& text) -> std::optional<std::string> {
        options.phase = text;
        return std::nullopt;
      },
      "the water-wave phase", "the survey's water phase");
  command.add_flag_callback(
      "--no-time-term", [&options] { options.fitTimeTerm = false; },
      "fit no time term (the station's delay stays 0)");
  parser.AddValue(
      command, "--time-term-known", "S,SIGMA",
      [&options](const std::string& text) -> std::optional<std::string> {
        // The text is split at its first comma; S must lie from -60 to 60 s and SIGMA from 0.0001
        // to 60 s. For example, 0.012,0.003 gives a prior of 12 ms within 3 ms, and text with no
        // comma fails both values.
        const auto comma = text.find(',');
        const std::optional<double> value = comma == std::string::npos
                                                ? std::nullopt
                                                : cli::NumberIn(text.substr(0, comma), -60.0, 60.0);
        const std::optional<double> sigma =
            comma == std::string::npos ? std::nullopt
                                       : cli::NumberIn(text.substr(comma + 1), 0.0001, 60.0);
        if (!value || !sigma) {
          return cli::IsNot("--time-term-known", text,
                            "seconds and their standard deviation, as 0.012,0.003");
        }
        options.timeTermPriorS = *value;
        options.timeTermPriorSigmaS = *sigma;
        return std::nullopt;
      },
      "the time term is known beforehand to be S seconds\n"
      "within SIGMA (one standard deviation), as a gun delay\n"
      "measured on board: the fit keeps it near S, which pins\n"
      "the depth that trades off against it",
      "not known");
  parser.AddValue(
      command, "--resamples", "N",
      [&options](const std::string& text) -> std::optional<std::string> {
        const std::optional<int> resamples = cli::NumberIn(text, 0, 100000);
        if (!resamples) {
          return cli::IsNot("--resamples", text, "a number of resamples from 0 to 100000");
        }
        options.resamples = *resamples;
        return std::nullopt;
      },
      "bootstrap resamples of the picks for the 2-sigma\nuncertainties",
      std::to_string(RelocateCommandOptions{}.resamples));
  parser.AddValue(
      command, "--seed", "N",
      [&options](const std::string& text) -> std::optional<std::string> {
        const std::optional<std::uint64_t> seed =
            cli::NumberIn(text, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max());
        if (!seed) {
          return cli::IsNot("--seed", text, "a whole number of 0 or more");
        }
        options.seed = *seed;
        return std::nullopt;
      },
      "seed of the resampling (the same seed, the same box)",
      std::to_string(RelocateCommandOptions{}.seed));
}

Result<StationRelocation> RelocateStation(const Survey& survey, const std::string& station,
                                          const Phase& phase,
                                          const RelocateCommandOptions& options) {
  // Each failure is prefixed with the station name, so messages from several stations in one run
  // can be told apart.
  const auto failed = [&](const std::string& why) {
    return Result<StationRelocation>::Failed("station " + station + ": " + why);
  };
  const SurveyStation& surveyStation = survey.station(station);
  StationRelocation relocated;
  relocated.station = station;
  // The first job's shot table is kept to place the drop position; each later job's table is used
  // only to match that job's own picks.
  std::optional<JobShotTable> firstTable;
  for (const SurveyJob& job : survey.jobs) {
    if (job.station != station) {
      continue;
    }
    // If any one job of the station fails to read, the whole station fails, even when its other
    // jobs read fine.
    auto read = ReadJobGeometry(survey, job, options.waiting);
    if (!read.ok()) {
      return failed(read.message());
    }
    JobShotTable& table = read.value().table;
    const JobPicks& picks = read.value().picks;
    for (const std::string& warning : picks.warnings) {
      relocated.warnings.push_back(job.id() + ": " + warning);
    }
    int unknownShots = 0;
    for (const Pick& pick : picks.picks) {
      // Picks of other phases in the same files are skipped by their code, so a picks file holding
      // several phases is fine.
      if (pick.phase != phase.code) {
        continue;
      }
      const TableShotLine* shot = table.Find(pick.shot);
      // A pick whose shot is missing from this job's table is counted, and the count is reported
      // in one warning per job instead of failing the station.
      if (shot == nullptr) {
        ++unknownShots;
        continue;
      }
      WaterPick water;
      water.shot = shot->place;
      // Every pick uses the survey's single gun depth, while the water depth under each shot comes
      // from the table.
      water.shotDepthM = survey.gunDepthM;
      water.timeS = pick.timeSeconds;
      // A pick saved without an uncertainty takes the phase's.
      water.uncertaintyS = pick.uncertainty > 0.0 ? pick.uncertainty : phase.uncertainty;
      water.line = job.line;
      water.waterDepthM = shot->waterDepthM;
      water.shotNumber = shot->number;
      relocated.picks.push_back(water);
    }
    if (unknownShots > 0) {
      relocated.warnings.push_back(PicksOfUnknownShots(job, unknownShots, phase.name));
    }
    if (!firstTable) {
      firstTable = std::move(table);
    }
  }
  // This case means no job names the station at all, as distinct from jobs that have no picks of
  // the phase, which the next check catches.
  if (!firstTable) {
    return failed("it is on no line");
  }
  if (relocated.picks.empty()) {
    return failed("no " + phase.name + " picks (code " + std::to_string(phase.code) +
                  ") in its job folders");
  }
  // This drop position, taken from the first job's table, is the fit's starting point and is also
  // drawn in the picture.
  const StationPosition drop = PositionOf(surveyStation, *firstTable, std::nullopt);
  RelocationOptions relocation;
  relocation.fitTimeTerm = options.fitTimeTerm;
  relocation.timeTermPriorS = options.timeTermPriorS;
  relocation.timeTermPriorSigmaS = options.timeTermPriorSigmaS;
  relocation.bootstrapResamples = options.resamples;
  relocation.seed = options.seed;
  auto solved = RelocateFromWaterWave(relocated.picks, {drop.place, drop.depthM}, relocation);
  if (!solved.ok()) {
    return failed(solved.message());
  }
  // A solve that succeeds can still return a coverage message; such a message fails the station as
  // well.
  if (!solved.value().coverage.message.empty()) {
    return failed(solved.value().coverage.message);
  }
  relocated.relocation = std::move(solved.value());
  relocated.drop = drop;
  return relocated;
}

std::string ResidualsText(const StationRelocation& relocated) {
  // relocation.residuals is read at the same index as each pick, so rows follow the picks' order.
  // residual_ms is the residual in seconds times 1000, so 0.0021 s prints as 2.10.
  std::string text = "shot,line,offset_km,residual_ms,used\n";
  for (std::size_t i = 0; i < relocated.picks.size(); ++i) {
    const WaterPick& pick = relocated.picks[i];
    const PickResidual& residual = relocated.relocation.residuals[i];
    text += StringPrintf("%d,%s,%.3f,%.2f,%s\n", pick.shotNumber, pick.line.c_str(),
                         residual.distanceKm, residual.residualS * 1000.0,
                         residual.used ? "yes" : "no");
  }
  return text;
}

int RunRelocateCommand(const RelocateCommandOptions& given, std::FILE* out, std::FILE* err,
                       const std::atomic<int>& interrupts) {
  // Its Waiting() is handed through options.waiting to every lock wait below, both the job reads
  // and the positions update.
  CommandInterrupts stop(interrupts, err,
                         "Interrupted: the station at hand is finished and positions.csv written "
                         "with the stations done; the others are left (Ctrl-C again stops "
                         "without writing)",
                         "Interrupted again: nothing more written; positions.csv is left as it "
                         "was");
  RelocateCommandOptions options = given;
  options.waiting = &stop.Waiting();
  const Result<Survey> read = ReadSurveyFile(options.surveyFile);
  if (!read.ok()) {
    std::fprintf(err, "%s\n", read.message().c_str());
    return kSurveyExitUsage;
  }
  const Survey& survey = read.value();
  const Phase* phase = nullptr;
  // With no --phase, the first phase of kind water, in the survey file's order, is used and any
  // later ones are ignored.
  if (options.phase.empty()) {
    for (const Phase& candidate : survey.phases) {
      if (phase == nullptr && candidate.kind == PhaseKind::kWater) {
        phase = &candidate;
      }
    }
  } else {
    phase = survey.phase(options.phase);
  }
  if (phase == nullptr) {
    std::fprintf(err, "obscut-survey relocate: %s\n",
                 options.phase.empty()
                     ? "the survey has no phase of kind water; name one with --phase"
                     : ("no phase " + options.phase + " in " + survey.filePath).c_str());
    return kSurveyExitUsage;
  }
  // Every --only name is checked before any work starts, so one misspelt station stops the command
  // with a usage exit.
  for (const std::string& name : options.only) {
    bool known = false;
    for (const SurveyStation& station : survey.stations) {
      known = known || station.name == name;
    }
    if (!known) {
      std::fprintf(err, "obscut-survey relocate: no station %s in %s\n", name.c_str(),
                   survey.filePath.c_str());
      return kSurveyExitUsage;
    }
  }
  bool allRelocated = true;
  try {
    // Read first, so that a file that does not read stops the command before any work.
    const auto positions = ReadPositionsFile(PositionsFilePath(survey));
    if (!positions.ok()) {
      std::fprintf(err, "obscut-survey relocate: %s\n", positions.message().c_str());
      return kSurveyExitStopped;
    }
    std::map<std::string, std::string> rows;  // the stations relocated, by name
    for (const SurveyStation& station : survey.stations) {
      if (!options.only.empty() &&
          std::find(options.only.begin(), options.only.end(), station.name) == options.only.end()) {
        continue;
      }
      // This is checked before each station: after the first interrupt no new station starts, and
      // allRelocated is set false so the exit code becomes stopped.
      if (stop.Finishing()) {
        allRelocated = false;  // this station and the rest are left
        break;
      }
      const auto relocated = RelocateStation(survey, station.name, *phase, options);
      // After a second interrupt, this station's result is dropped and nothing more is written,
      // positions.csv included.
      if (stop.Stopping()) {
        return kSurveyExitStopped;
      }
      if (relocated.ok()) {
        for (const std::string& warning : relocated.value().warnings) {
          std::fprintf(err, "warning: %s\n", warning.c_str());
        }
      }
      // A failed station is reported and skipped; the other stations go on, and their rows are
      // still written.
      if (!relocated.ok()) {
        std::fprintf(err, "%s\n", relocated.message().c_str());
        allRelocated = false;
        continue;
      }
      const Relocation& r = relocated.value().relocation;
      // Called without an error code, this throws on failure, and the catch below turns that into
      // a stopped exit.
      std::filesystem::create_directories(RelocationFolder(survey));
      const std::string residuals =
          (std::filesystem::path(RelocationFolder(survey)) / (station.name + "_residuals.csv"))
              .string();
      const std::string picture =
          (std::filesystem::path(RelocationFolder(survey)) / (station.name + "_relocation.svg"))
              .string();
      // The picture is written only after the residuals succeed, and a failure of either keeps
      // this station's row out of positions.csv.
      Status written = WriteWholeFile(residuals, ResidualsText(relocated.value()));
      if (written.ok()) {
        written = WriteWholeFile(picture, RelocationSvg(station.name, relocated.value().picks, r,
                                                        relocated.value().drop.place));
      }
      if (!written.ok()) {
        std::fprintf(err, "%s\n", written.message().c_str());
        allRelocated = false;
        continue;
      }
      rows[station.name] = PositionsRow(station.name, r);
      std::fprintf(out,
                   "%s: y %.4f x %.4f km, depth %.1f m (2 sigma %.1f, %.1f, %.1f m), "
                   "%.4f km/s, time term %.4f s, rms %.2f ms, %d picks used, %d rejected, "
                   "drift %.1f m towards %.1f degrees\n",
                   station.name.c_str(), r.place.yKm, r.place.xKm, r.depthM, r.y2SigmaM, r.x2SigmaM,
                   r.depth2SigmaM, r.waterVelocityKmS, r.timeTermS, r.rmsMs, r.picksUsed,
                   r.picksRejected, r.driftM, r.driftAzimuthDeg);
    }
    // positions.csv is written once for all stations done, even after a first interrupt, and not
    // at all when no station succeeded.
    if (!rows.empty() && !stop.Stopping()) {
      if (Status written = UpdatePositionsFile(survey, rows, options.waiting); !written.ok()) {
        std::fprintf(err, "%s\n", written.message().c_str());
        return kSurveyExitStopped;
      }
    }
    if (stop.Stopping()) {
      return kSurveyExitStopped;
    }
  } catch (const std::exception& error) {  // FileError, or a folder the system refused
    std::fprintf(err, "obscut-survey relocate: %s\n", error.what());
    return kSurveyExitStopped;
  }
  std::fflush(out);
  // The command exits as finished only when every chosen station was relocated and its files
  // written; any failure or early stop exits as stopped, after the good rows are saved.
  return allRelocated ? kSurveyExitFinished : kSurveyExitStopped;
}

}  // namespace obscut
