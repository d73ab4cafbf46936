// The SEG-Y files of one run: one per channel, or one for a single chosen channel.
//
// The calls come in a fixed order: OpenOutputSet, at most one WriteOutputHeaders, any number
// of WriteTrace, then FinishOutputSet when the run ends normally. A run that ends early just
// lets the set go: its files are closed as they stand, with the trace count field still 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "cut/channel_buffers.h"
#include "segy/format/segy_dialect.h"
#include "segy/format/segy_encoder.h"
#include "segy/format/segy_layout.h"
#include "segy/output/output_file.h"
#include "shots/shot_table.h"

namespace obscut {

// The file names of a set of a recording of `channelCount` channels: the stem of `outputPath`
// (which ends in ".sgy", any case) followed by "ch1.sgy" to "chN.sgy" (N = channelCount) for
// `outputChannel` 0 (or less), or by "chK.sgy" for channel K.
std::vector<std::string> OutputFileNames(const std::string& outputPath, int outputChannel,
                                         std::size_t channelCount);

// Whether `outputChannel` names a set of a recording of `channelCount` channels: 1 to
// channelCount for one channel, 0 (or less) for all of them.
Status CheckOutputChannel(int outputChannel, std::size_t channelCount);

class SegyOutputSet {
 public:
  // Creates the set's files empty, replacing files of the same names, to be written as
  // `options` say. A file that cannot be created is not reported here: the first write to it
  // raises the FileError. Fails, creating nothing, for a channel above `channelCount`, the
  // recording's.
  static Result<SegyOutputSet> OpenOutputSet(const std::string& outputPath, int outputChannel,
                                             std::size_t channelCount,
                                             const SegyOutputOptions& options = {});

  // True until the file headers have been written.
  bool headersPending() const { return headersPending_; }
  // Fixed by WriteOutputHeaders: the length of every trace of the run.
  std::uint16_t samplesPerTrace() const { return samplesPerTrace_; }
  // Traces written so far; wraps from 65535 to 0.
  std::uint16_t traceCount() const { return traceCount_; }

  // Writes the text and binary headers to every file, taking the text from `recordingText`
  // (the recording's description) and the sample rate from `sampleRate`, and fixes the trace length
  // at `samplesPerTrace` (see TraceLength) for the rest of the run.
  void WriteOutputHeaders(std::span<const std::uint8_t> recordingText, float sampleRate,
                          const ShotTableHeader& table, std::uint16_t samplesPerTrace);

  // Appends one trace to every file: file k gets channel k of `buffers` (the chosen channel in
  // single-channel mode). Fails, with nothing written, when its memory cannot be had. A
  // standard file takes positions, offsets and depths from `decimals`, the table's text.
  Status WriteTrace(const ShotRecord& shot, const ShotTableHeader& table,
                    const ChannelBuffers& buffers, const ShotTableDecimals& decimals = {});

  // The shot number of the traces to come with its low 32 bits (ShotTable::shotNumberWhole),
  // which a standard file keeps whole where the native one keeps the record's 16 bits.
  void SetWholeShotNumber(std::int32_t number) { wholeShotNumber_ = number; }

  // Writes the trace count into every file's binary header and closes the files.
  void FinishOutputSet();

  // Closes every file as it stands after an early end: the trace count field keeps what it
  // has. Raises the first FileError of the traces still to be sent, once all are closed.
  void CloseOutputSet();

 private:
  struct ChannelFile {
    std::size_t channel;  // from 0: which channel of the recording the file receives
    OutputFile file;
  };

  SegyOutputSet(std::vector<ChannelFile> files, const SegyOutputOptions& options)
      : files_(std::move(files)), encoder_(options) {}

  std::vector<ChannelFile> files_;
  SegyEncoder encoder_;
  bool headersPending_ = true;
  std::uint16_t samplesPerTrace_ = 0;
  std::uint16_t sampleIntervalUs_ = 0;
  std::uint16_t traceCount_ = 0;
  std::uint32_t tracesWritten_ = 0;  // the same without wrapping
  std::optional<std::int32_t> wholeShotNumber_;
  std::array<std::uint8_t, segy_layout::kTraceHeaderSize> traceHeader_{};
  std::vector<std::uint8_t> trace_;  // one trace as written, reused from trace to trace
};

}  // namespace obscut
