// The messages with which a run stops or finishes.
#pragma once

#include <optional>
#include <string>

#include "shots/shot_table.h"

namespace obscut::run_message {

inline constexpr char kTooManyFiles[] = "Maximum number of files selected is exceeded.";
// "temporaty" is the message as users have always seen it; kept as it is on purpose.
inline constexpr char kLogNotCreated[] = "Can not open a temporaty file to hold the ascii header";
inline constexpr char kShotTableNotOpened[] = "Error opening shot table";
inline constexpr char kShotTableHeaderShort[] = "Error reading header lines of shot table";
inline constexpr char kShotLineBad[] = "Error in shot table";
inline constexpr char kViewerNotStarted[] = "Not able to load with NotePad.exe";
inline constexpr char kInterrupted[] = "The conversion was interrupted";

inline std::string LogWouldOverwriteInput(const std::string& logPath) {
  return "Log file " + logPath + " would overwrite an input file";
}

inline std::string OutputWouldOverwriteInput(const std::string& outputPath) {
  return "Output file " + outputPath + " would overwrite an input file";
}

inline std::string FolderInUse(const std::string& folder) {
  return "Output folder " + folder + " is in use by another conversion";
}

// A shot line that stops the run: the line that held no shot keeps the words it has always
// had; a value that is no finite number is named with its line.
inline std::string ShotLineBad(const ShotTable& table) {
  if (table.lineProblem().empty()) {
    return kShotLineBad;
  }
  return std::string(kShotLineBad) + ", line " + std::to_string(table.lineNumber()) + ": " +
         table.lineProblem();
}

// Why the header lines of `table` stopped the run; nothing when they were read.
inline std::optional<std::string> ShotTableHeaderBad(ShotTable::HeaderResult read,
                                                     const ShotTable& table) {
  switch (read) {
    case ShotTable::HeaderResult::kRead:
      return std::nullopt;
    case ShotTable::HeaderResult::kShort:
      return kShotTableHeaderShort;
    case ShotTable::HeaderResult::kError:
      break;
  }
  return ShotLineBad(table);
}

inline std::string ShotTableChanged(const std::string& path) {
  return "The shot table " + path +
         " changed while it was read (another program wrote to it or cut it short); the "
         "traces may not be those of the whole table";
}

inline constexpr char kMiniseedNeedsStandard[] =
    "miniSEED recordings are written only as standard SEG-Y: the native files hold the "
    "recorder's unsigned 16-bit counts, which cannot hold miniSEED's 32-bit integers or floats";
inline constexpr char kChoiceWithoutMiniseed[] =
    "A station or channels are chosen, but the files are recorder files, not miniSEED";
inline constexpr char kNoMiniseedInThisBuild[] =
    "A station or channels are chosen, but this build of obscut reads no miniSEED (libmseed "
    "is not built for Windows)";
inline constexpr char kDriftCorrectedTwice[] =
    "the miniSEED data are flagged Q (quality controlled: drift-corrected already, as "
    "ocean-bottom pools use the flag) and a clock correction is applied as well: the drift "
    "may be corrected twice";

// GCC 12 at -O3 (the MinGW build) warns falsely (-Wrestrict) on literal + string + literal, so
// the message is built piece by piece.
inline std::string MiniseedNotInThisBuild(const std::string& path) {
  std::string message = "File ";
  message += path;
  message +=
      " is miniSEED, but this build of obscut reads no miniSEED (libmseed is not built "
      "for Windows); convert miniSEED recordings with the Linux or macOS build";
  return message;
}

inline std::string NotMiniseed(const std::string& path) {
  return "File " + path +
         " is not miniSEED; a run reads either recorder files or miniSEED files, not both";
}

inline std::string NeitherRecorderNorMiniseed(const std::string& path) {
  std::string message = "File ";
  message += path;
  message +=
      " is neither a recorder file nor miniSEED: its header holds no start date and no "
      "usable sample rate and size";
  return message;
}

inline std::string SeedVolumeNotMiniseed(const std::string& path) {
  std::string message = "File ";
  message += path;
  message += " is a full SEED volume, not miniSEED: write its data records out as miniSEED first";
  return message;
}

// The summary of a finished run; the line feed is a line break in the message.
std::string Summary(unsigned traceCount);

}  // namespace obscut::run_message
