/*
 * Pads every cell except the last of each row to the width of its column's widest cell across all
 * rows, header included. It then puts two spaces between columns and strips trailing spaces; rows
 * may differ in their number of cells.
 */
#include "survey/text_table.h"

#include <algorithm>

namespace obscut {

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& cells : rows) {
    widths.resize(std::max(widths.size(), cells.size()), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      widths[i] = std::max(widths[i], cells[i].size());
    }
  }
  std::string table;
  for (const auto& cells : rows) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::string cell = cells[i];
      if (i + 1 < cells.size()) {
        cell.resize(widths[i], ' ');
        cell += "  ";
      }
      line += cell;
    }
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    table += line + "\n";
  }
  return table;
}

}  // namespace obscut
