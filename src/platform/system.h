// Small services of the operating system that differ between POSIX and Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace obscut {

// The character that separates folders in the paths this program forms and reads.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// Where the folder part of `path` ends: the index of its last folder separator ('/', and on
// Windows '\\' too, or the colon of a drive's current folder as in "C:line1"), or npos when
// the path names no folder.
std::size_t FolderPartEnd(std::string_view path);

// Starts the text viewer on `path` without waiting for it: "NotePad.exe " + path on Windows,
// the desktop's default opener elsewhere. False when the viewer cannot be started.
bool StartTextViewer(const std::string& path);

// True when `stream` is an interactive terminal.
bool IsTerminal(std::FILE* stream);

// `path` made absolute against the current folder and lexically normal ("a/./b/../c" -> "a/c"),
// as a file dialog returns the names it offers. An empty path stays empty.
std::string AbsoluteNormalPath(const std::string& path);

// Which file `path` reaches once every link is followed: two paths with the same identity name
// one file, whatever their spelling, links or hard links. Nothing when no file is there.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Whether a file could be created at `path`, or replaced if it exists, for writing, without
// creating or touching anything: 0 when it looks possible, else the errno value the attempt
// would most likely meet (ENOENT for a missing folder, EACCES, EISDIR, ...).
int FileCreationProblem(const std::string& path);

// Whether `path` itself is a symbolic link (on Windows any reparse point: a link or a
// junction), not followed; false when nothing is there.
bool IsLink(const std::string& path);

// The size and last modification time of the file that `path` reaches once every link is
// followed; nothing when nothing is there.
struct FileFacts {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // nanoseconds since 1970-01-01 UTC
  bool regular = false;         // a file, not a folder or a device
};
std::optional<FileFacts> ReadFileFacts(const std::string& path);

// The files that a wildcard pattern (`*`, `?`, `[...]` in any part of the path) matches,
// sorted; folders and devices are left out.
std::vector<std::string> MatchFiles(const std::string& pattern);

// Brings what was written to a file, or the names in a folder, to the disk: 0, or the errno
// value of the failure.
int SyncToDisk(const std::string& path, bool folder);

// Renames the file `from` to `to`, replacing a file of that name in one step (Windows's
// rename refuses to replace one): 0, or the errno value of the failure.
int ReplaceFileName(const std::string& from, const std::string& to);

// Renames `from` (a file or a folder) to `to` only when nothing has that name, in one step:
// 0, or the errno value of the failure (EEXIST when `to` is taken).
int RenameWithoutReplacing(const std::string& from, const std::string& to);

// Exchanges the names of two existing folders: 0, or the errno value of the failure. One step
// on Linux; on Windows three renames, the second folder passing through the name
// `second` + ".exchange".
int ExchangeFolderNames(const std::string& first, const std::string& second);

}  // namespace obscut
