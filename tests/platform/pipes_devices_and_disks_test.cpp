// Files users bring and files we replace, where POSIX systems have what Windows has not
// (Linux only): what is not a regular file (a pipe, a device) read by the bounded reader and
// the shot table's line reader, a shot table given as a pipe, a full disk under a whole-file
// replacement, and SEG-Y outputs created anew under a reader's mapping.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/file_error.h"
#include "platform/mapped_file.h"
#include "platform/replacing_file.h"
#include "platform/text_line_reader.h"
#include "segy/output/output_file.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ReadText;
using testing::ScratchDir;

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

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

// Regression: a disk mounted read-only (a write-protected card) was reported as "Access to
// ... was denied.", which sends users after permissions. Every writer names it for what it is.
TEST(FileError, AReadOnlyDiskIsNamedSoByEveryWriter) {
  ScratchDir dir;
  const std::string mount = dir.File("card");
  std::filesystem::create_directory(mount);
  const std::string command = "mount -t tmpfs -o size=64k,ro obscut-test " + mount + " 2>/dev/null";
  if (geteuid() != 0 || std::system(command.c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a read-only tmpfs here (needs root and mount rights)";
  }
  const std::string path = mount + "/line1ch1.sgy";
  const std::string message =
      path + " is on a read-only file system; nothing can be written there.";
  const auto expectReadOnly = [&](const char* writer, const std::function<void()>& write) {
    SCOPED_TRACE(writer);
    try {
      write();
      ADD_FAILURE() << "written on a read-only disk";
    } catch (const FileError& error) {
      EXPECT_EQ(error.cause(), FileError::Cause::kReadOnly);
      EXPECT_EQ(std::string(error.what()), message);
    }
  };
  expectReadOnly("a whole-file replacement", [&] { ReplaceFileWhole(path, "png"); });
  // A SEG-Y output says so at its first write, as a file it could not create does.
  expectReadOnly("a SEG-Y output", [&] {
    OutputFile output = OutputFile::Create(path);
    output.Write(std::vector<std::uint8_t>(3600, 0));
    output.Close();
  });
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
