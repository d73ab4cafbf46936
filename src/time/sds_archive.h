// The SeisComP data structure (SDS) that instrument pools hand miniSEED out in: one file per
// channel and UTC day, ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY. Only names and
// the files that exist; what the files hold is the miniSEED reader's business.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace obscut {

// A station as SEED names it, "NET.STA.LOC" (the location may be empty: "XX.OBS07.").
struct SeedStation {
  std::string network;
  std::string station;
  std::string location;
  std::string text() const { return network + "." + station + "." + location; }
};

// "NET.STA.LOC" as its parts, or nothing when it is not: a network of 1-2, a station of 1-5
// and a location of 0-2 letters or digits.
std::optional<SeedStation> ParseSeedStation(std::string_view text);

// Whether `code` is a channel code: three letters or digits ("HHZ", "HDH", "HH1").
bool IsSeedChannelCode(std::string_view code);

// ROOT/YEAR/NET/STA/CHA.D/NET.STA.LOC.CHA.D.YEAR.DOY; `dayOfYear` from 1.
std::string SdsDayFilePath(const std::string& root, const SeedStation& station,
                           const std::string& channel, int year, int dayOfYear);

// Every day file of the station in the archive, of `channels` (all when empty), in path
// order: what a survey job that reads the archive depends on.
std::vector<std::string> SdsStationDayFiles(const std::string& root, const SeedStation& station,
                                            const std::vector<std::string>& channels);

// The years of the archive that hold a folder of the station (YEAR/NET/STA), in order.
std::vector<int> SdsStationYears(const std::string& root, const SeedStation& station);

// The channel codes the archive holds for the station (its CHA.D folders), in code order.
std::vector<std::string> SdsStationChannels(const std::string& root, const SeedStation& station);

}  // namespace obscut
