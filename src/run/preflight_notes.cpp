#include "run/preflight_notes.h"

#include <cstdint>
#include <filesystem>

#include "base/string_printf.h"
#include "run/preflight_report.h"

namespace obscut {
namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    text += (text.empty() ? "" : ", ") + item;
  }
  return text;
}

// "3 shots taken by no file (1, 7, 9)", or nothing when no shot qualifies.
void AddShotNote(const std::vector<std::int16_t>& numbers, const char* what,
                 std::vector<std::string>& notes) {
  if (!numbers.empty()) {
    notes.push_back(StringPrintf("%zu %s %s (%s)", numbers.size(),
                                 numbers.size() == 1 ? "shot" : "shots", what,
                                 ShotRuns(numbers).c_str()));
  }
}

}  // namespace

std::vector<std::string> UnrecognisedDateFiles(const PreflightFindings& findings) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < findings.catalog.size(); ++i) {
    const CataloguedRecorder& file = findings.catalog[i];
    if (file.start.fileDay < 0) {
      files.push_back(StringPrintf("%zu (%s)", i + 1,
                                   std::filesystem::path(file.path).filename().string().c_str()));
    }
  }
  return files;
}

std::vector<std::string> SampleRateChanges(const PreflightFindings& findings) {
  std::vector<std::string> changes;
  const CataloguedRecorder* previous = nullptr;
  for (std::size_t i = 0; i < findings.catalog.size(); ++i) {
    const CataloguedRecorder& file = findings.catalog[i];
    if (file.start.fileDay < 0) {
      continue;
    }
    if (previous && previous->sampleRate != file.sampleRate) {
      changes.push_back(StringPrintf("%g to %g samples/s at file %zu",
                                     static_cast<double>(previous->sampleRate),
                                     static_cast<double>(file.sampleRate), i + 1));
    }
    previous = &file;
  }
  return changes;
}

std::vector<std::string> PreflightNotes(const PreflightFindings& findings) {
  std::vector<std::string> notes = findings.warnings;
  if (const auto files = UnrecognisedDateFiles(findings); !files.empty()) {
    notes.push_back("files whose date is not recognised: " + Joined(files));
  }
  if (const auto changes = SampleRateChanges(findings); !changes.empty()) {
    notes.push_back("sample rate changes: " + Joined(changes));
  }
  std::vector<std::int16_t> noTrace;
  std::vector<std::int16_t> leading;
  std::vector<std::int16_t> padded;
  for (const ShotForecast& shot : findings.shots) {
    if (!shot.trace) {
      noTrace.push_back(shot.shot.shotNumber);
    }
    if (shot.leadingZeros) {
      leading.push_back(shot.shot.shotNumber);
    }
    if (shot.padded) {
      padded.push_back(shot.shot.shotNumber);
    }
  }
  AddShotNote(noTrace, "taken by no file", notes);
  std::vector<std::int16_t> uncovered;
  for (const ShotRecord& shot : findings.clockScan.uncovered) {
    uncovered.push_back(shot.shotNumber);
  }
  AddShotNote(uncovered, "outside the clock synchronisations", notes);
  AddShotNote(leading, "with windows starting before their file's first sample", notes);
  AddShotNote(padded, "with windows padded with zeros after the last file", notes);
  return notes;
}

}  // namespace obscut
