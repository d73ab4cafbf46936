// What a run knows of each recorder file once the dump pass has read its header.
//
// The files do not change during a run, so the header, the start time and the length read
// once serve every shot: finding a shot's file needs no file to be opened, and only the
// files that hold a window's samples are read again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recording/raw/recorder_file.h"
#include "recording/raw/recorder_header.h"
#include "recording/raw/start_time.h"

namespace obscut {

struct CataloguedRecorder {
  std::string path;  // as the selection gave it
  RecorderHeader header;
  RecorderStartTime start;  // parsed from the header
  float sampleRate = 0.0f;  // the header's values, kept at hand for the search
  std::int16_t bytesPerSample = 0;
  std::int64_t length = 0;  // bytes, header included
};

// In processing order.
using RecorderCatalog = std::vector<CataloguedRecorder>;

// The whole frames of a catalogued file: its samples per channel.
std::int64_t FrameCount(const CataloguedRecorder& entry);

// The entry of a file whose header has just been read.
CataloguedRecorder CatalogueRecorder(RecorderFile& file);

// Whether a header read from a file is a recorder's at all: it holds a start time laid out as
// "DD Mon YY HH:MM:SS" (its month recognised or not), or a usable sample rate with a sample
// size of 1 to 8 bytes. A damaged date alone (the file is passed over with a log line) or a
// damaged rate alone (the run stops at it) still marks a recorder file; an XML file, a PNG or
// a file of NUL bytes has no mark.
bool HasRecorderMarks(const CataloguedRecorder& entry);

}  // namespace obscut
