// <output>/positions.csv: the relocated position of each station, one row a station,
//
//   station,y_km,x_km,depth_m,water_velocity_km_s,time_term_s,y_2sigma_m,x_2sigma_m,
//   depth_2sigma_m,rms_ms,picks_used,picks_rejected,drift_m,drift_azimuth_deg
//
// written by `obscut-survey relocate` (a relocation of some stations keeps the other rows)
// and read by the exports, which place a station there rather than at its drop position.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/result.h"
#include "geometry/station_position.h"
#include "geometry/water_wave_relocation.h"
#include "survey/file_lock.h"
#include "survey/survey_file.h"

namespace obscut {

std::string PositionsFilePath(const Survey& survey);

// One row's text (without the line end), the numbers as the file keeps them.
std::string PositionsRow(const std::string& station, const Relocation& relocation);
// The header line (without the line end).
std::string PositionsHeader();

struct PositionsFile {
  std::map<std::string, std::string> rows;  // station -> its row's text
  std::map<std::string, StationPosition> positions;
};

// The file's rows, or an empty file when there is none; a row that does not read fails,
// naming the file and the line, and so does one whose position no output can hold: a
// coordinate beyond 214748.3647 km (a SEG-Y header's decimetres), a depth below 0 or beyond
// 11000 m, or anything that is not a finite number.
Result<PositionsFile> ReadPositionsFile(const std::string& path);

// The whole file's text, the rows in station-name order.
std::string PositionsText(const PositionsFile& file);

// Puts `rows` (station -> its row's text) into positions.csv over the rows it holds at that
// moment, under the file's lock (<output>/.positions.csv.lock, waited for with `waiting`), so
// that relocations of other stations written meanwhile by other programs stay. The file is
// written whole; a failure names it, and leaves it as it was.
Status UpdatePositionsFile(const Survey& survey, const std::map<std::string, std::string>& rows,
                           const LockWaiting* waiting);

// The relocated position of `station`, if the file has one.
std::optional<StationPosition> RelocatedPosition(const PositionsFile& file,
                                                 const std::string& station);

}  // namespace obscut
