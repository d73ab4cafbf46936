#include "segy/output/segy_output_set.h"

#include <new>
#include <span>

#include "base/string_printf.h"
#include "cut/cut_messages.h"
#include "segy/format/channel_file_name.h"
#include "segy/format/sample_conversion.h"
#include "segy/output/segy_headers.h"
#include "segy/output/standard_text_header.h"
#include "segy/output/table_geometry.h"

namespace obscut {
namespace {

// The channel buffers' 16-bit counts as the 32-bit values the encoder takes, in a buffer kept
// for the run. Once the buffers hold 32-bit values, the second overload passes them through
// and this one can go.
// In blocks of a fixed count, which the compiler vectorises at the usual optimisation level.
#if defined(__GNUC__)
[[gnu::noinline]]
#endif
void Widen(const std::uint16_t* __restrict counts, std::size_t count,
           std::int32_t* __restrict values) {
  constexpr std::size_t kBlock = 16;
  const std::size_t blocks = count / kBlock;
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t k = 0; k < kBlock; ++k) {
      values[b * kBlock + k] = counts[b * kBlock + k];
    }
  }
  for (std::size_t i = blocks * kBlock; i < count; ++i) {
    values[i] = counts[i];
  }
}
std::span<const std::int32_t> Widened(std::span<const std::uint16_t> counts,
                                      std::vector<std::int32_t>& buffer) {
  buffer.resize(counts.size());
  Widen(counts.data(), counts.size(), buffer.data());
  return buffer;
}
[[maybe_unused]] std::span<const std::int32_t> Widened(std::span<const std::int32_t> values,
                                                       std::vector<std::int32_t>& /*buffer*/) {
  return values;
}

}  // namespace

std::vector<std::string> OutputFileNames(const std::string& outputPath, int outputChannel) {
  const std::string stem = outputPath.substr(0, outputPath.size() - kSegyExtension.size());
  if (outputChannel > 0) {
    return {ChannelFileName(stem, outputChannel)};
  }
  std::vector<std::string> names;
  for (int channel = 1; channel <= static_cast<int>(recorder_layout::kChannelCount); ++channel) {
    names.push_back(ChannelFileName(stem, channel));
  }
  return names;
}

Status CheckOutputChannel(int outputChannel) {
  if (outputChannel > static_cast<int>(recorder_layout::kChannelCount)) {
    return Status::Failed(
        StringPrintf("Output channel %d is not one of 1 to 4 (or 0 for all four)", outputChannel));
  }
  return Status::Ok();
}

Result<SegyOutputSet> SegyOutputSet::OpenOutputSet(const std::string& outputPath, int outputChannel,
                                                   const SegyOutputOptions& options) {
  if (Status channel = CheckOutputChannel(outputChannel); !channel.ok()) {
    return channel;
  }
  if (Status format = CheckSampleFormat(options); !format.ok()) {
    return format;
  }
  std::vector<ChannelFile> files;
  std::size_t channel = outputChannel <= 0 ? 0 : static_cast<std::size_t>(outputChannel - 1);
  for (std::string& name : OutputFileNames(outputPath, outputChannel)) {
    files.push_back({channel++, OutputFile::Create(std::move(name))});
  }
  return SegyOutputSet(std::move(files), options);
}

void SegyOutputSet::WriteOutputHeaders(const RecorderHeader& recorder, const ShotTableHeader& table,
                                       std::uint16_t samplesPerTrace) {
  const float sampleRate = recorder.sampleRate();
  samplesPerTrace_ = samplesPerTrace;
  sampleIntervalUs_ = SampleIntervalMicroseconds(sampleRate);
  const BinaryHeaderBytes nativeBinary =
      MakeBinaryHeader(table, samplesPerTrace_, sampleIntervalUs_);
  const auto exactInterval = static_cast<float>(1000000.0 / static_cast<double>(sampleRate));

  for (ChannelFile& output : files_) {
    output.file.Write(FileTextHeader(encoder_.options(), recorder.asciiHeader(),
                                     static_cast<int>(output.channel) + 1, nativeBinary,
                                     exactInterval));
  }
  // What the text does not fill is left as the zero bytes the file is extended with.
  for (ChannelFile& output : files_) {
    output.file.Seek(segy_layout::kBinaryHeaderOffset);
  }
  const BinaryHeaderBytes binaryHeader = encoder_.BinaryHeader(nativeBinary);
  for (ChannelFile& output : files_) {
    output.file.Write(binaryHeader);
  }
  SetTraceHeaderRunFields(traceHeader_, samplesPerTrace_, sampleIntervalUs_, sampleRate);
  headersPending_ = false;
}

Status SegyOutputSet::WriteTrace(const ShotRecord& shot, const ShotTableHeader& table,
                                 const ChannelBuffers& buffers, const ShotTableDecimals& decimals) {
  SetTraceHeaderShotFields(traceHeader_, traceCount_, shot, table);

  // Header and samples go out in one write per file, from a buffer kept for the run.
  const std::size_t traceBytes = encoder_.TraceBytes(samplesPerTrace_);
  try {
    trace_.resize(traceBytes);
    values_.reserve(samplesPerTrace_);
  } catch (const std::bad_alloc&) {
    return Status::Failed(cut_message::kNoMemory);
  }
  encoder_.TraceHeader(traceHeader_, tracesWritten_, TableGeometry(shot, table, decimals), trace_,
                       wholeShotNumber_);
  const std::span<std::uint8_t> samples = std::span(trace_).subspan(segy_layout::kTraceHeaderSize);
  const std::span<const std::uint8_t> recorded = buffers.Recorded().first(samplesPerTrace_);
  for (ChannelFile& output : files_) {
    encoder_.Samples(Widened(buffers.Channel(output.channel).first(samplesPerTrace_), values_),
                     recorded, samples);
    output.file.Write(trace_);
  }
  ++traceCount_;
  ++tracesWritten_;
  return Status::Ok();
}

void SegyOutputSet::FinishOutputSet() {
  const std::array<std::uint8_t, 2> count = encoder_.TraceCount(traceCount_);
  const FieldSpec countField = segy_layout::binary::kTracesPerRecord;
  for (ChannelFile& output : files_) {
    output.file.Seek(
        static_cast<std::int64_t>(segy_layout::kBinaryHeaderOffset + countField.offset));
  }
  for (ChannelFile& output : files_) {
    output.file.Write(count);
  }
  for (ChannelFile& output : files_) {
    output.file.Close();
  }
}

void SegyOutputSet::CloseOutputSet() {
  std::optional<FileError> firstError;
  for (ChannelFile& output : files_) {
    try {
      output.file.CloseAsItStands();
    } catch (const FileError& error) {
      if (!firstError) {
        firstError = error;
      }
    }
  }
  if (firstError) {
    throw *firstError;
  }
}

}  // namespace obscut
