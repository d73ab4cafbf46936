#include "recording/raw/recorder_catalog.h"

namespace obscut {

std::int64_t FrameCount(const CataloguedRecorder& entry) {
  return FramesFrom(entry.length, static_cast<std::int64_t>(recorder_layout::kHeaderSize));
}

CataloguedRecorder CatalogueRecorder(RecorderFile& file) {
  CataloguedRecorder entry;
  entry.path = file.path();
  entry.header = file.header();
  entry.start = ParseStartTime(entry.header);
  entry.sampleRate = entry.header.sampleRate();
  entry.bytesPerSample = entry.header.bytesPerSample();
  entry.length = file.Length();
  return entry;
}

}  // namespace obscut
