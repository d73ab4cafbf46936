// Rows of cells as a table with aligned columns, for the terminal; the last column is left
// unpadded, as it holds free text.
#pragma once

#include <string>
#include <vector>

namespace obscut {

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace obscut
