// The traces of a SEG-Y file held in memory (a mapped file, or bytes a test or a fuzzer
// gives), read by the rules of SegyReader (segy_reader.h), any writer's file taken. Nothing
// is copied: headers and samples are read from the bytes when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/result.h"
#include "segy/format/segy_reader.h"
#include "segy/format/trace_offsets.h"

namespace obscut {

class SegyTraces {
 public:
  // Checks the headers and the size of `bytes`, the whole content of the file at `path`
  // (named in the messages): at least one trace, all of the same length, in a sample format
  // that is read. The bytes must outlive the result. Every trace header is looked at once;
  // `doneWith` (offset, length), when given, hears of the bytes no longer needed, so that a
  // mapped file can let them go.
  using DoneWith = std::function<void(std::size_t, std::size_t)>;
  static Result<SegyTraces> Parse(const std::string& path, std::span<const std::uint8_t> bytes,
                                  const DoneWith& doneWith = {});

  const SegyShape& shape() const { return reader_.shape(); }
  const SegyReader& reader() const { return reader_; }

  // Where trace `trace` (from 0) starts in the file, and its size in bytes with its header.
  std::size_t TraceOffset(std::size_t trace) const;
  std::size_t TraceBytes() const { return reader_.TraceBytes(); }

  SegyTraceHeader Header(std::size_t trace) const;
  // What trace `trace`'s header gives for placing it (trace_offsets.h).
  TracePlace Place(std::size_t trace) const;

  // Samples [first, first + out.size()) of trace `trace` as numbers (SegyReader::
  // DecodeSamples). The range must lie within the trace.
  void ReadSamples(std::size_t trace, std::size_t first, std::span<float> out) const;

  // The same for samples whose bytes were read elsewhere: `sampleBytes` holds out.size()
  // samples of this file's format.
  void DecodeSamples(std::span<const std::uint8_t> sampleBytes, std::span<float> out) const {
    reader_.DecodeSamples(sampleBytes, out);
  }

 private:
  SegyTraces(std::span<const std::uint8_t> bytes, SegyReader reader)
      : bytes_(bytes), reader_(std::move(reader)) {}
  std::span<const std::uint8_t> HeaderBytes(std::size_t trace) const;

  std::span<const std::uint8_t> bytes_;
  SegyReader reader_;
};

}  // namespace obscut
