// The two batch scripts of a survey on Slurm: an array of one task a job, each running
// `obscut-survey run SURVEY --job ID`, and the summary job that runs `obscut-survey summary
// SURVEY` once every task has ended, however it ended (afterany).
#pragma once

#include <string>
#include <vector>

namespace obscut {

struct SlurmScriptSettings {
  std::string program;              // obscut-survey, by its absolute path: the version that looked
  std::string surveyFile;           // absolute
  std::string jobName;              // "obscut-<survey file's stem>"
  std::string logFolder;            // where each task's output goes (job-%A_%a.log)
  std::vector<std::string> jobIds;  // LINE/STATION, task 1 first
  std::string partition;            // empty: the cluster's default
  std::string account;
  std::string timePerJob;                  // Slurm's time text ("90", "1:30:00", "1-00:00:00")
  std::string memPerJob;                   // Slurm's memory text ("512M", "2G")
  int maxParallel = 0;                     // 0: as many as the cluster gives
  std::vector<std::string> sbatchOptions;  // each one more #SBATCH line, as given
};

struct SlurmScripts {
  std::string array;
  std::string summary;
};

SlurmScripts MakeSlurmScripts(const SlurmScriptSettings& settings);

// `text` in single quotes for bash, a quote inside written as '\''.
std::string ShellQuoted(const std::string& text);

// Whether `text` is a time Slurm reads (minutes, M:S, H:M:S, D-H, D-H:M, D-H:M:S); a memory
// size (a whole number with K, M, G or T, or none for megabytes).
bool IsSlurmTime(const std::string& text);
bool IsSlurmMemory(const std::string& text);

// Slurm's time text for `minutes`: "0:10:00", "1-02:00:00".
std::string SlurmTimeText(long long minutes);

}  // namespace obscut
