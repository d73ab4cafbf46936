#include "survey/station_inputs.h"

#include "time/sds_archive.h"

namespace obscut {

std::vector<std::string> StationDataFiles(const SurveyStation& station) {
  if (!station.miniseed || station.miniseed->sdsRoot.empty()) {
    return station.recorderFiles;
  }
  const std::optional<SeedStation> seed = ParseSeedStation(station.miniseed->station);
  if (!seed) {
    return {};  // the survey file was refused for it
  }
  return SdsStationDayFiles(station.miniseed->sdsRoot, *seed, station.miniseed->channels);
}

std::string MiniseedChoiceText(const SurveyStation& station, const std::string& shownRoot) {
  if (!station.miniseed) {
    return {};
  }
  std::string text = station.miniseed->station.empty() ? "-" : station.miniseed->station;
  std::string channels;
  // Piece by piece: GCC 12 at -O3 (the MinGW build) warns falsely (-Wrestrict) on a literal
  // added to a string.
  for (const std::string& channel : station.miniseed->channels) {
    if (!channels.empty()) {
      channels += ',';
    }
    channels += channel;
  }
  text += ' ';
  text += channels.empty() ? std::string("all") : channels;
  if (!station.miniseed->sdsRoot.empty()) {
    text += " sds=";
    text += shownRoot;
  }
  return text;
}

}  // namespace obscut
