// Opens a SEG-Y file, of obscut's native dialect or a standard one, as a SegySection whose
// samples are read from the mapped file when drawn.
#pragma once

#include <string>
#include <variant>

#include "section/segy_section.h"

namespace obscut {

// The section, or a message naming the file and saying what is wrong with it: it cannot be
// read, it is not laid out as a SEG-Y file we read, or it holds no traces.
std::variant<SegySection, std::string> ReadSegySection(const std::string& path);

}  // namespace obscut
