// The recorder's raw data files as a recording: each file is a segment of four channels, its
// text header the description, and its own window planners (native or exact placement,
// shot_plan.h) say where a shot's window lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording/placement.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/raw/recorder_file.h"
#include "recording/raw/shot_plan.h"
#include "recording/recording.h"

namespace obscut {

class RawRecording final : public Recording {
 public:
  // `catalog` describes the run's recorder files in processing order, as the header pass read
  // them, and must outlive the recording. Windows run from `minTime` to `maxTime` seconds after
  // each shot, placed as `placement` says.
  RawRecording(const RecorderCatalog& catalog, float minTime, float maxTime,
               Placement placement = Placement::kNative);

  // The recorder's channel count, which a run's outputs must know before any file is read.
  static std::size_t Channels();

  std::size_t ChannelCount() const override { return Channels(); }
  std::string ChannelName(std::size_t channel) const override;

  std::size_t SegmentCount() const override { return catalog_.size(); }
  const std::string& SegmentName(std::size_t segment) const override {
    return catalog_[segment].path;
  }
  double SampleRate(std::size_t segment) const override { return catalog_[segment].sampleRate; }
  std::optional<std::int64_t> StartMicros(std::size_t segment) const override;
  std::span<const std::uint8_t> Description(std::size_t segment) const override {
    return catalog_[segment].header.asciiHeader();
  }

  void PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                std::optional<std::uint16_t> samplesPerTrace,
                std::vector<ShotStep>& steps) const override;

  // Only one recorder file is open at a time; the one last read stays open for the next
  // shot, which mostly reads on in the same file.
  Status ReadSamples(std::size_t segment, std::int64_t firstSample, ChannelSpans channels) override;

 private:
  const RecorderCatalog& catalog_;
  ShotPlanner planner_;
  std::optional<RecorderFile> open_;
  std::size_t openIndex_ = 0;
  std::vector<std::uint8_t> frameBytes_;  // kept for the run
};

}  // namespace obscut
