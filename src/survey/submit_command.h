// obscut-survey submit: the survey's jobs that are not done, handed to a cluster's scheduler
// (Slurm) as one array of a task a job and a summary job after it; or, with --dry-run, the
// scripts and commands shown and nothing submitted.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "survey/survey_file.h"

namespace obscut {

struct SubmitOptions {
  std::string scheduler;  // "slurm", the one there is
  std::string partition;
  std::string account;
  std::string timePerJob;  // empty: from the jobs' sizes
  std::string memPerJob;   // empty: from the jobs' sizes
  int maxParallel = 0;
  int arraySize = 0;  // 0: the cluster's MaxArraySize less one
  std::vector<std::string> sbatchOptions;
  bool dryRun = false;
  bool trustLocks = false;
};

// `jobs` are the ones --only picked (every job without it). Scripts and ids go to `out`,
// what is skipped and why to `err`. Exit status 0 when submitted (or nothing was left to
// submit), 1 when refused or sbatch failed.
int RunSubmitCommand(const Survey& survey, const std::vector<const SurveyJob*>& jobs,
                     const SubmitOptions& options, std::FILE* out, std::FILE* err);

}  // namespace obscut
