#include "recording/raw/exact_shot_plan.h"

#include <algorithm>
#include <cmath>

#include "base/float_conversion.h"
#include "recording/raw/recorder_file.h"
#include "recording/raw/window_placement.h"
#include "recording/window_length.h"
#include "recording/window_messages.h"

namespace obscut {
namespace {

using Kind = ShotStep::Kind;

// Window samples beyond any trace: a file this far from the window's grid lies past its end.
constexpr double kFarAway = 1e15;

void Add(std::vector<ShotStep>& steps, Kind kind, std::size_t file, std::size_t windowIndex = 0,
         std::size_t count = 0, std::int64_t firstFrame = 0) {
  steps.push_back({kind, file, windowIndex, count, firstFrame, {}});
}

void AddStop(std::vector<ShotStep>& steps, std::string message) {
  steps.push_back({Kind::kStop, 0, 0, 0, 0, std::move(message)});
}

// The stop for a file whose header gives no usable rate or sample size; nothing when it does.
std::optional<std::string> UnusableFile(const CataloguedRecorder& entry) {
  if (!UsableSampleRate(entry.sampleRate)) {
    return window_message::UnusableSampleRate(entry.path, entry.sampleRate);
  }
  if (entry.bytesPerSample <= 0) {
    return window_message::UnusableSampleSize(entry.path, entry.bytesPerSample);
  }
  return std::nullopt;
}

// The window sample, counted on the grid of a window whose sample 0 is sample `first` of file
// `base`, nearest to the first sample of file `next`. Whole seconds of the two start times are
// subtracted exactly before the rate is applied.
std::int64_t WindowIndexOfFileStart(const CataloguedRecorder& base, std::int64_t first,
                                    const CataloguedRecorder& next) {
  const double samples = (FileStartSeconds(next.start) - FileStartSeconds(base.start)) *
                             static_cast<double>(base.sampleRate) -
                         static_cast<double>(first);
  return RoundHalfAway(std::clamp(samples, -kFarAway, kFarAway));
}

}  // namespace

ExactShotPlanner::ExactShotPlanner(const RecorderCatalog& catalog, float minTime, float maxTime)
    : catalog_(catalog), minTime_(minTime), maxTime_(maxTime) {
  for (std::size_t i = 0; i < catalog_.size(); ++i) {
    if (catalog_[i].start.fileDay >= 0) {
      order_.push_back(i);
    }
  }
  std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
    return FileStartSeconds(catalog_[a].start) < FileStartSeconds(catalog_[b].start);
  });
}

void ExactShotPlanner::PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                                std::optional<std::uint16_t> samplesPerTrace,
                                std::vector<ShotStep>& steps) const {
  steps.clear();
  // Which file takes the window, as a position in the time order, and the window's first
  // sample in it; nothing when no file does.
  std::optional<std::size_t> taker;
  std::int64_t first = 0;
  std::vector<ShotStep> search;
  for (std::size_t position = 0; position < order_.size(); ++position) {
    const CataloguedRecorder& entry = catalog_[order_[position]];
    if (const std::optional<std::string> unusable = UnusableFile(entry)) {
      AddStop(search, *unusable);
      break;
    }
    if (!samplesPerTrace) {
      const Result<std::uint16_t> length = TraceLength(minTime_, maxTime_, entry.sampleRate);
      if (!length.ok()) {
        AddStop(search, length.message());
        break;
      }
      samplesPerTrace = length.value();
      Add(search, Kind::kWriteOutputHeaders, order_[position], 0, *samplesPerTrace);
    }
    // The offset in microseconds from the table's exact second: no single-precision value on
    // the way.
    const double offset =
        ShotOffsetMicrosOnRecorderClock(shot, clockOffset.value_or(0.0), entry.start);
    const std::int64_t start = FirstSampleIndexFromMicros(offset, minTime_, entry.sampleRate);
    if (start == kNoSampleIndex) {
      break;  // a shot time that is no number: placed nowhere
    }
    if (start < FrameCount(entry)) {
      // The first file whose data run past the window's start; a window that ends before
      // them lies wholly in a gap or before the recording, and no later file holds it either.
      if (!WindowEndsBeforeData(start, *samplesPerTrace)) {
        taker = position;
        first = start;
      }
      break;
    }
  }

  // The files whose date is not recognised that the native search would pass over first.
  const std::size_t searched = taker ? order_[*taker] : catalog_.size();
  for (std::size_t i = 0; i < searched; ++i) {
    if (catalog_[i].start.fileDay < 0) {
      Add(steps, Kind::kLogDateNotRecognised, i);
    }
  }
  steps.insert(steps.end(), search.begin(), search.end());
  if (taker && (steps.empty() || steps.back().kind != Kind::kStop)) {
    PlanFill(*taker, first, *samplesPerTrace, steps);
  }
}

void ExactShotPlanner::PlanFill(std::size_t position, std::int64_t first,
                                std::size_t samplesPerTrace, std::vector<ShotStep>& steps) const {
  const std::size_t index = order_[position];
  const CataloguedRecorder& base = catalog_[index];
  std::size_t filled = 0;
  std::int64_t firstFrame = first;
  if (first < 0) {
    // Leading zeros; at most samplesPerTrace of them, as the window reaches the data.
    filled = static_cast<std::size_t>(-first);
    firstFrame = 0;
    Add(steps, Kind::kZeros, index, 0, filled);
    Add(steps, Kind::kLogStartsBefore, index);
  }
  std::size_t count =
      std::min(static_cast<std::size_t>(FrameCount(base) - firstFrame), samplesPerTrace - filled);
  Add(steps, Kind::kFrames, index, filled, count, firstFrame);
  filled += count;
  if (filled == samplesPerTrace) {
    Add(steps, Kind::kWriteTrace, index);
    Add(steps, Kind::kLogMatched, index);
    return;
  }
  Add(steps, Kind::kLogExtendsBeyond, index);

  for (std::size_t later = position + 1; later < order_.size(); ++later) {
    const std::size_t nextIndex = order_[later];
    const CataloguedRecorder& next = catalog_[nextIndex];
    if (const std::optional<std::string> unusable = UnusableFile(next)) {
      AddStop(steps, *unusable);
      return;
    }
    const std::int64_t at = WindowIndexOfFileStart(base, first, next);
    if (at > static_cast<std::int64_t>(filled)) {
      // A gap: zeros up to the next file's first sample, or to the window's end.
      const std::size_t gapEnd =
          static_cast<std::size_t>(std::min<std::int64_t>(at, std::int64_t(samplesPerTrace)));
      Add(steps, Kind::kZeros, nextIndex, filled, gapEnd - filled);
      filled = gapEnd;
    }
    if (filled == samplesPerTrace) {
      Add(steps, Kind::kWriteTrace, nextIndex);
      Add(steps, Kind::kLogAlsoMatched, nextIndex);
      return;
    }
    // Samples of the next file that fall on window samples already filled are not taken.
    const std::int64_t overlap = static_cast<std::int64_t>(filled) - at;
    const std::int64_t frames = FrameCount(next);
    if (overlap >= frames) {
      continue;  // the whole file lies inside what is filled already
    }
    count = std::min(static_cast<std::size_t>(frames - overlap), samplesPerTrace - filled);
    Add(steps, Kind::kFrames, nextIndex, filled, count, overlap);
    filled += count;
    if (filled == samplesPerTrace) {
      Add(steps, Kind::kWriteTrace, nextIndex);
      Add(steps, Kind::kLogAlsoMatched, nextIndex);
      return;
    }
    Add(steps, Kind::kLogExtendsBeyond, nextIndex);
  }
  // Zeros after the last file's data, and a log line for every one of them.
  const std::size_t last = order_.back();
  const std::size_t padding = samplesPerTrace - filled;
  Add(steps, Kind::kZeros, last, filled, padding);
  Add(steps, Kind::kLogMeetsLastFile, last, 0, padding);
  Add(steps, Kind::kWriteTrace, last);
}

}  // namespace obscut
