// A SEG-Y file of either dialect as obscut-segy reads it: `info` on the input, then
// `standardise` into a scratch file, and `info` on what that wrote, through the code path of
// obscut-segy's main. The input is the file's bytes, written to a scratch folder.
//
// Beyond the sanitizers: a standardise that succeeds writes a file that info reads as a
// standard file, nothing is left under a temporary name, and no file is left open.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_scratch.h"
#include "segy_tool/segy_tool_command.h"

using namespace obscut;

namespace {

std::FILE* NullStream() {
  static std::FILE* const stream = std::fopen("/dev/null", "w");
  return stream;
}

int Run(std::vector<std::string_view> arguments) {
  return RunSegyToolCommand(arguments, NullStream(), NullStream());
}

void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  scratch.Write("linech2.sgy", std::span<const std::uint8_t>(data, size));
  const std::string input = scratch.File("linech2.sgy");
  const std::string output = scratch.File("standard.sgy");

  static_cast<void>(NullStream());  // opened before the count, once per process
  const int descriptors = fuzz::OpenFileDescriptorCount();
  static_cast<void>(Run({"info", input}));
  const int converted = Run({"standardise", "--min-time=-1.5", input, output});
  if (converted == kSegyToolExitDone && Run({"info", output}) != kSegyToolExitDone) {
    Fail("info cannot read what standardise wrote\n");
  }
  if (converted != kSegyToolExitDone && std::filesystem::exists(output)) {
    Fail("a failed standardise left its output\n");
  }
  if (std::filesystem::exists(output + ".part")) {
    Fail("standardise left its temporary file\n");
  }
  if (fuzz::OpenFileDescriptorCount() != descriptors) {
    Fail("obscut-segy left a file open\n");
  }
  scratch.Clear();
  return 0;
}
