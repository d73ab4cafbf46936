#include "mseed/record_index.h"

#include <algorithm>
#include <span>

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
  static constexpr std::int32_t kHeaderByHeader = 2048;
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

  std::int64_t offset = 0;
  while (offset < index.file_size) {
    std::size_t want = kUsualHeaderLength;
    HeaderParse parse = ParseRecordHeader(reader.Bytes(offset, want));
    // Blockettes beyond the usual header: read as far as they go, within one record's length.
    while (!parse.header.ok() && parse.needed > want &&
           parse.needed <= static_cast<std::size_t>(kMaxRecordLength)) {
      const ByteSpan bytes = reader.Bytes(offset, parse.needed);
      if (bytes.size() < parse.needed) {
        break;
      }
      want = parse.needed;
      parse = ParseRecordHeader(bytes);
    }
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
    IndexedRecord record;
    record.offset = offset;
    record.length = h.record_length;
    const std::string source_id = h.SourceId();
    std::int64_t source = index.SourceNumber(source_id);
    if (source < 0) {
      source = static_cast<std::int64_t>(index.sources.size());
      index.sources.push_back(source_id);
    }
    record.source = static_cast<std::uint32_t>(source);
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
  return index;
}

}  // namespace obscut::mseed
