// A file written whole, so that its final name always holds either the old content or the
// complete new one, never a cut version: the bytes go to a temporary name beside it, reach
// the disk (fsync), and only then is the temporary renamed over the final name. A write that
// fails (a full disk, a removed folder) removes the temporary and raises FileError naming the
// path and the system's cause; the old file is left as it was.
//
// With a `previousPath`, the file the new one replaces stays under that name (one previous
// version: an older one there goes).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace obscut {

// What the temporary name adds to the final one, before the process id and a count of the
// process's replacements ("job.json.partial-1234-0").
inline constexpr char kReplacingSuffix[] = ".partial-";

class ReplacingFile {
 public:
  // Creates the temporary file beside `path`.
  static ReplacingFile Create(std::string path, std::string previousPath = {});

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Without Commit, the temporary file goes and the final name is untouched.
  ~ReplacingFile();

  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return temporary_; }

  void Write(std::span<const std::uint8_t> bytes);
  void Write(std::string_view text);

  // Flushes to the disk and puts the file under its final name.
  void Commit();

 private:
  ReplacingFile(std::string path, std::string temporary, int fd, std::string previousPath);
  [[noreturn]] void Fail(int error_number);
  void Discard() noexcept;

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  std::string previous_;
};

// The last step of ReplacingFile::Commit for a file that another writer made, complete and
// closed, at `temporaryPath` beside `path`: brings it to the disk and renames it over `path`
// (keeping the replaced file as `previousPath` when one is given). On failure the temporary
// file is removed and FileError, naming `path` and the system's cause, is raised.
void CommitReplacement(const std::string& temporaryPath, const std::string& path,
                       const std::string& previousPath = {});

// `bytes` as the whole content of `path`, as ReplacingFile writes it.
void ReplaceFileWhole(const std::string& path, std::string_view bytes,
                      const std::string& previousPath = {});

}  // namespace obscut
