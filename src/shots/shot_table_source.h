// Where the shot table's lines come from, for every step that reads the table. A regular file
// is opened anew for each (the run checks that it did not change while it was read). Anything
// else, a pipe such as `--shots <(sort shots.txt)`, gives its bytes only once, so they are
// read whole at the first look and every later look (the SDS archive's day finding, the clock
// correction's scan, the run) reads those same bytes. A shot table is a few lines of text.
#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "shots/shot_table.h"

namespace obscut {

class ShotTableSource {
 public:
  ShotTableSource() = default;
  explicit ShotTableSource(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The table, ready for its header lines; fails as ShotTable::OpenShotTable fails. Raises
  // FileError when the system reports a read error.
  Result<ShotTable> Open();

 private:
  std::string path_;
  std::shared_ptr<const std::string> bytes_;  // of a table that is no regular file
};

}  // namespace obscut
