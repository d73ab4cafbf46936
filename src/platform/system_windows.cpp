// The operating system's services on Windows; system_posix.cpp holds POSIX systems'.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/system.h"
#include "platform/system_calls.h"
#include "platform/windows_error.h"

namespace obscut {

bool StartTextViewer(const std::string& path) {
  std::string command_line = "NotePad.exe " + path;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  if (path.empty()) {
    return std::nullopt;
  }
  // Opening for no access at all reads the identity of files that others hold open, and of
  // folders (backup semantics); links are followed as by stat.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) {
    return std::nullopt;
  }
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

int system_calls::ExistingFileWriteProblem(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0
             ? EACCES
             : 0;
}

int system_calls::FolderCreationProblem(const std::string& folder) {
  (void)folder;  // a folder's read-only attribute does not keep files out on Windows
  return 0;
}

bool IsLink(const std::string& path) {
  // Symbolic links and junctions are reparse points; the standard library's symlink_status
  // does not tell them on Windows.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<FileFacts> ReadFileFacts(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) {
    return std::nullopt;
  }
  // Windows counts 100-nanosecond ticks from 1601-01-01.
  constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
  const std::int64_t ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
  FileFacts facts;
  facts.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                         data.nFileSizeLow);
  facts.modifiedNs = (ticks - kTicksFrom1601To1970) * 100;
  facts.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  return facts;
}

namespace {

char Folded(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `name` matches the wildcard `pattern` (`*`, `?`, `[abc]`, `[a-z]`, `[!abc]`), without
// regard to case, as names are on Windows.
bool WildcardMatches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;  // the last `*` seen, to go back to
  std::size_t starName = 0;
  while (n < name.size()) {
    bool matched = false;
    std::size_t next = p + 1;
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
      continue;
    }
    if (p < pattern.size() && pattern[p] == '?') {
      matched = true;
    } else if (p < pattern.size() && pattern[p] == '[') {
      std::size_t q = p + 1;
      const bool negated = q < pattern.size() && (pattern[q] == '!' || pattern[q] == '^');
      q += negated ? 1 : 0;
      bool inSet = false;
      const std::size_t first = q;
      while (q < pattern.size() && (pattern[q] != ']' || q == first)) {
        if (q + 2 < pattern.size() && pattern[q + 1] == '-' && pattern[q + 2] != ']') {
          inSet |=
              Folded(name[n]) >= Folded(pattern[q]) && Folded(name[n]) <= Folded(pattern[q + 2]);
          q += 3;
        } else {
          inSet |= Folded(name[n]) == Folded(pattern[q]);
          ++q;
        }
      }
      if (q < pattern.size()) {
        matched = inSet != negated;
        next = q + 1;
      } else {
        matched = name[n] == '[';  // no closing bracket: a plain '['
      }
    } else if (p < pattern.size()) {
      matched = Folded(pattern[p]) == Folded(name[n]);
    }
    if (matched) {
      p = next;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool HasWildcard(std::string_view part) {
  return part.find_first_of("*?[") != std::string_view::npos;
}

}  // namespace

std::vector<std::string> MatchFiles(const std::string& pattern) {
  // The pattern's parts, each kept with the separator that follows it, so that the matches
  // are spelt as the pattern is.
  std::vector<std::string> candidates = {""};
  std::size_t start = 0;
  if (pattern.size() >= 2 && pattern[1] == ':') {
    start = 2;  // the drive
    candidates = {pattern.substr(0, 2)};
  }
  while (start < pattern.size()) {
    const std::size_t separator = pattern.find_first_of("\\/", start);
    const std::size_t end = separator == std::string::npos ? pattern.size() : separator;
    const std::string part = pattern.substr(start, end - start);
    const std::string after = separator == std::string::npos ? "" : pattern.substr(separator, 1);
    std::vector<std::string> next;
    for (const std::string& base : candidates) {
      if (!HasWildcard(part)) {
        next.push_back(base + part + after);
        continue;
      }
      std::error_code error;
      const std::filesystem::path folder = base.empty() ? std::filesystem::path(".") : base;
      for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] != '.' && WildcardMatches(part, name)) {
          next.push_back(base + name + after);
        }
      }
    }
    candidates = std::move(next);
    start = end + (separator == std::string::npos ? 0 : 1);
  }
  std::vector<std::string> files;
  for (const std::string& candidate : candidates) {
    const auto facts = ReadFileFacts(candidate);
    if (facts && facts->regular) {
      files.push_back(candidate);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

int SyncToDisk(const std::string& path, bool folder) {
  if (folder) {
    return 0;  // Windows writes a folder's names through on its own and flushes no folder
  }
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return ErrnoFromWindowsError(GetLastError());
  }
  const bool flushed = FlushFileBuffers(handle) != 0;
  const DWORD error = GetLastError();
  CloseHandle(handle);
  return flushed ? 0 : ErrnoFromWindowsError(error);
}

int ReplaceFileName(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
      0) {
    return 0;
  }
  const DWORD error = GetLastError();
  // Windows refuses to replace a folder as "access denied"; say what it is, as POSIX does.
  const DWORD attributes = GetFileAttributesA(to.c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EISDIR;
  }
  return ErrnoFromWindowsError(error);
}

int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING, MoveFileEx refuses a name that is taken.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0
             ? 0
             : ErrnoFromWindowsError(GetLastError());
}

int ExchangeFolderNames(const std::string& first, const std::string& second) {
  // Windows has no exchange of two names in one step.
  const std::string parked = second + ".exchange";
  if (MoveFileExA(second.c_str(), parked.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    return ErrnoFromWindowsError(GetLastError());
  }
  if (MoveFileExA(first.c_str(), second.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    const DWORD error = GetLastError();
    MoveFileExA(parked.c_str(), second.c_str(), MOVEFILE_WRITE_THROUGH);  // back as it was
    return ErrnoFromWindowsError(error);
  }
  if (MoveFileExA(parked.c_str(), first.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
    return ErrnoFromWindowsError(GetLastError());
  }
  return 0;
}

}  // namespace obscut
