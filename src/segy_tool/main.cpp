// obscut-segy: looks at SEG-Y files of obscut and turns native ones into standard ones.
#include <cstdio>
#include <string_view>
#include <vector>

#include "segy_tool/segy_tool_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return obscut::RunSegyToolCommand(arguments, stdout, stderr);
}
