// Reading SEG-Y files of either dialect from their bytes and from mapped files: obscut's
// native files (little-endian, the recorder's unsigned counts), standard files of every
// sample format read, a file written by segyio, and the files that cannot be drawn.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "platform/file_error.h"
#include "platform/mapped_file.h"
#include "section/segy_file.h"
#include "segy/format/segy_traces.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// A small SEG-Y file built field by field: `samples` per trace, `traces` traces, the given
// byte order and sample format; trace i has shot 100 + i, offset -2500 + 1000 i m, water
// depth 1234 m, and every sample byte is 0.
struct SegyBytes {
  // True writes every field most significant byte first, as standard files are; false writes least
  // significant byte first, as obscut's native files are. Put16 and Put32 both follow it.
  bool bigEndian = true;
  // The binary header's sample format code. Make does not derive the sample size from it, so a
  // case that changes the format must also set bytesPerSample to match.
  std::uint16_t format = 3;
  std::size_t bytesPerSample = 2;
  std::size_t samples = 4;
  std::size_t traces = 2;
  // Written twice: into the binary header at offset 3216 and into every trace header at offset
  // 116. Both readings of the file therefore agree.
  std::uint16_t intervalUs = 4000;
  float floatInterval = 0.0f;  // bytes 181-184; 0 leaves them 0

  // Writes one 16-bit value in the file's byte order at a zero-based offset.
  void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) const {
    bigEndian ? StoreBE16(b, at, v) : StoreLE16(b, at, v);
  }
  // In big-endian order, the value is written as two 16-bit halves, high half first. For example,
  // 100 gives 00 00 00 64, the same four bytes as a 32-bit big-endian store.
  void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) const {
    if (bigEndian) {
      StoreBE16(b, at, static_cast<std::uint16_t>(v >> 16));
      StoreBE16(b, at + 2, static_cast<std::uint16_t>(v));
    } else {
      StoreLE32(b, at, v);
    }
  }
  // There are 3600 bytes of file headers, then each trace takes 240 header bytes plus its samples.
  // With the defaults of 4 samples of 2 bytes, a trace is 248 bytes, trace 1 starts at 3848, and
  // TraceStart(2) = 4096 is the size of the whole file.
  std::size_t TraceStart(std::size_t i) const {
    return 3600 + i * (240 + bytesPerSample * samples);
  }
  // Skips the 240-byte trace header to reach sample k of the trace.
  std::size_t SampleAt(std::size_t trace, std::size_t k) const {
    return TraceStart(trace) + 240 + bytesPerSample * k;
  }

  std::vector<std::uint8_t> Make() const {
    // TraceStart(traces) is the end of the last trace, so the buffer is the whole file. It is
    // zero-filled, so the text header and every field not set below are 0.
    std::vector<std::uint8_t> b(TraceStart(traces), 0);
    // Zero-based offsets 3216, 3220 and 3224 hold the sample interval, the samples per trace and
    // the format code.
    Put16(b, 3216, intervalUs);
    Put16(b, 3220, static_cast<std::uint16_t>(samples));
    Put16(b, 3224, format);
    for (std::size_t i = 0; i < traces; ++i) {
      const std::size_t t = TraceStart(i);
      // Offset 8 holds the shot number, 100 + i.
      Put32(b, t + 8, static_cast<std::uint32_t>(100 + i));
      // The offset in metres, stored as the two's complement bit pattern through the unsigned
      // cast. Trace 1 gets -1500 m, which the tests read back as -1.5 km.
      Put32(b, t + 36, static_cast<std::uint32_t>(-2500 + 1000 * static_cast<int>(i)));
      Put32(b, t + 60, 1234);
      // The trace's own sample count and interval repeat the binary header's, so a reader that
      // compares them finds them consistent.
      Put16(b, t + 114, static_cast<std::uint16_t>(samples));
      Put16(b, t + 116, intervalUs);
      // Written only when set, so a file made with the default 0.0f keeps trace offsets 180-183 at
      // zero.
      if (floatInterval != 0.0f) {
        Put32(b, t + 180, std::bit_cast<std::uint32_t>(floatInterval));
      }
    }
    return b;
  }
};

// Reads a whole trace from sample 0 into a buffer sized from the shape's samples per trace.
std::vector<float> Samples(const SegyTraces& traces, std::size_t trace) {
  std::vector<float> out(traces.shape().samplesPerTrace);
  traces.ReadSamples(trace, 0, out);
  return out;
}

TEST(SegyTraces, ReadsNativeFilesAsUnsignedCountsUpToSixtyThousandSamples) {
  SegyBytes layout;
  layout.bigEndian = false;
  // 60000 is above 32767, so the count only comes out right if the reader takes the 16-bit field
  // as unsigned.
  layout.samples = 60000;  // more than a signed 16-bit count could say
  // The 16-bit field can only hold 7812 us, truncated. The float holds 7812.5 us, so the expected
  // 0.0078125 s shows which of the two was used.
  layout.intervalUs = 7812;
  layout.floatInterval = 7812.5f;
  std::vector<std::uint8_t> bytes = layout.Make();
  // As unsigned recorder counts, 0xFFFF reads as 65535 rather than -1, and 0x8000 as 32768.
  StoreLE16(bytes, layout.SampleAt(1, 0), 0xFFFF);
  StoreLE16(bytes, layout.SampleAt(1, 59999), 0x8000);
  const auto traces = SegyTraces::Parse("n.sgy", bytes);
  ASSERT_TRUE(traces.ok()) << traces.message();
  const SegyShape& shape = traces.value().shape();
  EXPECT_EQ(shape.dialect, SegyDialect::kNative);
  EXPECT_EQ(shape.firstSampleSeconds, 0.0);  // the native files do not say
  EXPECT_EQ(shape.samplesPerTrace, 60000u);
  EXPECT_EQ(shape.traceCount, 2u);
  EXPECT_DOUBLE_EQ(shape.sampleIntervalSeconds, 0.0078125);  // the float, not 7812 us
  const std::vector<float> second = Samples(traces.value(), 1);
  EXPECT_EQ(second[0], 65535.0f);
  EXPECT_EQ(second[59999], 32768.0f);
  const SegyTraceHeader header = traces.value().Header(1);
  EXPECT_EQ(header.shotNumber, 101);
  // The offset of trace 1 is -2500 + 1000 = -1500 m.
  EXPECT_DOUBLE_EQ(header.rangeKm, -1.5);
  EXPECT_DOUBLE_EQ(header.waterDepthMetres, 1234.0);
  // A part of a trace, as a view reads it.
  std::vector<float> tail(2);
  // Reading from sample 59998 into a span of two floats gives only the last two samples. Sample
  // 59998 was never set, so it is 0.
  traces.value().ReadSamples(1, 59998, tail);
  EXPECT_EQ(tail, (std::vector<float>{0.0f, 32768.0f}));
}

TEST(SegyTraces, ReadsEveryStandardSampleFormatBigEndian) {
  struct Case {
    std::uint16_t format;
    std::size_t bytes;
    std::vector<std::uint8_t> sample;  // the first sample of trace 1, as stored
    float value;
  };
  const Case cases[] = {
      {3, 2, {0xFF, 0xFE}, -2.0f},  // two's complement
      {3, 2, {0x7F, 0xFF}, 32767.0f},
      {2, 4, {0xFF, 0xFF, 0xFF, 0x9C}, -100.0f},
      {5, 4, {0xC0, 0x49, 0x0F, 0xDB}, -3.14159274f},  // IEEE -pi
      {1, 4, {0xC2, 0x76, 0xA0, 0x00}, -118.625f},     // IBM, the standard's example
      {1, 4, {0x41, 0x10, 0x00, 0x00}, 1.0f},
      {8, 1, {0x80}, -128.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // Each case is the default big-endian file of 2 traces of 4 samples, with the format and
    // sample size changed together.
    SegyBytes layout;
    layout.format = c.format;
    layout.bytesPerSample = c.bytes;
    std::vector<std::uint8_t> bytes = layout.Make();
    // Only the first sample of trace 1 is overwritten. The others stay zero, which the samples[1]
    // check relies on.
    std::copy(c.sample.begin(), c.sample.end(), bytes.begin() + layout.SampleAt(1, 0));
    const auto traces = SegyTraces::Parse("s.sgy", bytes);
    ASSERT_TRUE(traces.ok()) << traces.message();
    EXPECT_EQ(traces.value().shape().dialect, SegyDialect::kStandard);
    // The 4000 us of both headers.
    EXPECT_DOUBLE_EQ(traces.value().shape().sampleIntervalSeconds, 0.004);
    const std::vector<float> samples = Samples(traces.value(), 1);
    EXPECT_EQ(samples[0], c.value);
    EXPECT_EQ(samples[1], 0.0f);
    EXPECT_EQ(traces.value().Header(0).shotNumber, 100);
    EXPECT_DOUBLE_EQ(traces.value().Header(0).rangeKm, -2.5);
  }
}

TEST(SegyTraces, TakesTheIntervalDepthAndDelayAsAStandardFileGivesThem) {
  SegyBytes layout;
  // In a standard file the float is not an interval, so the result must still be 0.004 s from the
  // 16-bit fields.
  layout.floatInterval = 123456.0f;  // bytes 181-184 as another writer's ensemble X: ignored
  std::vector<std::uint8_t> bytes = layout.Make();
  // With the 1234 m stored at offset 60, this scalar gives the expected 123.4 m.
  StoreBE16(bytes, layout.TraceStart(0) + 68, static_cast<std::uint16_t>(-10));    // depth / 10
  // -500 ms of delay becomes firstSampleSeconds = -0.5.
  StoreBE16(bytes, layout.TraceStart(0) + 108, static_cast<std::uint16_t>(-500));  // delay, ms
  auto traces = SegyTraces::Parse("s.sgy", bytes);
  ASSERT_TRUE(traces.ok()) << traces.message();
  EXPECT_DOUBLE_EQ(traces.value().shape().sampleIntervalSeconds, 0.004);
  EXPECT_DOUBLE_EQ(traces.value().Header(0).waterDepthMetres, 123.4);
  EXPECT_DOUBLE_EQ(traces.value().shape().firstSampleSeconds, -0.5);
  // No interval in the trace header: the binary header's.
  StoreBE16(bytes, layout.TraceStart(0) + 116, 0);
  // Trace 0 now gives no interval, so this 2000 us is expected instead, which is 0.002 s.
  StoreBE16(bytes, 3216, 2000);
  traces = SegyTraces::Parse("s.sgy", bytes);
  ASSERT_TRUE(traces.ok()) << traces.message();
  EXPECT_DOUBLE_EQ(traces.value().shape().sampleIntervalSeconds, 0.002);
}

TEST(SegyTraces, RefusesWhatItCannotDrawNamingTheFile) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string problem;  // after the path
  };
  SegyBytes standard;
  std::vector<std::uint8_t> cutShort = standard.Make();
  // 4096 - 3 = 4093 bytes, which is not 3600 plus a whole number of 248-byte traces.
  cutShort.resize(cutShort.size() - 3);
  SegyBytes fixedPoint;
  // Format 4 is not among the formats the reader lists as read.
  fixedPoint.format = 4;
  SegyBytes noTraces;
  noTraces.traces = 0;
  // 3200 bytes is a text header alone, short of the 3600 bytes the file headers need.
  std::vector<std::uint8_t> textOnly(3200, 0x40);
  const Case cases[] = {
      {"text header only", textOnly,
       " cannot be read as SEG-Y: 3200 bytes are fewer than the 3600 of the file "
       "headers."},
      {"unread format", fixedPoint.Make(),
       " holds samples in format 4, which is not read; the formats read are 1, 2, 3, 5, 6, 7, 8, "
       "9, 10, 11, 12, 15, 16."},
      {"no traces", noTraces.Make(), " holds no traces."},
      {"cut short", cutShort,
       " cannot be read as SEG-Y: 4093 bytes are not the 3600 bytes of the file "
       "headers and whole traces of 248 bytes (4 samples)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto traces = SegyTraces::Parse("f.sgy", c.bytes);
    ASSERT_FALSE(traces.ok());
    // Each message is the name given to Parse followed by the problem.
    EXPECT_EQ(traces.message(), "f.sgy" + c.problem);
  }
}

TEST(SegyFile, MapsTheFileAndRaisesFileErrorForOnesTheSystemRefuses) {
  ScratchDir dir;
  SegyBytes layout;
  std::vector<std::uint8_t> bytes = layout.Make();
  // Big-endian 0x1234 as a two-byte integer is 4660.
  StoreBE16(bytes, layout.SampleAt(1, 3), 0x1234);
  WriteBytes(dir.File("a.sgy"), bytes);
  const auto file = SegyFile::Open(dir.File("a.sgy"));
  ASSERT_TRUE(file.ok()) << file.message();
  EXPECT_EQ(Samples(file.value().traces(), 1)[3], 4660.0f);
  // After ReleaseTrace, the same trace must still read the same value.
  file.value().ReleaseTrace(1);
  EXPECT_EQ(Samples(file.value().traces(), 1)[3], 4660.0f);  // read again after release

  // A file that exists but is empty gives a result that is not ok, with a message, rather than an
  // exception.
  WriteBytes(dir.File("empty.sgy"), {});
  const auto empty = SegyFile::Open(dir.File("empty.sgy"));
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.message(), dir.File("empty.sgy") +
                                 " cannot be read as SEG-Y: 0 bytes are fewer "
                                 "than the 3600 of the file headers.");
  // A missing file takes the other path: Open throws FileError with cause kNotFound and the path,
  // instead of returning a message.
  try {
    static_cast<void>(SegyFile::Open(dir.File("missing.sgy")));
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileError::Cause::kNotFound);
    EXPECT_EQ(error.path(), dir.File("missing.sgy"));
  }
  // Mapping the scratch folder itself, which is not a regular file, throws FileError.
  EXPECT_THROW(static_cast<void>(MappedFile::Open(dir.path().string())), FileError);
}

#ifndef _WIN32
// segyio, an independent writer, makes a standard file of IEEE floats; we read its values.
TEST(SegyFile, ReadsAFileWrittenBySegyio) {
  ScratchDir dir;
  const std::string path = dir.File("segyio.sgy");
  // The script makes 3 traces of 50 IEEE float samples at 2000 us. Trace i has shot 7 + i, offset
  // -3000 + 3000 i m, and sample k = k * (i + 1) - 10.
  const std::string script =
      "import sys, numpy, segyio\n"
      "shape = segyio.spec()\n"
      "shape.format = 5\n"
      "shape.samples = list(range(50))\n"
      "shape.tracecount = 3\n"
      "with segyio.create(sys.argv[1], shape) as f:\n"
      "    f.bin.update({segyio.BinField.Interval: 2000})\n"
      "    for i in range(3):\n"
      "        f.header[i] = {segyio.TraceField.FieldRecord: 7 + i,\n"
      "                       segyio.TraceField.offset: -3000 + 3000 * i,\n"
      "                       segyio.TraceField.TRACE_SAMPLE_COUNT: 50,\n"
      "                       segyio.TraceField.TRACE_SAMPLE_INTERVAL: 2000}\n"
      "        f.trace[i] = numpy.arange(50, dtype=numpy.float32) * (i + 1) - 10\n";
  testing::ProcessRequest request;
  request.program = "/usr/bin/python3";
  // python3 sees the script after -c, and the output path as sys.argv[1].
  request.arguments = {"-c", script, path};
  request.folder = dir.path();
  const auto made = testing::RunProcess(request);
  // A nonzero exit is taken to mean the segyio module is missing.
  ASSERT_EQ(made.exitCode, 0) << "python3-segyio is needed: " << made.err;

  const auto file = SegyFile::Open(path);
  ASSERT_TRUE(file.ok()) << file.message();
  const SegyTraces& traces = file.value().traces();
  EXPECT_EQ(traces.shape().dialect, SegyDialect::kStandard);
  EXPECT_EQ(traces.shape().traceCount, 3u);
  EXPECT_EQ(traces.shape().samplesPerTrace, 50u);
  EXPECT_DOUBLE_EQ(traces.shape().sampleIntervalSeconds, 0.002);
  // Trace 2 has shot 7 + 2 = 9 and offset -3000 + 6000 = 3000 m, which is 3.0 km.
  EXPECT_EQ(traces.Header(2).shotNumber, 9);
  EXPECT_DOUBLE_EQ(traces.Header(2).rangeKm, 3.0);
  const std::vector<float> third = Samples(traces, 2);
  EXPECT_EQ(third[0], -10.0f);
  // In trace 2 each sample is k * 3 - 10, so sample 49 is 137.
  EXPECT_EQ(third[49], 49.0f * 3.0f - 10.0f);
}
#endif

}  // namespace
}  // namespace obscut
