// Where the station of a SEG-Y file lies along the model profile, kept in the file's picks
// file as one comment line, so that it travels with the picks and survives a restart:
//
//   # station at 12.345 km along the profile
//
// Readers of the picks pass over comment lines, so older versions still load such a file, and
// a file without the line simply has no position yet.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace obscut {

// The position the comment lines give (the last such line), or nothing.
std::optional<double> StationNoteKm(const std::vector<std::string>& comments);

// `comments` with their position lines replaced by one for `km` (none when nothing), placed
// after the other comments.
std::vector<std::string> WithStationNote(const std::vector<std::string>& comments,
                                         std::optional<double> km);

}  // namespace obscut
