#include "survey/pick_section_file.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "section/prepared_section.h"
#include "section/segy_section_reader.h"

namespace obscut {

Result<PickSectionFile> ReadPickSectionFile(const PickSectionRequest& request) {
  auto opened = ReadSegySection(request.path);
  if (const std::string* problem = std::get_if<std::string>(&opened)) {
    return Status::Failed(*problem);
  }
  const SegySection& segy = std::get<SegySection>(opened);
  SectionSettings settings;
  settings.inputPath = request.path;
  settings.band = request.band;
  settings.minTime = request.minTime;
  settings.debias = true;
  settings.reduceVelocity = 0.0;
  auto prepared = PrepareSection(segy, settings);
  if (const std::string* problem = std::get_if<std::string>(&prepared)) {
    return Status::Failed(*problem);
  }
  const PreparedSection& filtered = std::get<PreparedSection>(prepared);
  const double interval = segy.sampleIntervalSeconds;
  const double firstTime = FirstSampleTime(segy, settings);

  PickSectionFile file;
  file.section.sampleInterval = interval;
  file.section.traces.reserve(segy.traces.size());
  for (std::size_t i = 0; i < segy.traces.size(); ++i) {
    const SectionTrace& header = segy.traces[i];
    file.shots.push_back(header.shotNumber);
    file.deepestWaterKm = std::max(file.deepestWaterKm, header.waterDepthMetres / 1000.0);
    const std::vector<double> values = filtered.Filtered(i);
    std::size_t first = 0;
    std::size_t last = values.size();
    if (request.keepWindow) {
      const double from =
          request.keepWindow->Earliest(header.rangeKm) - request.marginSeconds - firstTime;
      const double to =
          request.keepWindow->Latest(header.rangeKm) + request.marginSeconds - firstTime;
      const auto index = [&](double seconds) {
        return static_cast<std::size_t>(
            std::clamp(std::floor(seconds / interval), 0.0, static_cast<double>(values.size())));
      };
      first = index(from);
      last = std::max(first, index(to) + 1 > values.size() ? values.size() : index(to) + 1);
    }
    PickTrace trace;
    trace.offsetKm = header.rangeKm;
    trace.firstSampleTime = firstTime + static_cast<double>(first) * interval;
    trace.values.assign(values.begin() + static_cast<std::ptrdiff_t>(first),
                        values.begin() + static_cast<std::ptrdiff_t>(last));
    file.section.traces.push_back(std::move(trace));
  }
  return file;
}

}  // namespace obscut
