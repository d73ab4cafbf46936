// Files users bring and files we replace: bounded reading (what is not a regular file, a size
// beyond any real file, a line beyond any real line, a byte-order mark, CR LF), the shot table's
// and clock file's line reader on the same hostile paths, whole-file replacing (the old file
// stays until the new one is complete, one previous version kept, the system's cause named),
// and SEG-Y outputs created anew under a reader's mapping.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "platform/mapped_file.h"
#include "platform/replacing_file.h"
#include "platform/text_line_reader.h"
#include "segy/output_file.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;
using testing::WriteText;

// A scratch folder with one path of each hostile kind, named for the table's cases.
struct HostilePaths {
  ScratchDir dir;
  std::string fifo = dir.File("fifo.csv");
  std::string zero = dir.File("zero.csv");
  std::string folder = dir.File("folder.csv");
  std::string missing = dir.File("missing.csv");
  HostilePaths() {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::create_directory(folder);
  }
};

TEST(BoundedText, RefusesWhatIsNotARegularFileWithoutWaitingOrReadingForever) {
  HostilePaths paths;
  struct Case {
    std::string path;
    std::string message;
  };
  const std::string notRegular =
      " is not a regular file (a folder, a device or a pipe); it was "
      "not read.";
  const Case cases[] = {
      {paths.fifo, paths.fifo + notRegular},
      {paths.zero, paths.zero + notRegular},
      {paths.folder, paths.folder + ": Is a directory"},
      {paths.missing, paths.missing + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    const Result<std::string> read = ReadBoundedText(c.path);
    ASSERT_FALSE(read.ok()) << c.path;
    EXPECT_EQ(read.message(), c.message);
    // The line reader of the shot table and the clock file refuses them the same way, but
    // for a pipe, which it reads as a stream (below).
    if (c.path == paths.fifo) {
      continue;
    }
    const Result<TextLineReader> lines = TextLineReader::Open(c.path, 400);
    ASSERT_FALSE(lines.ok()) << c.path;
    EXPECT_EQ(lines.message(), c.message);
  }
}

// A shot table given as a pipe (`--shot-table <(sed ... shots.txt)`) is read as a stream.
TEST(TextLineReader, ReadsAPipeAsAStream) {
  ScratchDir dir;
  const std::string fifo = dir.File("shots.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::FILE* out = std::fopen(fifo.c_str(), "w");  // waits for the reader
    std::fputs("\xEF\xBB\xBFheader\r\n1207 187\n", out);
    std::fclose(out);
  });
  auto lines = TextLineReader::Open(fifo, 400);
  ASSERT_TRUE(lines.ok()) << lines.message();
  EXPECT_EQ(lines.value().ReadLine(), "header\n");
  EXPECT_EQ(lines.value().ReadLine(), "1207 187\n");
  EXPECT_EQ(lines.value().ReadLine(), std::nullopt);
  writer.join();
}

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

// A full disk: a small file system of its own, where this machine lets the test mount one.
TEST(ReplacingFile, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
  ScratchDir dir;
  const std::string mount = dir.File("small");
  std::filesystem::create_directory(mount);
  const std::string command = "mount -t tmpfs -o size=64k obscut-test " + mount + " 2>/dev/null";
  if (geteuid() != 0 || std::system(command.c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount rights)";
  }
  const std::string path = mount + "/picture.png";
  ReplaceFileWhole(path, std::string(1000, 'o'));
  try {
    ReplaceFileWhole(path, std::string(200 * 1024, 'n'));
    ADD_FAILURE() << "a file larger than the disk was written";
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileError::Cause::kDiskFull);
    EXPECT_EQ(std::string(error.what()),
              "There is not enough space on the disk to write " + path + ".");
  }
  EXPECT_EQ(ReadText(path), std::string(1000, 'o'));
  EXPECT_EQ(FolderNames(mount), std::vector<std::string>{"picture.png"});
  EXPECT_EQ(std::system(("umount " + mount).c_str()), 0);
}

// A viewer maps a SEG-Y file; the same line is converted again into it, shorter. The new
// output is a new file, so the mapped bytes stay the old ones and are safe to touch.
TEST(OutputFile, IsCreatedAnewSoAMappingOfTheOldFileStaysWhole) {
  ScratchDir dir;
  const std::string path = dir.File("line1ch1.sgy");
  const std::vector<std::uint8_t> old(464400, 7);
  testing::WriteBytes(path, old);
  const MappedFile mapped = MappedFile::Open(path);
  {
    OutputFile fresh = OutputFile::Create(path);
    fresh.Write(std::vector<std::uint8_t>(126900, 9));
    fresh.Close();
  }
  EXPECT_EQ(std::filesystem::file_size(path), 126900u);
  const auto bytes = mapped.bytes();
  ASSERT_EQ(bytes.size(), old.size());
  EXPECT_EQ(bytes.back(), 7);  // past the new file's end: a SIGBUS had the file been cut
  EXPECT_EQ(bytes[1000], 7);
}

}  // namespace
}  // namespace obscut
