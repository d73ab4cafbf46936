#include "segy/format/segy_file_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/string_printf.h"

namespace obscut {

namespace layout = segy_layout;

Result<SegyFileReader> SegyFileReader::Open(const std::string& path) {
  BinaryFile file = BinaryFile::OpenForReading(path);
  const std::int64_t length = file.Length();
  std::vector<std::uint8_t> head(layout::kFirstTraceOffset);
  head.resize(file.Read(head));
  Result<SegyReader> checked =
      SegyReader::Check(path, head, static_cast<std::uint64_t>(std::max<std::int64_t>(length, 0)),
                        SegyReadRules::kObscutDialects);
  if (!checked.ok()) {
    return checked.status();
  }
  SegyFileReader reader(std::move(file), std::move(checked).value());
  std::copy_n(head.begin(), layout::kTextHeaderSize, reader.textHeader_.begin());
  std::copy_n(head.begin() + layout::kBinaryHeaderOffset, layout::kBinaryHeaderSize,
              reader.binaryHeader_.begin());
  return reader;
}

Status SegyFileReader::ReadTrace(std::int64_t index, std::span<std::uint8_t> trace) {
  file_.Seek(static_cast<std::int64_t>(reader_.TraceOffset(static_cast<std::uint64_t>(index))));
  if (file_.Read(trace) != trace.size()) {
    return Status::Failed(StringPrintf("%s ended inside trace %lld", path().c_str(),
                                       static_cast<long long>(index + 1)));
  }
  return reader_.CheckTrace(static_cast<std::uint64_t>(index), trace);
}

}  // namespace obscut
