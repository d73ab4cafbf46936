// Files users bring and files we replace, on every system: bounded reading (a size beyond any
// real file, a line beyond any real line, a byte-order mark, CR LF) and whole-file replacing
// (the old file stays until the new one is complete, one previous version kept, the system's
// cause named). special_files_test.cpp has the cases that need POSIX's pipes, devices and
// mounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "platform/text_line_reader.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteText;

TEST(BoundedText, RefusesASizeAndALineBeyondTheLimitsNamingThem) {
  ScratchDir dir;
  const TextLimits limits{1000, 20};
  struct Case {
    std::string text;
    std::string message;  // "" when the text is taken
  };
  const Case cases[] = {
      {std::string(1001, '\n'),
       "FILE holds 1001 bytes, more than the 1000 bytes a file of this "
       "kind may hold; it was not read."},
      {std::string(1000, '\n'), ""},
      {"short\nalso short\n" + std::string(21, 'x') + "\n",
       "FILE, line 3: the line is longer than 20 bytes; this is not a text file of the kind "
       "expected here."},
      // A line of exactly the limit, with CR LF and without a final line end.
      {std::string(20, 'x') + "\r\n" + std::string(20, 'y'), ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("text.txt");
    WriteText(path, c.text);
    const Result<std::string> read = ReadBoundedText(path, limits);
    if (c.message.empty()) {
      ASSERT_TRUE(read.ok()) << read.message();
      EXPECT_EQ(read.value(), c.text);
      continue;
    }
    ASSERT_FALSE(read.ok());
    std::string message = read.message();
    message.replace(message.find(path), path.size(), "FILE");
    EXPECT_EQ(message, c.message);
  }
  // A sparse file far beyond the limit is refused by its size, without being read.
  const std::string huge = dir.File("huge.csv");
  WriteText(huge, "");
  std::filesystem::resize_file(huge, 100LL * 1024 * 1024);
  const Result<std::string> read = ReadBoundedText(huge);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.message(), huge +
                                " holds 104857600 bytes, more than the 67108864 bytes a file "
                                "of this kind may hold; it was not read.");
}

TEST(BoundedText, SkipsAByteOrderMarkAndCutsLinesAtLfOrCrLf) {
  ScratchDir dir;
  const std::string path = dir.File("bom.txt");
  WriteText(path, "\xEF\xBB\xBFreference instrument\r\nsecond\n\nlast");
  const Result<std::string> read = ReadBoundedText(path);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read.value(), "reference instrument\r\nsecond\n\nlast");
  EXPECT_EQ(TextLines(read.value()),
            (std::vector<std::string_view>{"reference instrument", "second", "", "last"}));
  EXPECT_EQ(TextLines("a\n"), std::vector<std::string_view>{"a"});
  EXPECT_EQ(TextLines(""), std::vector<std::string_view>{});
  // Only a mark at the very start is one.
  EXPECT_EQ(WithoutByteOrderMark("x\xEF\xBB\xBF"), "x\xEF\xBB\xBF");

  // The line reader passes over the mark too, and counts its bytes as read.
  auto lines = TextLineReader::Open(path, 400);
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(lines.value().ReadLine(), "reference instrument\n");
  EXPECT_EQ(lines.value().bytesRead(), 3 + 22);
  // Without a mark nothing is skipped, even for a file shorter than one.
  const std::string tiny = dir.File("tiny.txt");
  WriteText(tiny, "7");
  auto tinyLines = TextLineReader::Open(tiny, 400);
  ASSERT_TRUE(tinyLines.ok());
  EXPECT_EQ(tinyLines.value().ReadLine(), "7");
  EXPECT_EQ(tinyLines.value().ReadLine(), std::nullopt);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplacingFile, ReplacesWholeAndKeepsOnePreviousVersion) {
  ScratchDir dir;
  const std::string path = dir.File("a.picks.csv");
  const std::string previous = path + ".previous";
  ReplaceFileWhole(path, "first\n", previous);
  EXPECT_EQ(ReadText(path), "first\n");
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"a.picks.csv"});
  ReplaceFileWhole(path, "second\n", previous);
  ReplaceFileWhole(path, "third\n", previous);
  EXPECT_EQ(ReadText(path), "third\n");
  EXPECT_EQ(ReadText(previous), "second\n");
  EXPECT_EQ(FolderNames(dir.path()),
            (std::vector<std::string>{"a.picks.csv", "a.picks.csv.previous"}));

  // A write given up before Commit leaves the file as it was and no temporary behind.
  {
    ReplacingFile unfinished = ReplacingFile::Create(path, previous);
    unfinished.Write("cut sh");
    EXPECT_TRUE(std::filesystem::exists(unfinished.temporaryPath()));
  }
  EXPECT_EQ(ReadText(path), "third\n");
  EXPECT_EQ(ReadText(previous), "second\n");
  EXPECT_EQ(FolderNames(dir.path()),
            (std::vector<std::string>{"a.picks.csv", "a.picks.csv.previous"}));
}

TEST(ReplacingFile, AFailedWriteNamesTheSystemsCauseAndLeavesTheOldFile) {
  ScratchDir dir;
  struct Case {
    std::string path;
    FileError::Cause cause;
    std::string message;
  };
  const std::string inMissingFolder = dir.File("gone/picture.png");
  const std::string folder = dir.File("folder");
  std::filesystem::create_directory(folder);
  const Case cases[] = {
      {inMissingFolder, FileError::Cause::kNotFound, inMissingFolder + " was not found."},
      {folder, FileError::Cause::kIsFolder, folder + " is a folder, not a file."},
  };
  for (const Case& c : cases) {
    try {
      ReplaceFileWhole(c.path, "png");
      ADD_FAILURE() << c.path << " was written";
    } catch (const FileError& error) {
      EXPECT_EQ(error.cause(), c.cause);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"folder"});
}

}  // namespace
}  // namespace obscut
