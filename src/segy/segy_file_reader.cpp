#include "segy/segy_file_reader.h"

#include <string>
#include <utility>

#include "base/field_layout.h"
#include "base/string_printf.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

Status NotOurs(const std::string& path, const std::string& why) {
  return Status::Failed(path + " is not a SEG-Y file written by obscut: " + why);
}

}  // namespace

Result<SegyFileReader> SegyFileReader::Open(const std::string& path) {
  SegyFileReader reader(BinaryFile::OpenForReading(path));
  const std::int64_t length = reader.file_.Length();
  if (length < static_cast<std::int64_t>(layout::kFirstTraceOffset) ||
      reader.file_.Read(reader.textHeader_) != reader.textHeader_.size() ||
      reader.file_.Read(reader.binaryHeader_) != reader.binaryHeader_.size()) {
    return NotOurs(path, StringPrintf("its %lld bytes do not hold the %zu of the file headers",
                                      static_cast<long long>(length), layout::kFirstTraceOffset));
  }
  // The sample format code 3 tells the byte order: 03 00 or 00 03.
  const FieldSpec format = layout::binary::kSampleFormat;
  const ByteSpan binary = reader.binaryHeader_;
  if (LoadField(binary, format, ByteOrder::kLittleEndian) ==
      layout::binary::kFormatTwoByteInteger) {
    reader.dialect_ = SegyDialect::kNative;
  } else if (LoadField(binary, format, ByteOrder::kBigEndian) ==
             layout::binary::kFormatTwoByteInteger) {
    reader.dialect_ = SegyDialect::kStandard;
  } else {
    return NotOurs(path, StringPrintf("its sample format code is neither 3 little-endian nor 3 "
                                      "big-endian (bytes 3225-3226 are %02X %02X)",
                                      binary[format.offset], binary[format.offset + 1]));
  }
  reader.samplesPerTrace_ =
      static_cast<std::uint16_t>(reader.Field(binary, layout::binary::kSamplesPerTrace));
  const auto traceArea = static_cast<std::uint64_t>(length) - layout::kFirstTraceOffset;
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
  file_.Seek(static_cast<std::int64_t>(layout::kFirstTraceOffset) +
             index * static_cast<std::int64_t>(traceBytes()));
  if (file_.Read(trace) != trace.size()) {
    return Status::Failed(StringPrintf("%s ended inside trace %lld", path().c_str(),
                                       static_cast<long long>(index + 1)));
  }
  const auto samples = Field(trace, layout::trace::kSampleCount);
  if (samples != samplesPerTrace_) {
    return NotOurs(path(), StringPrintf("trace %lld has %u samples, the binary header %u",
                                        static_cast<long long>(index + 1), samples,
                                        static_cast<unsigned>(samplesPerTrace_)));
  }
  return Status::Ok();
}

}  // namespace obscut
