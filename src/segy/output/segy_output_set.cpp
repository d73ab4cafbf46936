/*
 * Writes one run's SEG-Y files in step, each loop finishing on every file before the next loop
 * begins. OpenOutputSet validates its inputs and creates one OutputFile per chosen channel.
 * WriteOutputHeaders writes the text header, positions at the binary header, writes it, and sets
 * the trace header's run fields. WriteTrace fills one trace into a reused buffer and appends it to
 * every file, and FinishOutputSet patches the trace count and closes. The trace header buffer and
 * both counters carry over from call to call.
 */
#include "segy/output/segy_output_set.h"

#include <new>
#include <span>

#include "base/string_printf.h"
#include "recording/window_messages.h"
#include "segy/format/channel_file_name.h"
#include "segy/format/sample_conversion.h"
#include "segy/output/segy_headers.h"
#include "segy/output/standard_text_header.h"
#include "segy/output/table_geometry.h"

namespace obscut {
std::vector<std::string> OutputFileNames(const std::string& outputPath, int outputChannel,
                                         std::size_t channelCount) {
  // The extension is cut off by length, so outputPath must end in it: "line3.SGY" gives the stem
  // "line3".
  const std::string stem = outputPath.substr(0, outputPath.size() - kSegyExtension.size());
  if (outputChannel > 0) {
    return {ChannelFileName(stem, outputChannel)};
  }
  std::vector<std::string> names;
  for (int channel = 1; channel <= static_cast<int>(channelCount); ++channel) {
    names.push_back(ChannelFileName(stem, channel));
  }
  return names;
}

Status CheckOutputChannel(int outputChannel, std::size_t channelCount) {
  // With 4 channels, 5 fails, while 0 or any negative value passes as all channels.
  if (outputChannel > 0 && static_cast<std::size_t>(outputChannel) > channelCount) {
    // "four" for the recorder's channels, as the message has always read.
    const std::string all = channelCount == 4 ? std::string("four") : std::to_string(channelCount);
    return Status::Failed(StringPrintf("Output channel %d is not one of 1 to %zu (or 0 for all %s)",
                                       outputChannel, channelCount, all.c_str()));
  }
  return Status::Ok();
}

Result<SegyOutputSet> SegyOutputSet::OpenOutputSet(const std::string& outputPath, int outputChannel,
                                                   std::size_t channelCount,
                                                   const SegyOutputOptions& options) {
  // Both checks run before any file exists, so a failure replaces nothing on disk.
  if (Status channel = CheckOutputChannel(outputChannel, channelCount); !channel.ok()) {
    return channel;
  }
  if (Status format = CheckSampleFormat(options); !format.ok()) {
    return format;
  }
  std::vector<ChannelFile> files;
  // These indexes count from 0 and follow the names' order: channel 3 alone gives index 2, and all
  // channels give 0, 1, 2 and so on.
  std::size_t channel = outputChannel <= 0 ? 0 : static_cast<std::size_t>(outputChannel - 1);
  for (std::string& name : OutputFileNames(outputPath, outputChannel, channelCount)) {
    files.push_back({channel++, OutputFile::Create(std::move(name))});
  }
  return SegyOutputSet(std::move(files), options);
}

void SegyOutputSet::WriteOutputHeaders(std::span<const std::uint8_t> recordingText,
                                       float sampleRate, const ShotTableHeader& table,
                                       std::uint16_t samplesPerTrace) {
  samplesPerTrace_ = samplesPerTrace;
  sampleIntervalUs_ = SampleIntervalMicroseconds(sampleRate);
  const BinaryHeaderBytes nativeBinary =
      MakeBinaryHeader(table, samplesPerTrace_, sampleIntervalUs_);
  const auto exactInterval = static_cast<float>(1000000.0 / static_cast<double>(sampleRate));

  for (ChannelFile& output : files_) {
    output.file.Write(FileTextHeader(encoder_.options(), recordingText,
                                     static_cast<int>(output.channel) + 1, nativeBinary,
                                     exactInterval));
  }
  // What the text does not fill is left as the zero bytes the file is extended with.
  for (ChannelFile& output : files_) {
    // Seek first sends each file's gathered text, then positions at the binary header whatever the
    // text's length.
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
  // traceCount_ is read before the increment below, so the first trace carries 0.
  SetTraceHeaderShotFields(traceHeader_, traceCount_, shot, table);

  // Header and samples go out in one write per file, from a buffer kept for the run.
  const std::size_t traceBytes = encoder_.TraceBytes(samplesPerTrace_);
  // After the first trace the size stays the same and nothing is allocated; a failed allocation
  // returns before any byte is written.
  try {
    trace_.resize(traceBytes);
  } catch (const std::bad_alloc&) {
    return Status::Failed(window_message::kNoMemory);
  }
  const std::optional<RelocatedReceiver>& receiver = encoder_.options().receiver;
  // A native file keeps its own truncated fields; only a standard file's geometry can fail.
  const Result<TraceGeometry> geometry = receiver ? TableGeometry(shot, table, decimals, *receiver)
                                                  : TableGeometry(shot, table, decimals);
  // A native file goes on with an empty TraceGeometry when the table's geometry fails.
  if (!geometry.ok() && encoder_.options().dialect == SegyDialect::kStandard) {
    return geometry.status();
  }
  encoder_.TraceHeader(traceHeader_, tracesWritten_,
                       geometry.ok() ? geometry.value() : TraceGeometry{}, trace_,
                       wholeShotNumber_);
  // The samples follow the trace header in the same buffer, so only this part changes from file to
  // file.
  const std::span<std::uint8_t> samples = std::span(trace_).subspan(segy_layout::kTraceHeaderSize);
  // Recorded() is shared by every file, and each span is cut to samplesPerTrace, so buffers must
  // hold at least that many values.
  const std::span<const std::uint8_t> recorded = buffers.Recorded().first(samplesPerTrace_);
  for (ChannelFile& output : files_) {
    encoder_.Samples(buffers.Channel(output.channel).first(samplesPerTrace_), recorded, samples);
    output.file.Write(trace_);
  }
  ++traceCount_;
  ++tracesWritten_;
  return Status::Ok();
}

void SegyOutputSet::FinishOutputSet() {
  // The count is encoded for the dialect from the wrapped value, so 65536 traces store 0.
  const std::array<std::uint8_t, 2> count = encoder_.TraceCount(traceCount_);
  const FieldSpec countField = segy_layout::binary::kTracesPerRecord;
  for (ChannelFile& output : files_) {
    // Seek sends each file's last traces first. A FileError from any file leaves this call at
    // once, skipping the writes and closes that follow.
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
  // Every file is closed even when an earlier one fails; only the first error is kept, and it is
  // raised after the loop.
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
