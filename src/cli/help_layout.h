// The --help text of a command, laid out from its CLI11 app: usage, what it does, its commands
// with their own options, its options with the value's name and default, the "--" line and the
// closing text. help2man makes the manual pages from it, so option lines start with '-'.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/command_parser.h"

namespace obscut::cli {

std::string LayOutHelp(const CLI::App& app, const HelpTexts& texts);

}  // namespace obscut::cli
