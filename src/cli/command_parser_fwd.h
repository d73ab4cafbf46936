// The names a command's header needs to declare its options, without pulling CLI11 in: the
// definitions are in cli/command_parser.h, which only the command's source file includes.
#pragma once

namespace CLI {
class App;
}  // namespace CLI

namespace obscut::cli {
class CommandParser;
}  // namespace obscut::cli
