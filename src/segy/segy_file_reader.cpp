/*
 * Opens a SEG-Y file of either dialect that obscut wrote and reads its traces by index. Open reads
 * the text and binary headers and learns the dialect and sample count from the binary header. It
 * requires the rest of the file to be whole traces. ReadTrace and Field then use that dialect's
 * byte order.
 */
#include "segy/segy_file_reader.h"

#include <string>
#include <utility>

#include "base/field_layout.h"
#include "base/string_printf.h"
#include "segy/segy_header_fields.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

Status NotOurs(const std::string& path, const std::string& why) {
  return Status::Failed(NotWrittenByObscut(path, why));
}

}  // namespace

Result<SegyFileReader> SegyFileReader::Open(const std::string& path) {
  SegyFileReader reader(BinaryFile::OpenForReading(path));
  const std::int64_t length = reader.file_.Length();
  // A file shorter than both headers, or one whose header reads come up short, is refused before
  // any field is looked at.
  if (length < static_cast<std::int64_t>(layout::kFirstTraceOffset) ||
      reader.file_.Read(reader.textHeader_) != reader.textHeader_.size() ||
      reader.file_.Read(reader.binaryHeader_) != reader.binaryHeader_.size()) {
    return NotOurs(path, StringPrintf("its %lld bytes do not hold the %zu of the file headers",
                                      static_cast<long long>(length), layout::kFirstTraceOffset));
  }
  const ByteSpan binary = reader.binaryHeader_;
  const SegyBinaryFields fields = ReadBinaryFields(binary);
  // The message reports the two raw bytes, since the code is accepted in either byte order.
  if (fields.sampleFormat != layout::binary::kFormatTwoByteInteger) {
    const std::size_t at = layout::binary::kSampleFormat.offset;
    return NotOurs(path, StringPrintf("its sample format code is neither 3 little-endian nor 3 "
                                      "big-endian (bytes 3225-3226 are %02X %02X)",
                                      binary[at], binary[at + 1]));
  }
  reader.dialect_ = fields.dialect;
  reader.samplesPerTrace_ = fields.samplesPerTrace;
  const auto traceArea = static_cast<std::uint64_t>(length) - layout::kFirstTraceOffset;
  // Example: with traces of 2000 bytes, a trace area of 10000 bytes gives 5 traces, while 10001 is
  // refused as not ours.
  if (traceArea % reader.traceBytes() != 0) {
    return NotOurs(
        path, StringPrintf("its %lld bytes are not the %zu of the file headers and "
                           "whole traces of %zu bytes (%u samples)",
                           static_cast<long long>(length), layout::kFirstTraceOffset,
                           reader.traceBytes(), static_cast<unsigned>(reader.samplesPerTrace_)));
  }
  reader.traceCount_ = static_cast<std::int64_t>(traceArea / reader.traceBytes());
  return reader;
}

std::uint32_t SegyFileReader::Field(ByteSpan record, FieldSpec field) const {
  return LoadField(record, field, byteOrder());
}

Status SegyFileReader::ReadTrace(std::int64_t index, std::span<std::uint8_t> trace) {
  // Each trace sits at a place computed from its index, so traces can be read in any order.
  file_.Seek(static_cast<std::int64_t>(layout::kFirstTraceOffset) +
             index * static_cast<std::int64_t>(traceBytes()));
  if (file_.Read(trace) != trace.size()) {
    return Status::Failed(StringPrintf("%s ended inside trace %lld", path().c_str(),
                                       static_cast<long long>(index + 1)));
  }
  const unsigned samples = ReadTraceFields(trace, byteOrder()).sampleCount;
  // A trace that reads whole but whose own sample count differs from the binary header's is
  // refused as not ours. Messages number traces from 1.
  if (samples != samplesPerTrace_) {
    return NotOurs(path(), StringPrintf("trace %lld has %u samples, the binary header %u",
                                        static_cast<long long>(index + 1), samples,
                                        static_cast<unsigned>(samplesPerTrace_)));
  }
  return Status::Ok();
}

}  // namespace obscut
