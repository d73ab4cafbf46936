/*
 * Opens a SEG-Y file through SegyReader's checks, then serves its traces one at a time by seeking
 * to each one's offset. Open wraps the file in a byte source, lets SegyReader::Check work out the
 * file's shape, and copies the text and binary headers out of the first 3600 bytes. ReadTrace uses
 * that shape for the trace's offset and leaves the sample-count test to CheckTrace.
 */
#include "segy/format/segy_file_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/string_printf.h"

namespace obscut {

namespace layout = segy_layout;

Result<SegyFileReader> SegyFileReader::Open(const std::string& path, SegyReadRules rules) {
  BinaryFile file = BinaryFile::OpenForReading(path);
  const std::int64_t length = file.Length();
  // The lambda captures the local file by reference, so it is used only before file is moved into
  // the reader.
  const SegyByteSource source = [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
    file.Seek(static_cast<std::int64_t>(offset));
    return file.Read(out);
  };
  // A negative length is clamped to 0 before it becomes unsigned, so Check sees a file too short
  // for its headers.
  Result<SegyReader> checked = SegyReader::Check(
      path, source, static_cast<std::uint64_t>(std::max<std::int64_t>(length, 0)), rules);
  if (!checked.ok()) {
    return checked.status();
  }
  std::vector<std::uint8_t> head(layout::kFirstTraceOffset);
  // The vector is shrunk to the bytes actually read and then padded back to 3600 with zeros, so
  // the header arrays are always filled, even for a file shorter than the headers.
  head.resize(source(0, head));
  head.resize(layout::kFirstTraceOffset);  // a Seismic Unix file has no file headers: zeros
  SegyFileReader reader(std::move(file), std::move(checked).value());
  std::copy_n(head.begin(), layout::kTextHeaderSize, reader.textHeader_.begin());
  std::copy_n(head.begin() + layout::kBinaryHeaderOffset, layout::kBinaryHeaderSize,
              reader.binaryHeader_.begin());
  return reader;
}

Status SegyFileReader::ReadTrace(std::int64_t index, std::span<std::uint8_t> trace) {
  file_.Seek(static_cast<std::int64_t>(reader_.TraceOffset(static_cast<std::uint64_t>(index))));
  // A short read means the file ended inside the trace; the message numbers traces from 1.
  if (file_.Read(trace) != trace.size()) {
    return Status::Failed(StringPrintf("%s ended inside trace %lld", path().c_str(),
                                       static_cast<long long>(index + 1)));
  }
  // CheckTrace reads the sample count from the first 240 bytes only, so a header-only span is
  // checked the same way.
  return reader_.CheckTrace(static_cast<std::uint64_t>(index), trace);
}

}  // namespace obscut
