// Path rules of a survey: which names may become folder names, what a glob matches, and
// whether one folder lies inside another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace obscut {

// Why `name` cannot be a folder name of its own, or empty when it can: it must not be empty,
// "." or "..", nor hold a folder separator or a control character, so that no name leads a
// job outside its line's folder.
std::string PlainNameProblem(std::string_view name);

// The files that `pattern` (a shell glob, absolute) matches, in name order; folders are left
// out.
std::vector<std::string> GlobFiles(const std::string& pattern);

// `path` resolved as far as it exists (links followed), the rest added lexically.
std::string ResolvedPath(const std::string& path);

// Whether `inner` is `outer` or lies below it; both as ResolvedPath gives them.
bool PathIsWithin(const std::string& inner, const std::string& outer);

// `path` against `folder` when it is relative; lexically normal either way.
std::string PathFrom(const std::string& folder, const std::string& path);

}  // namespace obscut
