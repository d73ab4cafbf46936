// The operating system's services that POSIX systems and Windows implement apart (the same
// cases run in the Linux build and, under Wine, in the Windows build): wildcard matching,
// file facts, file identity, links, replacing a file, renaming onto free names only and the
// exchange of two folders' names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/binary_file.h"
#include "platform/file_handle.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "run/processing_log.h"
#include "segy/output/output_file.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteText;

TEST(MatchFiles, MatchesWildcardsInAnyPartOfThePathAndOnlyFiles) {
  ScratchDir dir;
  for (const char* folder : {"a", "b", "a/OBS00009.001"}) {
    std::filesystem::create_directories(dir.File(folder));
  }
  for (const char* file : {"a/OBS00002.001", "a/OBS00001.001", "a/OBS00010.001", "a/notes.txt",
                           "b/OBS00001.001", "b/OBS00001.002"}) {
    WriteText(dir.File(file), "x");
  }
  const struct {
    const char* pattern;
    std::vector<const char*> expected;
  } cases[] = {
      // Sorted, and the folder named like a recorder file left out.
      {"a/OBS*.001", {"a/OBS00001.001", "a/OBS00002.001", "a/OBS00010.001"}},
      {"a/OBS0000?.001", {"a/OBS00001.001", "a/OBS00002.001"}},
      {"a/OBS0000[13].001", {"a/OBS00001.001"}},
      {"a/OBS0000[0-1].001", {"a/OBS00001.001"}},
      {"a/OBS0000[!1].001", {"a/OBS00002.001"}},
      {"*/OBS00001.001", {"a/OBS00001.001", "b/OBS00001.001"}},
      {"?/*.00[12]",
       {"a/OBS00001.001", "a/OBS00002.001", "a/OBS00010.001", "b/OBS00001.001", "b/OBS00001.002"}},
      {"a/notes.txt", {"a/notes.txt"}},
      {"a/*", {"a/OBS00001.001", "a/OBS00002.001", "a/OBS00010.001", "a/notes.txt"}},
      {"a/OBS*.002", {}},
      {"c/*", {}},
      {"a/missing.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> expected;
    for (const char* file : c.expected) {
      expected.push_back(dir.File(file));
    }
    EXPECT_EQ(MatchFiles(dir.File(c.pattern)), expected);
  }
}

TEST(ReadFileFacts, GivesSizeModificationTimeAndKind) {
  ScratchDir dir;
  const std::string file = dir.File("shots.txt");
  WriteText(file, "12345");
  // 2001-09-09T01:46:40Z, in whole seconds: MinGW's C++ library sets no fraction.
  const auto when = std::chrono::sys_seconds(std::chrono::seconds(1'000'000'000));
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(when));

  const auto facts = ReadFileFacts(file);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->size, 5);
  EXPECT_EQ(facts->modifiedNs, 1'000'000'000'000'000'000);
  EXPECT_TRUE(facts->regular);

  const auto folder = ReadFileFacts(dir.path().string());
  ASSERT_TRUE(folder.has_value());
  EXPECT_FALSE(folder->regular);
  EXPECT_FALSE(ReadFileFacts(dir.File("missing.txt")).has_value());
}

TEST(IdentifyFile, OneFileWhateverItsSpellingOrLinkTwoFilesApart) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  WriteText(dir.File("one.txt"), "1");
  WriteText(dir.File("two.txt"), "1");
  std::filesystem::create_hard_link(dir.File("one.txt"), dir.File("linked.txt"));

  const auto one = IdentifyFile(dir.File("one.txt"));
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(IdentifyFile(dir.File("sub/../one.txt")), one);
  EXPECT_EQ(IdentifyFile(dir.File("linked.txt")), one);
  EXPECT_NE(IdentifyFile(dir.File("two.txt")), one);
  EXPECT_TRUE(IdentifyFile(dir.File("sub")).has_value());
  EXPECT_FALSE(IdentifyFile(dir.File("missing.txt")).has_value());
  EXPECT_FALSE(IdentifyFile("").has_value());
}

TEST(IsLink, TellsALinkItselfFromWhatItReaches) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  WriteText(dir.File("file.txt"), "1");
  EXPECT_FALSE(IsLink(dir.File("file.txt")));
  EXPECT_FALSE(IsLink(dir.File("folder")));
  EXPECT_FALSE(IsLink(dir.File("missing")));
  // Links to a file, to a folder and to nothing; where the system lets no link be made (Windows
  // without the privilege), there is nothing more to see.
  std::error_code error;
  std::filesystem::create_symlink(dir.File("file.txt"), dir.File("to_file"), error);
  if (error) {
    return;
  }
  std::filesystem::create_directory_symlink(dir.File("folder"), dir.File("to_folder"), error);
  std::filesystem::create_symlink(dir.File("missing"), dir.File("dangling"), error);
  EXPECT_TRUE(IsLink(dir.File("to_file")));
  EXPECT_TRUE(IsLink(dir.File("to_folder")));
  EXPECT_TRUE(IsLink(dir.File("dangling")));
}

// Every writer of the file layer, given a name that is a symbolic link to a file of the
// user's, writes a new file of its own under that name; the file the link reached keeps its
// bytes. A link to nothing and a link to a folder go the same way.
TEST(WritersAtALink, WriteANewFileAndLeaveWhatTheLinkReached) {
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } writers[] = {
      {"BinaryFile::Create",
       [&](const std::string& path) {
         BinaryFile file = BinaryFile::Create(path);
         file.Write(bytes("new"));
         file.Close();
       }},
      {"OutputFile::Create (the SEG-Y files)",
       [&](const std::string& path) {
         OutputFile file = OutputFile::Create(path);
         file.Write(bytes("new"));
         file.Close();
       }},
      {"ProcessingLog::Open",
       [](const std::string& path) {
         ProcessingLog log;
         ASSERT_TRUE(log.Open(path).ok());
         log.Append("new");
         log.Close();
       }},
      {"OpenLockedForRewrite",
       [](const std::string& path) {
         int error_number = 0;
         FileHandle file = OpenLockedForRewrite(path, error_number);
         ASSERT_TRUE(file) << error_number;
         std::fputs("new", file.get());
       }},
      {"ReplaceFileWhole", [](const std::string& path) { ReplaceFileWhole(path, "new"); }},
      {"ReplaceFileWhole keeping the previous version",
       [](const std::string& path) { ReplaceFileWhole(path, "new", path + ".previous"); }},
  };
  const char* const kUsersText = "the user's own file\n";
  for (const auto& writer : writers) {
    for (const char* reaches : {"file", "nothing", "folder"}) {
      SCOPED_TRACE(std::string(writer.name) + ", a link to " + reaches);
      ScratchDir dir;
      const std::string own = dir.File("own.txt");
      WriteText(own, kUsersText);
      std::filesystem::create_directory(dir.File("folder"));
      const std::string target = std::string(reaches) == "file"     ? own
                                 : std::string(reaches) == "folder" ? dir.File("folder")
                                                                    : dir.File("missing");
      const std::string name = dir.File("out.sgy");
      std::error_code error;
      std::filesystem::create_symlink(target, name, error);
      if (error) {
        GTEST_SKIP() << "the system lets no link be made here";
      }
      // The previous version's names are links too: neither is written through.
      std::filesystem::create_symlink(own, name + ".previous", error);
      std::filesystem::create_symlink(own, name + ".previous.partial", error);

      writer.write(name);

      EXPECT_EQ(ReadText(own), kUsersText);
      EXPECT_FALSE(IsLink(name));
      EXPECT_TRUE(std::filesystem::is_regular_file(name));
      EXPECT_EQ(ReadText(name), "new");
      EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
      EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
    }
  }
}

TEST(ExchangeFolderNames, SwapsTwoFoldersAndLeavesNothingElse) {
  ScratchDir dir;
  for (const char* folder : {"new", "old"}) {
    std::filesystem::create_directory(dir.File(folder));
    WriteText(dir.File(std::string(folder) + "/which.txt"), folder);
  }
  EXPECT_EQ(ExchangeFolderNames(dir.File("new"), dir.File("old")), 0);
  EXPECT_EQ(ReadText(dir.File("old/which.txt")), "new");
  EXPECT_EQ(ReadText(dir.File("new/which.txt")), "old");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new", "old"}));

  // A missing folder: an error, and the other folder as it was.
  EXPECT_NE(ExchangeFolderNames(dir.File("new"), dir.File("gone")), 0);
  EXPECT_EQ(ReadText(dir.File("new/which.txt")), "old");
}

TEST(ReplaceFileName, PutsAFileInPlaceOfAnotherInOneStep) {
  ScratchDir dir;
  WriteText(dir.File("summary.csv"), "old");
  WriteText(dir.File("summary.csv.part"), "new");
  EXPECT_EQ(ReplaceFileName(dir.File("summary.csv.part"), dir.File("summary.csv")), 0);
  EXPECT_EQ(ReadText(dir.File("summary.csv")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("summary.csv.part")));
  // Onto a name not yet taken, and from a file that is not there.
  WriteText(dir.File("job.json.part"), "record");
  EXPECT_EQ(ReplaceFileName(dir.File("job.json.part"), dir.File("job.json")), 0);
  EXPECT_EQ(ReadText(dir.File("job.json")), "record");
  EXPECT_NE(ReplaceFileName(dir.File("job.json.part"), dir.File("job.json")), 0);
  EXPECT_EQ(ReadText(dir.File("job.json")), "record");
}

TEST(RenameWithoutReplacing, RenamesFilesAndFoldersOnlyOntoFreeNames) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("P1.partial"));
  WriteText(dir.File("P1.partial/job.json"), "new");
  std::filesystem::create_directory(dir.File("P1.stopped"));
  WriteText(dir.File("P1.stopped/job.json"), "old");
  WriteText(dir.File("picks.csv"), "mine");
  WriteText(dir.File("moved.csv"), "theirs");

  // A taken name: EEXIST, and both left as they were.
  EXPECT_EQ(RenameWithoutReplacing(dir.File("P1.partial"), dir.File("P1.stopped")), EEXIST);
  EXPECT_EQ(RenameWithoutReplacing(dir.File("moved.csv"), dir.File("picks.csv")), EEXIST);
  EXPECT_EQ(ReadText(dir.File("P1.stopped/job.json")), "old");
  EXPECT_EQ(ReadText(dir.File("picks.csv")), "mine");
  EXPECT_EQ(ReadText(dir.File("moved.csv")), "theirs");

  // Free names.
  EXPECT_EQ(RenameWithoutReplacing(dir.File("P1.partial"), dir.File("P1")), 0);
  EXPECT_EQ(ReadText(dir.File("P1/job.json")), "new");
  EXPECT_EQ(RenameWithoutReplacing(dir.File("moved.csv"), dir.File("P1/picks.csv")), 0);
  EXPECT_EQ(ReadText(dir.File("P1/picks.csv")), "theirs");
  EXPECT_EQ(RenameWithoutReplacing(dir.File("gone"), dir.File("P2")), ENOENT);
}

}  // namespace
}  // namespace obscut
