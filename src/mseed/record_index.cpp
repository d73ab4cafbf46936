#include "mseed/record_index.h"

#include <algorithm>
#include <limits>
#include <span>
#include <unordered_map>

#include "base/string_printf.h"
#include "mseed/record_header.h"
#include "platform/binary_file.h"

namespace obscut::mseed {
namespace {

// A window of the file held in memory: headers of small records come from one read of many
// records, a larger record costs one read of its header, never of its samples.
class HeaderReader {
 public:
  explicit HeaderReader(BinaryFile& file, std::int64_t file_size)
      : file_(file), file_size_(file_size) {}

  // Records this long or longer are read header by header; shorter ones a chunk at a time.
  void SetRecordLength(std::int32_t length) {
    chunk_ = length < kHeaderByHeader ? kChunk : kUsualHeaderLength;
  }

  // Up to `length` bytes from `offset`, fewer at the end of the file.
  ByteSpan Bytes(std::int64_t offset, std::size_t length) {
    const std::int64_t available = std::max<std::int64_t>(0, file_size_ - offset);
    length = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(length), available));
    if (offset < buffer_offset_ ||
        offset + static_cast<std::int64_t>(length) > buffer_offset_ + buffer_filled_) {
      buffer_.resize(std::max(length, chunk_));
      file_.Seek(offset);
      buffer_offset_ = offset;
      buffer_filled_ = static_cast<std::int64_t>(file_.Read(buffer_));
      length = std::min(length, static_cast<std::size_t>(buffer_filled_));
    }
    return ByteSpan(buffer_).subspan(static_cast<std::size_t>(offset - buffer_offset_), length);
  }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  // A record of 4 KB or less lies in one page of the file, read whole by the system anyway, and
  // its tail is looked at for hidden headers (HiddenHeader).
  static constexpr std::int32_t kHeaderByHeader = 8192;
  std::size_t chunk_ = kChunk;
  BinaryFile& file_;
  std::int64_t file_size_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t buffer_offset_ = 0;
  std::int64_t buffer_filled_ = 0;
};

}  // namespace

double IndexedRecord::EndUs() const {
  if (sample_count == 0 || !(sample_rate > 0.0)) {
    return static_cast<double>(start_us);
  }
  return static_cast<double>(start_us) + sample_count * 1e6 / sample_rate;
}

std::int64_t MiniseedIndex::SourceNumber(const std::string& source_id) const {
  const auto found = std::find(sources.begin(), sources.end(), source_id);
  return found == sources.end() ? -1 : found - sources.begin();
}

namespace {

// Whether `record` holds samples that reach into [start_us, end_us).
bool Reaches(const IndexedRecord& record, std::int64_t start_us, std::int64_t end_us) {
  return record.sample_count > 0 && record.start_us < end_us &&
         record.EndUs() > static_cast<double>(start_us);
}

}  // namespace

void MiniseedIndex::BuildTimeOrder() {
  by_time_.assign(sources.size(), {});
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (records[r].source < by_time_.size()) {
      by_time_[records[r].source].records.push_back(static_cast<std::uint32_t>(r));
    }
  }
  for (TimeOrder& order : by_time_) {
    std::stable_sort(order.records.begin(), order.records.end(),
                     [this](std::uint32_t a, std::uint32_t b) {
                       return records[a].start_us < records[b].start_us;
                     });
    order.reach_us.reserve(order.records.size());
    double reach = -std::numeric_limits<double>::infinity();
    for (const std::uint32_t r : order.records) {
      reach = std::max(reach, records[r].EndUs());
      order.reach_us.push_back(reach);
    }
  }
}

std::vector<std::uint32_t> MiniseedIndex::RecordsReaching(std::uint32_t source,
                                                          std::int64_t start_us,
                                                          std::int64_t end_us) const {
  std::vector<std::uint32_t> found;
  std::size_t counted = 0;
  for (const TimeOrder& order : by_time_) {
    counted += order.records.size();
  }
  if (by_time_.size() != sources.size() || counted != records.size()) {
    // No time order (or one of other records): every record is looked at.
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (records[r].source == source && Reaches(records[r], start_us, end_us)) {
        found.push_back(static_cast<std::uint32_t>(r));
      }
    }
    return found;
  }
  if (source >= by_time_.size()) {
    return found;
  }
  const TimeOrder& order = by_time_[source];
  // Before `from` every record ends by start_us (the latest end so far does); from `last` on
  // every record starts at or after end_us. Between them each record is checked on its own.
  const auto first = std::partition_point(
      order.reach_us.begin(), order.reach_us.end(),
      [start_us](double reach) { return reach <= static_cast<double>(start_us); });
  const auto from = order.records.begin() + (first - order.reach_us.begin());
  const auto last = std::partition_point(
      from, order.records.end(),
      [this, end_us](std::uint32_t r) { return records[r].start_us < end_us; });
  for (auto it = from; it != last; ++it) {
    if (Reaches(records[*it], start_us, end_us)) {
      found.push_back(*it);
    }
  }
  return found;
}

namespace {

// A record's header, read with as many bytes as its blockettes need. Each time the chain runs
// past the bytes read, at least twice as many are read, so a record of thousands of tiny
// blockettes costs a few reads of its length, never one parse per blockette.
HeaderParse ReadHeaderAt(HeaderReader& reader, std::int64_t offset, std::int64_t& examined) {
  std::size_t want = kUsualHeaderLength;
  ByteSpan bytes = reader.Bytes(offset, want);
  examined += static_cast<std::int64_t>(bytes.size());
  HeaderParse parse = ParseRecordHeader(bytes);
  while (!parse.header.ok() && parse.needed > want && bytes.size() == want &&
         want < static_cast<std::size_t>(kMaxRecordLength)) {
    want = std::min(std::max(parse.needed, 2 * want), static_cast<std::size_t>(kMaxRecordLength));
    bytes = reader.Bytes(offset, want);
    examined += static_cast<std::int64_t>(bytes.size());
    if (bytes.size() < parse.needed) {
      break;
    }
    parse = ParseRecordHeader(bytes);
  }
  return parse;
}

// The offset of another record's header that lies inside the record `h` at `offset` claims,
// or -1. A record that claims more bytes than it has hides the records that follow in its
// tail, and the first of them starts where a record of a shorter length would end: at a power
// of two past `offset`, beyond the record's own blockettes.
std::int64_t HiddenHeader(HeaderReader& reader, std::int64_t offset, const RecordHeader& h,
                          std::int64_t& examined) {
  const std::int32_t ownEnd = std::max(h.blockettes_end, h.sample_count > 0 ? h.data_offset : 0);
  for (std::int32_t length = kMinRecordLength; length < h.record_length; length *= 2) {
    if (length < ownEnd) {
      continue;
    }
    const ByteSpan bytes = reader.Bytes(offset + length, kUsualHeaderLength);
    examined += static_cast<std::int64_t>(std::min(bytes.size(), kFixedHeaderLength));
    if (!LooksLikeMiniseed(bytes)) {
      continue;
    }
    const HeaderParse inside = ParseRecordHeader(bytes);
    if (inside.header.ok()) {
      return offset + length;
    }
  }
  return -1;
}

}  // namespace

Result<MiniseedIndex> IndexMiniseedFile(const std::string& path) {
  BinaryFile file = BinaryFile::OpenForReading(path);
  MiniseedIndex index;
  index.path = path;
  index.file_size = file.Length();
  HeaderReader reader(file, index.file_size);
  const auto fault = [&](std::int64_t offset, const std::string& reason) {
    return Result<MiniseedIndex>::Failed(StringPrintf("%s: the miniSEED record at byte %lld: %s",
                                                      path.c_str(), static_cast<long long>(offset),
                                                      reason.c_str()));
  };
  // A file may name as many channels as it has records: found by name, not by a search.
  std::unordered_map<std::string, std::uint32_t> sourceNumbers;

  std::int64_t offset = 0;
  while (offset < index.file_size) {
    // Noise records (filler a writer leaves between data records) are passed over, as libmseed
    // does: the next record starts at a later step of the shortest record length.
    if (IsNoiseRecord(reader.Bytes(offset, kFixedHeaderLength))) {
      const std::int64_t noise = offset;
      do {
        offset += kMinRecordLength;
      } while (offset < index.file_size && offset - noise <= kMaxRecordLength &&
               !IsNoiseRecord(reader.Bytes(offset, kFixedHeaderLength)) &&
               !LooksLikeMiniseed(reader.Bytes(offset, kFixedHeaderLength)));
      if (offset - noise > kMaxRecordLength) {
        return fault(noise,
                     "a noise record followed by no record within the longest record length");
      }
      continue;
    }
    const HeaderParse parse = ReadHeaderAt(reader, offset, index.bytes_examined);
    if (!parse.header.ok()) {
      const std::int64_t left = index.file_size - offset;
      if (left < static_cast<std::int64_t>(kFixedHeaderLength)) {
        return fault(offset, StringPrintf("cut short by the end of the file, %lld bytes left",
                                          static_cast<long long>(left)));
      }
      if (parse.needed > 0) {
        return fault(offset, StringPrintf("blockettes running past the end of the file, %lld "
                                          "bytes left",
                                          static_cast<long long>(left)));
      }
      return fault(offset, parse.header.message());
    }
    const RecordHeader& h = parse.header.value();
    if (offset + h.record_length > index.file_size) {
      return fault(offset,
                   StringPrintf("a record of %d bytes cut short by the end of the file, "
                                "%lld bytes left",
                                h.record_length, static_cast<long long>(index.file_size - offset)));
    }
    if (const std::int64_t hidden = HiddenHeader(reader, offset, h, index.bytes_examined);
        hidden >= 0) {
      return fault(offset,
                   StringPrintf("it claims %d bytes, but another record's header begins inside "
                                "it at byte %lld; a record length that lies would hide the "
                                "records after it, so the file is not read",
                                h.record_length, static_cast<long long>(hidden)));
    }
    IndexedRecord record;
    record.offset = offset;
    record.length = h.record_length;
    const auto [found, added] =
        sourceNumbers.try_emplace(h.SourceId(), static_cast<std::uint32_t>(index.sources.size()));
    if (added) {
      index.sources.push_back(found->first);
    }
    record.source = found->second;
    record.start_us = h.start_us;
    record.sample_count = h.sample_count;
    record.sample_rate = h.sample_rate;
    record.encoding = h.encoding;
    record.quality = h.quality;
    index.records.push_back(record);
    offset += h.record_length;
    reader.SetRecordLength(h.record_length);
  }
  if (index.records.empty()) {
    return Result<MiniseedIndex>::Failed(path + ": an empty file, no miniSEED records");
  }
  index.BuildTimeOrder();
  return index;
}

}  // namespace obscut::mseed
