/*
 * Turns each job's status into a summary row and renders the rows three ways: an aligned terminal
 * table, CSV and Markdown. All three use the same column list and the same cell texts, and each
 * format escapes cells its own way. Writing creates the output folder and puts the CSV and then
 * the Markdown file into it through the whole-file writer. A separate lock file in that folder
 * lets callers keep the look at the jobs and the writing from overlapping with another run.
 */
#include "survey/survey_summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/system.h"
#include "survey/text_table.h"
#include "survey/whole_file.h"

namespace obscut {
namespace {

// The header, in the order Cells gives a row's values; the Markdown alignment counts on traces and
// the two shot counts being the fourth to sixth columns.
const std::vector<std::string> kColumns{"line",
                                        "station",
                                        "outcome",
                                        "traces",
                                        "shots without trace",
                                        "shots over a gap",
                                        "clock offset first",
                                        "clock offset last",
                                        "notes"};

// An empty clock offset shows as "-", so those columns never hold a blank cell.
std::vector<std::string> Cells(const SummaryRow& row) {
  return {row.line,
          row.station,
          row.outcome,
          std::to_string(row.traces),
          std::to_string(row.shotsWithoutTrace),
          std::to_string(row.shotsOverGap),
          row.clockOffsetFirst.empty() ? "-" : row.clockOffsetFirst,
          row.clockOffsetLast.empty() ? "-" : row.clockOffsetLast,
          row.notes};
}

// The separator goes only between parts: none comes before the first, and an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += (i > 0 ? separator : "") + parts[i];
  }
  return text;
}

// A cell is quoted only when it holds a comma, a double quote or a newline, and each quote inside
// is doubled: a"b,c becomes "a""b,c".
std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// An unescaped pipe would end the cell, so it is escaped; a newline would end the table row, so it
// becomes a space.
std::string MarkdownCell(const std::string& text) {
  std::string cell;
  for (const char c : text) {
    if (c == '|') {
      cell += "\\|";
    } else if (c == '\n') {
      cell += ' ';
    } else {
      cell += c;
    }
  }
  return cell;
}

}  // namespace

// Gathers the notes in a fixed order: the first line of the record's message, the record's
// warnings, why the job stands as it does, the last redo's outcome and first message line, earlier
// pick files, and last a running or unfinished note. Without a record the counts stay zero and the
// offsets stay empty.
SummaryRow MakeSummaryRow(const SurveyJob& job, const JobStatus& status) {
  SummaryRow row;
  row.line = job.line;
  row.station = job.station;
  row.outcome = StateName(status.state);
  std::vector<std::string> notes;
  if (status.record) {
    const JobRecord& record = *status.record;
    row.traces = record.traces;
    row.shotsWithoutTrace = record.shotsWithoutTrace;
    row.shotsOverGap = record.shotsOverGap;
    row.clockOffsetFirst = record.clockOffsetFirst;
    row.clockOffsetLast = record.clockOffsetLast;
    if (!record.message.empty()) {
      // Keeps only the text before the first newline; a message without a newline is kept whole.
      notes.push_back(record.message.substr(0, record.message.find('\n')));
    }
    notes.insert(notes.end(), record.warnings.begin(), record.warnings.end());
  }
  if (!status.why.empty()) {
    notes.push_back(status.why);
  }
  if (status.lastRedo) {
    const JobRecord& redo = *status.lastRedo;
    notes.push_back("the last redo " + OutcomeName(redo.outcome) + " (" +
                    std::filesystem::path(status.lastRedoFolder).filename().string() +
                    "): " + redo.message.substr(0, redo.message.find('\n')));
  }
  if (!status.earlierPicks.empty()) {
    std::string files;
    for (const std::string& name : status.earlierPicks) {
      files += (files.empty() ? "" : ", ") + name;
    }
    notes.push_back("picks made before the last redo: " + files);
  }
  // A running job always gets its note; the unfinished note appears only when there is no last
  // redo and the state is not failed.
  if (status.running) {
    notes.push_back("running now in " + job.station + ".partial");
  } else if (status.unfinished && !status.lastRedo && status.state != JobState::kFailed) {
    notes.push_back("an unfinished run left " + job.station + ".partial");
  }
  row.notes = Joined(notes, "; ");
  return row;
}

std::string SummaryTable(const std::vector<SummaryRow>& rows) {
  std::vector<std::vector<std::string>> cells{kColumns};
  for (const SummaryRow& row : rows) {
    cells.push_back(Cells(row));
  }
  return AlignedTable(cells);
}

std::string SummaryCsv(const std::vector<SummaryRow>& rows) {
  std::string csv = Joined(kColumns, ",") + "\n";
  for (const SummaryRow& row : rows) {
    std::vector<std::string> cells = Cells(row);
    for (std::string& cell : cells) {
      cell = CsvCell(cell);
    }
    csv += Joined(cells, ",") + "\n";
  }
  return csv;
}

std::string SummaryMarkdown(const std::vector<SummaryRow>& rows) {
  std::string md = "| " + Joined(kColumns, " | ") + " |\n|";
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    // Columns 3 to 5, counted from zero, are the counts, and they are aligned right.
    md += (i >= 3 && i <= 5) ? "---:|" : "---|";
  }
  md += "\n";
  for (const SummaryRow& row : rows) {
    std::vector<std::string> cells = Cells(row);
    for (std::string& cell : cells) {
      cell = MarkdownCell(cell);
    }
    md += "| " + Joined(cells, " | ") + " |\n";
  }
  return md;
}

// Creates the folder first, then writes the CSV before the Markdown; a failed CSV returns at once,
// so the Markdown file is not touched.
Status WriteSummaryFiles(const Survey& survey, const std::vector<SummaryRow>& rows) {
  std::error_code error;
  std::filesystem::create_directories(survey.outputFolder, error);
  if (error) {
    return Status::Failed("Cannot create " + survey.outputFolder + ": " + error.message());
  }
  if (Status written = WriteWholeFile(survey.outputFolder + "/summary.csv", SummaryCsv(rows));
      !written.ok()) {
    return written;
  }
  return WriteWholeFile(survey.outputFolder + "/summary.md", SummaryMarkdown(rows));
}

// The lock file lives in the output folder, so that folder is created before waiting; the label
// and `waiting` are passed to FileLock::Wait as given.
Result<FileLock> LockSummaryFiles(const Survey& survey, const LockWaiting* waiting) {
  std::error_code error;
  std::filesystem::create_directories(survey.outputFolder, error);
  if (error) {
    return Status::Failed("Cannot create " + survey.outputFolder + ": " + error.message());
  }
  return FileLock::Wait((std::filesystem::path(survey.outputFolder) / ".summary.lock").string(),
                        "obscut-survey run", waiting);
}

}  // namespace obscut
