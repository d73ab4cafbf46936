#include "mseed/channel_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "base/string_printf.h"
#include "mseed/record_decoder.h"
#include "platform/binary_file.h"

namespace obscut::mseed {
namespace {

// Rates closer than this (relative) are one rate, as libmseed joins records into traces.
constexpr double kRateTolerance = 1e-4;

struct Candidate {
  std::size_t file;
  const IndexedRecord* record;
};

std::string Where(const MiniseedIndex& file, const IndexedRecord& record) {
  return StringPrintf("%s: the miniSEED record at byte %lld", file.path.c_str(),
                      static_cast<long long>(record.offset));
}

// The running grid of the segment being filled.
struct Grid {
  std::int64_t anchor_us = 0;
  std::int64_t next_index = 0;  // grid position of the sample after the last one read
  double rate = 0.0;
  bool floating = false;
  Candidate first{};  // the record that set the grid, for messages

  double DueUs() const {
    return static_cast<double>(anchor_us) + static_cast<double>(next_index) * 1e6 / rate;
  }
};

// The samples [from, to) of a record whose first sample is grid position `base` that lie in
// the window. Sample times grow with their position, so those in the window are one run; its
// ends are found by bisection on the very time each sample is given, never sample by sample.
std::pair<std::size_t, std::size_t> SamplesInWindow(const Grid& grid, std::int64_t base,
                                                    std::size_t count, TimeWindow window) {
  const auto time_us = [&](std::size_t k) {
    return static_cast<double>(grid.anchor_us) +
           static_cast<double>(base + static_cast<std::int64_t>(k)) * 1e6 / grid.rate;
  };
  // The first of [0, count) for which `after` holds (it holds for a tail of them).
  const auto first_where = [count](auto after) {
    std::size_t low = 0, high = count;
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (after(mid)) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return low;
  };
  const std::size_t from = first_where(
      [&](std::size_t k) { return time_us(k) >= static_cast<double>(window.start_us); });
  const std::size_t to =
      first_where([&](std::size_t k) { return time_us(k) >= static_cast<double>(window.end_us); });
  return {from, std::max(from, to)};
}

}  // namespace

Result<ChannelWindow> ReadChannelWindow(std::span<const MiniseedIndex> files,
                                        const std::string& source_id, TimeWindow window) {
  std::vector<Candidate> candidates;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::int64_t source = files[f].SourceNumber(source_id);
    if (source < 0) {
      continue;
    }
    for (const std::uint32_t r : files[f].RecordsReaching(static_cast<std::uint32_t>(source),
                                                          window.start_us, window.end_us)) {
      candidates.push_back({f, &files[f].records[r]});
    }
  }
  // Equal starts keep the order of the files given, then of the records within a file.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     return a.record->start_us < b.record->start_us;
                   });

  ChannelWindow out;
  std::optional<BinaryFile> open;
  std::size_t open_file = std::numeric_limits<std::size_t>::max();
  std::vector<std::uint8_t> bytes;
  std::optional<Grid> grid;
  Segment segment;
  const auto close_segment = [&] {
    if (segment.size() > 0) {
      out.segments.push_back(std::move(segment));
    }
    segment = Segment();
  };

  for (const Candidate& c : candidates) {
    const MiniseedIndex& file = files[c.file];
    const IndexedRecord& r = *c.record;
    if (open_file != c.file) {
      open.reset();
      open.emplace(BinaryFile::OpenForReading(file.path));
      open_file = c.file;
    }
    bytes.resize(static_cast<std::size_t>(r.length));
    open->Seek(r.offset);
    const std::size_t got = open->Read(bytes);
    if (got < bytes.size()) {
      return Result<ChannelWindow>::Failed(
          Where(file, r) +
          StringPrintf(": cut short, %zu of its %d bytes are left in the file", got, r.length));
    }
    Result<DecodedRecord> decoded = DecodeRecord(bytes, r);
    if (!decoded.ok()) {
      return Result<ChannelWindow>::Failed(Where(file, r) + ": " + decoded.message());
    }
    DecodedRecord& samples = decoded.value();
    if (!samples.warning.empty()) {
      out.warnings.push_back(Where(file, r) + ": " + samples.warning);
    }

    if (grid) {
      if (std::abs(1.0 - r.sample_rate / grid->rate) > kRateTolerance ||
          samples.floating != grid->floating) {
        const MiniseedIndex& first_file = files[grid->first.file];
        return Result<ChannelWindow>::Failed(
            StringPrintf("%s changes from %.10g samples per second of %s (%s) to %.10g of %s (%s)",
                         source_id.c_str(), grid->rate, grid->floating ? "floats" : "integers",
                         Where(first_file, *grid->first.record).c_str(), r.sample_rate,
                         samples.floating ? "floats" : "integers", Where(file, r).c_str()));
      }
      const double off_us = static_cast<double>(r.start_us) - grid->DueUs();
      if (std::abs(off_us) > 0.5e6 / grid->rate) {
        close_segment();
        grid.reset();
      }
    }
    if (!grid) {
      grid = Grid{r.start_us, 0, r.sample_rate, samples.floating, c};
    }
    out.records.push_back({c.file, r});
    if (out.qualities.find(r.quality) == std::string::npos) {
      out.qualities.push_back(r.quality);
    }

    const std::int64_t base = grid->next_index;
    const auto [from, to] = SamplesInWindow(*grid, base, samples.size(), window);
    if (from < to) {
      if (segment.size() == 0) {
        segment.anchor_us = grid->anchor_us;
        segment.first_index = base + static_cast<std::int64_t>(from);
        segment.sample_rate = grid->rate;
        segment.floating = grid->floating;
      }
      const auto first = static_cast<std::ptrdiff_t>(from);
      const auto last = static_cast<std::ptrdiff_t>(to);
      if (samples.floating) {
        segment.floats.insert(segment.floats.end(), samples.floats.begin() + first,
                              samples.floats.begin() + last);
      } else {
        segment.integers.insert(segment.integers.end(), samples.integers.begin() + first,
                                samples.integers.begin() + last);
      }
    }
    grid->next_index = base + static_cast<std::int64_t>(samples.size());
  }
  close_segment();

  for (std::size_t i = 0; i + 1 < out.segments.size(); ++i) {
    const Segment& a = out.segments[i];
    const Segment& b = out.segments[i + 1];
    out.breaks.push_back({a.SampleTimeUs(static_cast<std::int64_t>(a.size())), b.SampleTimeUs(0)});
  }
  return out;
}

}  // namespace obscut::mseed
