// The overwrite guard: a path that the run would write reaches an input whatever its spelling,
// through a symbolic link, a hard link or a folder reached another way; a file that merely
// looks like an input does not.
#include "run/input_guard.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace obscut {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::WriteText;

TEST(InputGuardTest, CatchesEveryPathThatReachesAnInput) {
  ScratchDir scratch;
  const fs::path dir = fs::canonical(scratch.path());
  const auto in = [&dir](const std::string& name) { return (dir / name).string(); };
  WriteText(in("OBS00001.001"), "recorder bytes");
  WriteText(in("shots.txt"), "shot table text");
  WriteText(in("copy.sgy"), "recorder bytes");
  fs::create_directory(in("sub"));
  fs::create_directory_symlink(dir, in("alias"));
  fs::create_symlink(in("OBS00001.001"), in("link.sgy"));
  fs::create_symlink("OBS00001.001", in("relative-link.sgy"));
  fs::create_symlink(in("missing.sgy"), in("dangling.sgy"));
  fs::create_hard_link(in("shots.txt"), in("hard.sgy"));

  struct Case {
    const char* name;
    std::string recorder;   // the recorder file as the run was given it
    std::string shotTable;  // the shot table as the run was given it
    std::string written;    // a path the run would write
    bool reachesAnInput;
  };
  const std::string folderName = dir.filename().string();
  const Case cases[] = {
      {"the recorder file itself", in("OBS00001.001"), in("shots.txt"), in("OBS00001.001"), true},
      {"the shot table by a folder spelled with ..", in("OBS00001.001"), in("shots.txt"),
       in("sub/../shots.txt"), true},
      {"the shot table by its folder's own name after ..", in("OBS00001.001"), in("shots.txt"),
       in("../" + folderName + "/shots.txt"), true},
      {"a symbolic link to the recorder file", in("OBS00001.001"), in("shots.txt"), in("link.sgy"),
       true},
      {"a relative symbolic link to the recorder file", in("OBS00001.001"), in("shots.txt"),
       in("relative-link.sgy"), true},
      {"a hard link to the shot table", in("OBS00001.001"), in("shots.txt"), in("hard.sgy"), true},
      {"the recorder file through a linked folder", in("OBS00001.001"), in("shots.txt"),
       in("alias/OBS00001.001"), true},
      {"a recorder file given through a linked folder", in("alias/OBS00001.001"), in("shots.txt"),
       in("OBS00001.001"), true},
      {"a shot table that does not exist yet, by its own name", in("OBS00001.001"), in("new.txt"),
       in("sub/../new.txt"), true},
      {"a copy of the recorder file", in("OBS00001.001"), in("shots.txt"), in("copy.sgy"), false},
      {"a file that does not exist", in("OBS00001.001"), in("shots.txt"), in("linech1.sgy"), false},
      {"a symbolic link to a file that does not exist", in("OBS00001.001"), in("shots.txt"),
       in("dangling.sgy"), false},
      {"the folder that holds the inputs", in("OBS00001.001"), in("shots.txt"), dir.string(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InputGuard guard({{c.recorder, 1}}, c.shotTable);
    EXPECT_EQ(guard.WouldReplaceAnInput(c.written), c.reachesAnInput);
  }
}

}  // namespace
}  // namespace obscut

#endif  // _WIN32
