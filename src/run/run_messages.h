// The messages with which a run stops or finishes.
#pragma once

#include <string>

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

inline std::string ShotTableChanged(const std::string& path) {
  return "The shot table " + path +
         " changed while it was read (another program wrote to it or cut it short); the "
         "traces may not be those of the whole table";
}

// The summary of a finished run; the line feed is a line break in the message.
std::string Summary(unsigned traceCount);

}  // namespace obscut::run_message
