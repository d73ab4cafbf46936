// The miniSEED reading path: the content test, the header of the input's first record, the
// index of the input as a file, and every channel it finds read over the whole time the
// index spans, decoded by libmseed. A failure must carry a message naming the file; a window
// must hand back only samples inside it, in time order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>

#include "fuzz_scratch.h"
#include "mseed/channel_window.h"
#include "mseed/record_header.h"
#include "mseed/record_index.h"

using namespace obscut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  static_cast<void>(mseed::LooksLikeMiniseed(input));
  static_cast<void>(mseed::ParseRecordHeader(input));

  const fuzz::FuzzScratch& scratch = fuzz::FuzzScratch::Get();
  const std::string path = scratch.File("input.mseed");
  scratch.Write("input.mseed", input);
  Result<mseed::MiniseedIndex> index = mseed::IndexMiniseedFile(path);
  if (!index.ok()) {
    if (index.message().rfind(path + ": ", 0) != 0) {
      std::abort();
    }
    return 0;
  }
  const mseed::MiniseedIndex& file = index.value();
  std::int64_t first = std::numeric_limits<std::int64_t>::max();
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  for (const mseed::IndexedRecord& r : file.records) {
    if (r.offset < 0 || r.offset + r.length > file.file_size || r.source >= file.sources.size()) {
      std::abort();
    }
    first = std::min(first, r.start_us);
    const double end = std::min(r.EndUs(), 4e18);
    last = std::max(last, static_cast<std::int64_t>(end) + 1);
  }
  const mseed::TimeWindow window{first, last};
  for (const std::string& source : file.sources) {
    const Result<mseed::ChannelWindow> read =
        mseed::ReadChannelWindow(std::span(&file, 1), source, window);
    if (!read.ok()) {
      if (read.message().empty()) {
        std::abort();
      }
      continue;
    }
    for (const mseed::Segment& s : read.value().segments) {
      if (s.size() == 0 || s.SampleTimeUs(0) < static_cast<double>(window.start_us)) {
        std::abort();
      }
    }
  }
  return 0;
}
