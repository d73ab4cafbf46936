// obscut-segy's whole command: `info FILE...` and `standardise [OPTION]... IN OUT`, help,
// version and usage errors, and the exit status. The program's main is a call of it.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "cli/command_line.h"

namespace obscut {

inline constexpr int kSegyToolExitDone = cli::kExitDone;
inline constexpr int kSegyToolExitFailed = cli::kExitFailed;
inline constexpr int kSegyToolExitUsage = cli::kExitUsage;

// `arguments` without the program name; results go to `out`, messages to `err`.
int RunSegyToolCommand(std::span<const std::string_view> arguments, std::FILE* out, std::FILE* err);

}  // namespace obscut
