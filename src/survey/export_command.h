// `obscut-survey export SURVEY.toml --format txin|tomo2d|fast [--line L] [--phases Pg,Pn]
// [--codes Pg=1,PmP=2] [--output FILE]`: every station of a line with its picks, in one file of
// a modelling program (geometry/model_exports.h), placed along the line's profile: each
// station at its relocated position (positions.csv) when there is one, else its drop, else
// the shot table's; each shot at its place in the shot table.
#pragma once

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/result.h"
#include "cli/command_parser_fwd.h"
#include "survey/file_lock.h"
#include "survey/survey_file.h"

namespace obscut {

enum class ExportFormat { kTxIn, kTomo2d, kFast };

struct ExportCommandOptions {
  std::string surveyFile;
  ExportFormat format = ExportFormat::kTxIn;
  std::string line;                  // empty: the survey's only line
  std::string station;               // empty: every station of the line (obscut-view: one)
  std::vector<std::string> phases;   // names or codes; empty: every phase
  std::map<std::string, int> codes;  // phase name -> code written
  std::string output;                // empty: <output>/<line>.<format's extension>
  // How a job folder that another program holds (a run replacing it) is waited for; none
  // (obscut-view) fails at once, naming the job.
  const LockWaiting* waiting = nullptr;
};

// Declares export's options on `command`, reading into `options` (all but its survey file).
void DeclareExportOptions(cli::CommandParser& parser, CLI::App& command,
                          ExportCommandOptions& options);

// "tx.in", "tomo2d", "fast": what the default file name ends in.
std::string ExportExtension(ExportFormat format);

// The file's whole text for `options` on `survey`; `warnings` gets picks left out and
// stations without picks. Fails naming the line, station, file or value at fault.
Result<std::string> ExportLineText(const Survey& survey, const ExportCommandOptions& options,
                                   std::vector<std::string>& warnings);

// Writes the export whole (a temporary name, then renamed); the exit status. A job folder that
// another program holds is waited for. The user's interrupts count up in `interrupts`: at one
// the file is still finished and written whole; at two the command stops, writing nothing.
int RunExportCommand(const ExportCommandOptions& options, std::FILE* out, std::FILE* err,
                     const std::atomic<int>& interrupts);

}  // namespace obscut
