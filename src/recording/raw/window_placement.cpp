#include "recording/raw/window_placement.h"

#include <cmath>

#include "base/float_conversion.h"

namespace obscut {
namespace {

// Whole seconds of a day, hour and minute; 64 bits, as a day of 32767 overflows 32.
std::int64_t WholeSeconds(std::int64_t day, std::int64_t hour, std::int64_t minute) {
  return ((day * 24 + hour) * 60 + minute) * 60;
}

}  // namespace

float ShotOffset(const ShotRecord& shot, const RecorderStartTime& fileStart) {
  const std::int64_t whole = WholeSeconds(std::int64_t{shot.shotDay} - fileStart.fileDay,
                                          std::int64_t{shot.shotHour} - fileStart.fileHour,
                                          std::int64_t{shot.shotMinute} - fileStart.fileMinute);
  const double offset = static_cast<double>(whole) + static_cast<double>(shot.shotSecond) -
                        static_cast<double>(fileStart.fileSecond);
  return static_cast<float>(offset);
}

double ShotOffsetOnRecorderClock(const ShotRecord& shot, std::optional<double> clockOffset,
                                 const RecorderStartTime& fileStart) {
  if (!clockOffset) {
    return static_cast<double>(ShotOffset(shot, fileStart));
  }
  const std::int64_t whole = WholeSeconds(std::int64_t{shot.shotDay} - fileStart.fileDay,
                                          std::int64_t{shot.shotHour} - fileStart.fileHour,
                                          std::int64_t{shot.shotMinute} - fileStart.fileMinute);
  return static_cast<double>(whole) +
         (static_cast<double>(shot.shotSecond) - static_cast<double>(fileStart.fileSecond)) +
         *clockOffset;
}

double ShotOffsetMicrosOnRecorderClock(const ShotRecord& shot, double clockOffset,
                                       const RecorderStartTime& fileStart) {
  const std::int64_t whole = WholeSeconds(std::int64_t{shot.shotDay} - fileStart.fileDay,
                                          std::int64_t{shot.shotHour} - fileStart.fileHour,
                                          std::int64_t{shot.shotMinute} - fileStart.fileMinute) -
                             fileStart.fileSecond;
  return static_cast<double>(whole * 1'000'000) + ShotSecondMicros(shot) + clockOffset * 1e6;
}

std::int32_t ShotDayOnRecorderClock(const ShotRecord& shot, std::optional<double> clockOffset) {
  if (!clockOffset) {
    return shot.shotDay;
  }
  // The midnights the correction crosses, counted from the time of day the table gives (which
  // the table may write past 24 hours: only the correction moves the day).
  const double secondsIntoDay =
      static_cast<double>(WholeSeconds(0, shot.shotHour, shot.shotMinute)) +
      static_cast<double>(shot.shotSecond);
  const double days =
      std::floor((secondsIntoDay + *clockOffset) / 86400.0) - std::floor(secondsIntoDay / 86400.0);
  // A time that is not a finite number keeps the table's day: its window is placed nowhere.
  if (!std::isfinite(days) || std::fabs(days) > 100000.0) {
    return shot.shotDay;
  }
  return shot.shotDay + static_cast<std::int32_t>(days);
}

std::int64_t FirstSampleIndex(double shotOffset, float minTime, float sampleRate) {
  const double start = shotOffset + static_cast<double>(minTime);
  const double index = start * static_cast<double>(sampleRate);
  if (!std::isfinite(index)) {
    return kNoSampleIndex;
  }
  return RoundHalfAway(index);
}

std::int64_t FirstSampleIndexFromMicros(double shotOffsetMicros, float minTime, float sampleRate) {
  const double startMicros = shotOffsetMicros + static_cast<double>(minTime) * 1e6;
  // The product is exact for whole microseconds at the usual rates; the one division then
  // gives a half exactly where the start lies half a sample between two.
  const double index = startMicros * static_cast<double>(sampleRate) / 1e6;
  if (!std::isfinite(index)) {
    return kNoSampleIndex;
  }
  return RoundHalfAway(index);
}

bool WindowEndsBeforeData(std::int64_t firstSampleIndex, std::int64_t samplesPerTrace) {
  return firstSampleIndex < -samplesPerTrace;  // firstSampleIndex + samplesPerTrace < 0
}

bool WindowBeginsAfterData(std::int64_t firstSampleIndex, std::int32_t bytesPerSample,
                           std::int64_t dataLength) {
  if (firstSampleIndex < 0) {
    return false;
  }
  // index * frameBytes >= dataLength, without forming a product that may overflow.
  const std::int64_t frameBytes = std::int64_t{4} * bytesPerSample;
  const std::int64_t firstIndexPastData = (dataLength + frameBytes - 1) / frameBytes;
  return firstSampleIndex >= firstIndexPastData;
}

double FileStartSeconds(const RecorderStartTime& fileStart) {
  return static_cast<double>(
      WholeSeconds(fileStart.fileDay, fileStart.fileHour, fileStart.fileMinute) +
      fileStart.fileSecond);
}

double WindowSampleTime(const ShotRecord& shot, std::int64_t sampleIndex, float sampleRate,
                        float minTime, std::optional<double> clockOffset) {
  double shotTime =
      static_cast<double>(WholeSeconds(shot.shotDay, shot.shotHour, shot.shotMinute)) +
      static_cast<double>(shot.shotSecond);
  if (clockOffset) {
    shotTime += *clockOffset;
  }
  return shotTime + (static_cast<double>(sampleIndex) / static_cast<double>(sampleRate) +
                     static_cast<double>(minTime));
}

}  // namespace obscut
