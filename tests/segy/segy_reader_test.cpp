// The one SEG-Y reader against hostile files, through both ways of handing it the bytes (a
// file in memory as the viewer maps it, a file streamed a trace at a time as obscut-segy
// reads it) and both sets of rules; and the channel files' names.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/field_layout.h"
#include "segy/format/channel_file_name.h"
#include "segy/format/segy_encoder.h"
#include "segy/format/segy_file_reader.h"
#include "segy/format/segy_layout.h"
#include "segy/format/segy_traces.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"

namespace obscut {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// A file of `traces` traces of `samples` samples in obscut's native dialect (little-endian,
// format 3) or a standard one (big-endian, `format`), every header field a reader looks at
// set consistently; the cases below then break one thing each.
struct HostileFile {
  // False builds obscut's native dialect, little-endian. True builds a standard big-endian file.
  bool standard = false;
  std::uint16_t format = 3;
  std::size_t bytesPerSample = 2;
  std::size_t samples = 4;
  std::size_t traces = 2;
  std::uint16_t intervalUs = 4000;
  // Raw bits rather than a float, so that a NaN pattern can be stored exactly.
  std::uint32_t floatIntervalBits = 0;  // bytes 181-184 of every trace

  // Writes a 16-bit value in the file's byte order. With16 uses it to break one field in the same
  // order the file was written in.
  void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) const {
    standard ? StoreBE16(b, at, v) : StoreLE16(b, at, v);
  }
  // There are 3600 bytes of file headers, then traces of 240 header bytes plus samples. The native
  // default is 248-byte traces, and TraceStart(2) = 4096 is the file size.
  std::size_t TraceStart(std::size_t i) const {
    return 3600 + i * (240 + bytesPerSample * samples);
  }
  // Unlike the viewer tests' builder, this sets no shot, offset or depth. It sets only the counts,
  // the interval and the format that decide whether a file is read at all.
  std::vector<std::uint8_t> Make() const {
    std::vector<std::uint8_t> b(TraceStart(traces), 0);
    Put16(b, 3216, intervalUs);
    Put16(b, 3220, static_cast<std::uint16_t>(samples));
    Put16(b, 3224, format);
    for (std::size_t i = 0; i < traces; ++i) {
      const std::size_t t = TraceStart(i);
      Put16(b, t + 114, static_cast<std::uint16_t>(samples));
      Put16(b, t + 116, intervalUs);
      // The float interval is stored in the file's byte order: as two big-endian halves, high half
      // first, for a standard file, or as one little-endian word for a native one.
      if (standard) {
        StoreBE16(b, t + 180, static_cast<std::uint16_t>(floatIntervalBits >> 16));
        StoreBE16(b, t + 182, static_cast<std::uint16_t>(floatIntervalBits));
      } else {
        StoreLE32(b, t + 180, floatIntervalBits);
      }
    }
    return b;
  }
};

// A big-endian file of the default 2 traces of 4 samples. Its format and sample size must be given
// together, since Make does not derive one from the other.
HostileFile Standard(std::uint16_t format, std::size_t bytesPerSample) {
  HostileFile f;
  f.standard = true;
  f.format = format;
  f.bytesPerSample = bytesPerSample;
  return f;
}

// Truncates the file, or pads it with zeros. Resized({}, 100) is 100 zero bytes.
std::vector<std::uint8_t> Resized(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

// The header is taken by value and rebuilt, then exactly one 16-bit field is overwritten in its
// byte order, so every other field stays consistent.
std::vector<std::uint8_t> With16(HostileFile f, std::size_t at, std::uint16_t value) {
  std::vector<std::uint8_t> bytes = f.Make();
  f.Put16(bytes, at, value);
  return bytes;
}

// What a reader makes of a file: "" when it reads every trace, else its message.
std::string ViewerReads(const std::vector<std::uint8_t>& bytes) {
  // Parses the bytes as the viewer does, from memory. A refusal returns the message, which starts
  // with the name "f.sgy".
  const auto traces = SegyTraces::Parse("f.sgy", bytes);
  if (!traces.ok()) {
    return traces.message();
  }
  const SegyShape& shape = traces.value().shape();
  std::vector<float> samples(shape.samplesPerTrace);
  for (std::size_t i = 0; i < shape.traceCount; ++i) {
    // Every header and every trace is read, not only parsed. A file that is accepted while its
    // fields point past its end would then be read past its end here.
    static_cast<void>(traces.value().Header(i));
    traces.value().ReadSamples(i, 0, samples);
  }
  // Every file the viewer accepts must give a positive interval.
  EXPECT_GT(shape.sampleIntervalSeconds, 0.0);
  return "";
}

// Streams the same bytes from a file through SegyFileReader with its default rules, the
// obscut-segy path. The first failing trace's message is returned.
std::string ToolReads(const ScratchDir& dir, const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir.File("f.sgy");
  WriteBytes(path, bytes);
  auto opened = SegyFileReader::Open(path);
  if (!opened.ok()) {
    return opened.message();
  }
  SegyFileReader& reader = opened.value();
  // The buffer size comes from traceBytes, the reader's own size of one trace.
  std::vector<std::uint8_t> trace(reader.traceBytes());
  for (std::int64_t i = 0; i < reader.traceCount(); ++i) {
    if (Status read = reader.ReadTrace(i, trace); !read.ok()) {
      return read.message();
    }
  }
  return "";
}

TEST(SegyReader, RefusesHostileFilesByNameWithoutReadingBeyondThem) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string viewer;  // "" when the viewer reads it, else the end of its message
    std::string tool;    // the same for obscut-segy
  };
  // The native default is 2 traces of 4 little-endian two-byte samples: 3600 + 2 * 248 = 4096
  // bytes.
  const HostileFile native;
  HostileFile huge = native;
  // 65535 samples and no traces make a file of the 3600 header bytes alone. The viewer refuses it
  // for having no traces, while the tool's case expects it to read.
  huge.samples = 65535;
  huge.traces = 0;
  HostileFile noInterval = native;
  noInterval.intervalUs = 0;
  // Both 16-bit intervals are 0 and the float is NaN, so no field yields an interval.
  HostileFile nanInterval = Standard(3, 2);
  nanInterval.intervalUs = 0;
  nanInterval.floatIntervalBits =
      std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
  HostileFile headersOnly = native;
  headersOnly.traces = 0;
  HostileFile zeroSamples = native;
  zeroSamples.samples = 0;
  // Formats 5 and 8 are standard formats the viewer reads, but the tool takes only format 3 and
  // refuses them.
  const HostileFile ieee = Standard(5, 4);
  const HostileFile bytesOne = Standard(8, 1);
  // Worked sizes for the cases below. Binary header samples of 5 make traces 240 + 10 = 250 bytes,
  // and 4096 - 3600 = 496 is not a multiple of 250. A native format code of 5 means 4-byte
  // samples, so traces are 256 bytes, and 496 is not a multiple of that either. An odd byte more
  // gives 4097.
  const Case cases[] = {
      {"empty",
       {},
       "0 bytes are fewer than the 3600 of the file headers.",
       "its 0 bytes do not hold the 3600 of the file headers"},
      {"cut inside the binary header", Resized(native.Make(), 3225),
       "3225 bytes are fewer than the 3600 of the file headers.",
       "its 3225 bytes do not hold the 3600 of the file headers"},
      {"cut inside a trace", Resized(native.Make(), 4000),
       "4000 bytes are not the 3600 bytes of the file headers and whole traces of 248 bytes "
       "(4 samples).",
       "its 4000 bytes are not the 3600 of the file headers and whole traces of 248 bytes (4 "
       "samples)"},
      {"an odd byte more", Resized(native.Make(), native.TraceStart(2) + 1),
       "4097 bytes are not the 3600 bytes of the file headers and whole traces of 248 bytes "
       "(4 samples).",
       "its 4097 bytes are not the 3600 of the file headers and whole traces of 248 bytes (4 "
       "samples)"},
      {"binary header claiming 65535 samples", huge.Make(), "f.sgy holds no traces.", ""},
      {"binary header claiming more samples than there are", With16(native, 3220, 5),
       "4096 bytes are not the 3600 bytes of the file headers and whole traces of 250 bytes "
       "(5 samples).",
       "its 4096 bytes are not the 3600 of the file headers and whole traces of 250 bytes (5 "
       "samples)"},
      {"a trace lying about its samples", With16(native, native.TraceStart(1) + 114, 9),
       "trace 2 does not have the 4 samples of the binary header.",
       "trace 2 has 9 samples, the binary header 4"},
      {"a standard trace leaving its count at 0", With16(Standard(3, 2), 3600 + 114, 0), "",
       "trace 1 has 0 samples, the binary header 4"},
      {"no samples per trace", zeroSamples.Make(), "its binary header gives 0 samples per trace.",
       "its binary header gives 0 samples per trace"},
      {"headers only", headersOnly.Make(), "f.sgy holds no traces.", ""},
      {"no interval anywhere", noInterval.Make(), "it gives no sample interval.", ""},
      {"a NaN float interval and none else", nanInterval.Make(), "it gives no sample interval.",
       ""},
      // Little-endian 4-byte IEEE floats: another writer's file, which its size then refuses.
      {"a native file of another format", With16(native, 3224, 5),
       "4096 bytes are not the 3600 bytes of the file headers and whole traces of 256 bytes (4 "
       "samples).",
       "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
       "are 05 00)"},
      {"an unknown standard format", With16(Standard(3, 2), 3224, 4),
       "f.sgy holds samples in format 4, which is not read; the formats read are 1, 2, 3, 5, 6, "
       "7, 8, 9, 10, 11, 12, 15, 16.",
       "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
       "are 00 04)"},
      {"format code 0xFFFF", With16(native, 3224, 0xFFFF),
       "its sample format code (bytes 3225-3226, FF FF) is none of the standard's 1 to 16 in "
       "either byte order, and it is no Seismic Unix file either.",
       "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
       "are FF FF)"},
      {"IEEE floats", ieee.Make(), "",
       "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
       "are 00 05)"},
      {"1-byte integers", bytesOne.Make(), "",
       "its sample format code is neither 3 little-endian nor 3 big-endian (bytes 3225-3226 "
       "are 00 08)"},
      {"a good native file", native.Make(), "", ""},
  };
  // One folder serves every case. ToolReads rewrites f.sgy each time.
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string viewer = ViewerReads(c.bytes);
    const std::string tool = ToolReads(dir, c.bytes);
    if (c.viewer.empty()) {
      EXPECT_EQ(viewer, "");
    } else {
      // Only the end of the viewer's message is fixed by the case. The part between the name and
      // that end, such as " cannot be read as SEG-Y: ", is left to the reader.
      ASSERT_GE(viewer.size(), c.viewer.size()) << viewer;
      EXPECT_EQ(viewer.substr(viewer.size() - c.viewer.size()), c.viewer);
      // A rfind at position 0 checks that the message starts with the file's name.
      EXPECT_EQ(viewer.rfind("f.sgy", 0), 0u) << viewer;
    }
    if (c.tool.empty()) {
      EXPECT_EQ(tool, "");
    } else {
      // The tool's messages are compared whole: the path, one fixed prefix, then the case's text.
      EXPECT_EQ(tool, dir.File("f.sgy") + " is not a SEG-Y file written by obscut: " + c.tool);
    }
  }
}

// Other writers' files, as obscut-view, obscut-section, `obscut-segy info` and `dump` read
// them: the counts that the headers give may be anything, and every one ends in a reading or
// a message naming the file, never a read beyond it.
TEST(SegyReader, TakesAnyWritersCountsOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string refusal;  // "" when it is read, else the end of the message
    // The expected shape is used only when the case is read. Refusals leave these at 0.
    std::size_t traces = 0;
    std::size_t samples = 0;
    double intervalUs = 0.0;
  };
  // 4-byte IBM floats make traces of 256 bytes, and a file of 3600 + 2 * 256 = 4112 bytes.
  const HostileFile ibm = Standard(1, 4);
  HostileFile little = ibm;
  little.standard = false;  // the same file least significant byte first
  // One 1-byte trace of 65535 samples makes 3600 + 240 + 65535 bytes. The count must be taken as
  // unsigned to fit.
  HostileFile bigSamples = Standard(8, 1);
  bigSamples.samples = 65535;
  bigSamples.traces = 1;
  // Writes 0x0200 to the revision field, bytes 3501-3502, the standard's mark for revision 2. The
  // cases then expect the extended count at 3268 and the extended interval at 3272 to be
  // consulted.
  const auto revision2 = [](std::vector<std::uint8_t> bytes) {
    StoreBE16(bytes, 3500, 0x0200);
    return bytes;
  };
  // Always big-endian, so it fits only the standard files built from ibm.
  const auto with32 = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    StoreBE32(bytes, at, value);
    return bytes;
  };
  // Like with32, this only fits the big-endian files.
  const auto with16 = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
    StoreBE16(bytes, at, value);
    return bytes;
  };
  const std::vector<std::uint8_t> good = ibm.Make();
  // Worked sizes: 65535 IBM samples make 240 + 4 * 65535 = 262380 bytes a trace. 0xFFFFFFFF
  // samples make 240 + 4 * 4294967295 = 17179869420 bytes, a size past 32 bits that the message
  // states in full. The 30000 extended text headers run past the 4112 bytes of the file.
  const Case cases[] = {
      {"big-endian IBM floats", good, "", 2, 4, 4000},
      {"the same little-endian", little.Make(), "", 2, 4, 4000},
      {"traces disagreeing with the binary header", with16(good, ibm.TraceStart(1) + 114, 462), "",
       2, 4, 4000},
      {"0 samples in the binary header: the first trace's", with16(good, 3220, 0), "", 2, 4, 4000},
      {"0 samples anywhere", with16(with16(with16(good, 3220, 0), 3600 + 114, 0), 3600 + 116, 0),
       "its binary header gives 0 samples per trace."},
      {"65535 samples, read as unsigned", bigSamples.Make(), "", 1, 65535, 4000},
      {"65535 samples the file does not hold", with16(good, 3220, 65535),
       "bytes are not the 3600 bytes of the file headers and whole traces of 262380 bytes "
       "(65535 samples)."},
      {"rev 2 extended count that overflows 32 bits of bytes",
       with32(revision2(good), 3268, 0xFFFFFFFFu),
       "bytes are not the 3600 bytes of the file headers and whole traces of 17179869420 bytes "
       "(4294967295 samples)."},
      {"rev 2 extended interval where the binary header gives none",
       [&] {
         // The interval at 3216 is cleared, and 125.5 us is stored as a big-endian double in two
         // 32-bit halves, high half first. The expected 125.5 is taken over the traces' 4000 us.
         std::vector<std::uint8_t> bytes = with16(revision2(good), 3216, 0);
         const auto bits = std::bit_cast<std::uint64_t>(125.5);
         StoreBE32(bytes, 3272, static_cast<std::uint32_t>(bits >> 32));
         StoreBE32(bytes, 3276, static_cast<std::uint32_t>(bits));
         return bytes;
       }(),
       "", 2, 4, 125.5},
      {"a negative interval in the binary header: the trace's", with16(good, 3216, 0xFFFE), "", 2,
       4, 4000},
      {"negative intervals everywhere",
       with16(with16(good, 3216, 0xF830), 3600 + 116, static_cast<std::uint16_t>(-25000)),
       "it gives no sample interval."},
      {"a truncated last trace", Resized(good, good.size() - 3),
       "bytes are not the 3600 bytes of the file headers and whole traces of 256 bytes (4 "
       "samples)."},
      {"extended text headers beyond the end", with16(good, 3504, 30000),
       "its 30000 extended text headers run past its end (4112 bytes)."},
      {"a variable count of extended text headers", with16(good, 3504, 0xFFFF),
       "its binary header gives a variable count of extended text headers (bytes 3505-3506 "
       "are -1), which is not read."},
      {"rev 2.1 additional trace headers", with32(revision2(good), 3506, 2),
       "its traces carry 2 additional trace headers each (bytes 3507-3510, revision 2.1), "
       "which are not read."},
      {"the obsolete fixed-point format 4", with16(good, 3224, 4),
       "holds samples in format 4, which is not read; the formats read are 1, 2, 3, 5, 6, 7, 8, "
       "9, 10, 11, 12, 15, 16."},
      {"no format code in either order, too short for Seismic Unix", Resized({}, 100),
       "100 bytes are fewer than the 3600 of the file headers."},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto traces = SegyTraces::Parse("f.sgy", c.bytes);
    const std::string path = dir.File("f.sgy");
    WriteBytes(path, c.bytes);
    // The same bytes are also streamed under the rules for any writer. Both paths must agree on
    // the refusal, or on the trace count.
    const auto streamed = SegyFileReader::Open(path, SegyReadRules::kAnyWriter);
    if (!c.refusal.empty()) {
      ASSERT_FALSE(traces.ok());
      EXPECT_EQ(traces.message().rfind("f.sgy", 0), 0u) << traces.message();
      // The refusal is compared by its end only. Some cases omit the byte count that comes before
      // it.
      EXPECT_TRUE(traces.message().ends_with(c.refusal)) << traces.message();
      ASSERT_FALSE(streamed.ok());
      EXPECT_TRUE(streamed.message().ends_with(c.refusal)) << streamed.message();
      continue;
    }
    ASSERT_TRUE(traces.ok()) << traces.message();
    ASSERT_TRUE(streamed.ok()) << streamed.message();
    const SegyShape& shape = traces.value().shape();
    EXPECT_EQ(shape.traceCount, c.traces);
    EXPECT_EQ(shape.samplesPerTrace, c.samples);
    // The cases give the interval in microseconds; the shape gives it in seconds.
    EXPECT_DOUBLE_EQ(shape.sampleIntervalSeconds, c.intervalUs * 1e-6);
    EXPECT_EQ(streamed.value().reader().shape().traceCount, c.traces);
    std::vector<float> samples(shape.samplesPerTrace);
    // Reading the last trace checks that the accepted count does not reach past the file's end.
    traces.value().ReadSamples(shape.traceCount - 1, 0, samples);
  }
}

// Seismic Unix files have no file headers: the first trace header gives the byte order (the
// one in which its sample count makes the file whole traces), the samples and the interval.
TEST(SegyReader, ReadsSeismicUnixFilesInEitherByteOrder) {
  for (const bool big : {true, false}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    constexpr std::size_t kSamples = 3;
    // Five traces of 240 + 4 * 3 = 252 bytes make 1260 bytes, with no file headers before them.
    std::vector<std::uint8_t> bytes(5 * (240 + 4 * kSamples), 0);
    for (std::size_t t = 0; t < 5; ++t) {
      const std::size_t at = t * (240 + 4 * kSamples);
      const auto put16 = [&](std::size_t where, std::uint16_t v) {
        big ? StoreBE16(bytes, at + where, v) : StoreLE16(bytes, at + where, v);
      };
      // Read in the wrong order, a count of 3 becomes 768, which would make traces of 3312 bytes,
      // more than the file holds. Only the right byte order makes the file whole traces.
      put16(114, kSamples);
      put16(116, 250);
      // A delay of -100 ms at offset 108, expected back as firstSampleSeconds = -0.1.
      put16(108, static_cast<std::uint16_t>(-100));
      // The first sample of trace t is the IEEE float t + 0.5, so trace 4 reads 4.5.
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(t) + 0.5f);
      big ? StoreBE32(bytes, at + 240, bits) : StoreLE32(bytes, at + 240, bits);
    }
    const auto traces = SegyTraces::Parse("f.su", bytes);
    ASSERT_TRUE(traces.ok()) << traces.message();
    const SegyShape& shape = traces.value().shape();
    EXPECT_EQ(shape.kind, SegyFileKind::kSeismicUnix);
    EXPECT_EQ(shape.traceCount, 5u);
    EXPECT_EQ(shape.samplesPerTrace, kSamples);
    EXPECT_DOUBLE_EQ(shape.sampleIntervalSeconds, 250e-6);
    EXPECT_DOUBLE_EQ(shape.firstSampleSeconds, -0.1);
    std::vector<float> samples(kSamples);
    traces.value().ReadSamples(4, 0, samples);
    EXPECT_EQ(samples[0], 4.5f);
  }
}

// A standard file of `values` as one trace, written by the encoder in `format`.
std::vector<std::uint8_t> EncodedFile(SegySampleFormat format, std::int32_t zeroValue,
                                      const std::vector<std::int32_t>& values,
                                      const std::vector<std::uint8_t>& recorded) {
  namespace layout = segy_layout;
  // The standard dialect with the case's sample format and zero value. Nothing else is set.
  SegyOutputOptions options;
  options.dialect = SegyDialect::kStandard;
  options.sampleFormat = format;
  options.zeroValue = zeroValue;
  const SegyEncoder encoder(options);
  const auto samples = static_cast<std::uint32_t>(values.size());
  const auto native = ByteOrder::kLittleEndian;
  BinaryHeaderBytes binary{};
  // These headers are filled in native little-endian order with format code 3. The test expects
  // the parsed format to be the chosen one, so the encoder's BinaryHeader output is what carries
  // it.
  StoreField(binary, layout::binary::kSampleInterval, 4000, native);
  StoreField(binary, layout::binary::kSamplesPerTrace, samples, native);
  StoreField(binary, layout::binary::kSampleFormat, layout::binary::kFormatTwoByteInteger, native);
  TraceHeaderBytes header{};
  StoreField(header, layout::trace::kSampleCount, samples, native);
  StoreField(header, layout::trace::kSampleInterval, 4000, native);
  // The file is sized as the file headers plus one encoded trace of values.size() samples.
  std::vector<std::uint8_t> file(layout::kFirstTraceOffset + encoder.TraceBytes(values.size()));
  const BinaryHeaderBytes standard = encoder.BinaryHeader(binary);
  std::copy(standard.begin(), standard.end(), file.begin() + layout::kBinaryHeaderOffset);
  // The span of the trace runs from the first trace offset to the end of the file.
  const std::span<std::uint8_t> trace = std::span(file).subspan(layout::kFirstTraceOffset);
  encoder.TraceHeader(header, 0, TraceGeometry{}, trace);
  // The samples go after the 240-byte trace header. Each recorded flag of 0 marks a sample that
  // was not recorded.
  encoder.Samples(values, recorded, trace.subspan(layout::kTraceHeaderSize));
  return file;
}

TEST(SegyEncoder, WritesFourByteIntegersAndIeeeFloatsThatReadersReadBack) {
  // The last value, 7, has recorded = 0, and every case expects 0 for it.
  const std::vector<std::int32_t> values = {0, 1, 32768, 65535, -5, 100000, 7};
  const std::vector<std::uint8_t> recorded = {1, 1, 1, 1, 1, 1, 0};
  struct Case {
    SegySampleFormat format;
    std::int32_t zeroValue;
    std::vector<float> wanted;
  };
  // With a zero value of 32768, a value x reads as x - 32768: 100000 gives 67232. For two-byte
  // integers only the low 16 bits survive, so -32773 reads as 32763 and 67232 reads as 1696.
  const Case cases[] = {
      {SegySampleFormat::kInt32, 0, {0, 1, 32768, 65535, -5, 100000, 0}},
      {SegySampleFormat::kInt32, 32768, {-32768, -32767, 0, 32767, -32773, 67232, 0}},
      {SegySampleFormat::kIeeeFloat, 0, {0, 1, 32768, 65535, -5, 100000, 0}},
      {SegySampleFormat::kInt16, 32768, {-32768, -32767, 0, 32767, 32763, 1696, 0}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    // The enumerator's value is the SEG-Y format code, both in the trace's name and in segyio's
    // output.
    const auto code = static_cast<unsigned>(c.format);
    SCOPED_TRACE(code);
    const std::vector<std::uint8_t> bytes = EncodedFile(c.format, c.zeroValue, values, recorded);
    const auto traces = SegyTraces::Parse("e.sgy", bytes);
    ASSERT_TRUE(traces.ok()) << traces.message();
    // The parsed header must carry the chosen format code.
    EXPECT_EQ(traces.value().shape().sampleFormat, code);
    std::vector<float> read(values.size());
    traces.value().ReadSamples(0, 0, read);
    EXPECT_EQ(read, c.wanted);
#ifndef _WIN32
    // segyio, an independent reader, sees the same format and values.
    const std::string path = dir.File("e.sgy");
    WriteBytes(path, bytes);
    testing::ProcessRequest request;
    request.program = "/usr/bin/python3";
    request.arguments = {"-c",
                         "import sys, segyio\n"
                         "with segyio.open(sys.argv[1], ignore_geometry=True) as f:\n"
                         "    print(int(f.format), ' '.join('%g' % v for v in f.trace[0]))\n",
                         path};
    request.folder = dir.path();
    const auto seen = testing::RunProcess(request);
    ASSERT_EQ(seen.exitCode, 0) << "python3-segyio is needed: " << seen.err;
    std::string wanted = std::to_string(code);
    for (const float v : c.wanted) {
      // Whole numbers are printed through long long so that they match %g, which prints these
      // values with no decimals.
      wanted += " " + std::to_string(static_cast<long long>(v));
    }
    EXPECT_EQ(seen.out, wanted + "\n");
#endif
  }
  // Only the sample format is changed from the defaults. IEEE floats are refused for these
  // options, and two-byte integers are accepted.
  SegyOutputOptions native;
  native.sampleFormat = SegySampleFormat::kIeeeFloat;
  EXPECT_FALSE(CheckSampleFormat(native).ok());
  native.sampleFormat = SegySampleFormat::kInt16;
  EXPECT_TRUE(CheckSampleFormat(native).ok());
}

TEST(ChannelFileName, IsBuiltAndSplitTheOneWay) {
  // The name is the base, then "ch", the channel number and ".sgy". A folder in the base is kept.
  EXPECT_EQ(ChannelFileName("P1_OBS07", 2), "P1_OBS07ch2.sgy");
  EXPECT_EQ(ChannelFileName("out/line", 12), "out/linech12.sgy");
  struct Case {
    const char* name;
    bool anyExtension;
    std::optional<int> channel;
    const char* base;
  };
  const Case cases[] = {
      {"P1_OBS07ch2.sgy", false, 2, "P1_OBS07"},
      {"out/linech4.sgy", false, 4, "out/line"},
      {"out/linech4.SGY", false, std::nullopt, ""},
      {"out/linech4.SGY", true, 4, "out/line"},
      {"ch1.sgy", false, 1, ""},
      {"linech5.sgy", false, 5, "line"},
      {"linech12.sgy", false, 12, "line"},
      {"linech0.sgy", false, std::nullopt, ""},
      {"linech01.sgy", false, std::nullopt, ""},
      {"linech123.sgy", false, std::nullopt, ""},
      {"linech.sgy", false, std::nullopt, ""},
      {"line2.sgy", false, std::nullopt, ""},
      {"linech2.segy", false, std::nullopt, ""},
      {"linech2.segy", true, 2, "line"},
      {"linech2", true, std::nullopt, ""},
      {"a.b/linech2", true, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without anyExtension only ".sgy" matches, case-sensitively. The cases refuse a channel of 0,
    // a leading zero, three digits, no digits, a name missing "ch", a name with no extension, and
    // a dot found only in a folder name.
    const auto parts = SplitChannelFileName(c.name, c.anyExtension);
    ASSERT_EQ(parts.has_value(), c.channel.has_value());
    if (parts) {
      EXPECT_EQ(parts->channel, *c.channel);
      EXPECT_EQ(parts->base, c.base);
      // Only ".sgy" names are rebuilt and compared, since ChannelFileName always writes that
      // extension.
      if (parts->extension == ".sgy") {
        EXPECT_EQ(ChannelFileName(parts->base, parts->channel), c.name);
      }
    }
  }
}

// The files found are the set's, whatever their number: another base, another extension, a
// folder of a channel file's name or a name with more after the channel are not.
TEST(ChannelFileName, FindsTheFilesOfASetByChannel) {
  ScratchDir dir;
  for (const char* name :
       {"P1_OBS07ch2.sgy", "P1_OBS07ch1.sgy", "P1_OBS07ch5.sgy", "P1_OBS07ch3.sgy.part",
        "P1_OBS08ch1.sgy", "P1_OBS07ch4.SGY", "xP1_OBS07ch6.sgy"}) {
    WriteBytes(dir.File(name), std::vector<std::uint8_t>{1});
  }
  // A folder named like a channel file must be skipped, as must ch3.sgy.part.
  std::filesystem::create_directory(dir.File("P1_OBS07ch3.sgy"));
  const std::vector<FoundChannelFile> found = FindChannelFiles(dir.File("P1_OBS07"));
  // Of the seven files, only ch1, ch2 and ch5 match the base and extension exactly, and they come
  // back in channel order. OBS08, xP1_OBS07, ".SGY" and ".part" are left out.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].channel, 1);
  EXPECT_EQ(found[0].path, dir.File("P1_OBS07ch1.sgy"));
  EXPECT_EQ(found[1].channel, 2);
  EXPECT_EQ(found[2].channel, 5);
  // The given extension is matched exactly, so ".SGY" finds only ch4.
  const std::vector<FoundChannelFile> upper = FindChannelFiles(dir.File("P1_OBS07"), ".SGY");
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(upper[0].channel, 4);
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(FindChannelFiles(dir.File("missing/P1")).empty());

  // An extension of two parts, as the picks files beside the SEG-Y files have.
  for (const char* name : {"P1_OBS07ch12.picks.csv", "P1_OBS07ch3.picks.csv", "P1_OBS07.picks.csv",
                           "P1_OBS07ch03.picks.csv", "P1_OBS07ch4.csv"}) {
    WriteBytes(dir.File(name), std::vector<std::uint8_t>{1});
  }
  // Only ch3 and ch12 match. A name with no channel, ch03 with its leading zero, and ".csv" alone
  // are left out.
  const std::vector<FoundChannelFile> picks = FindChannelFiles(dir.File("P1_OBS07"), ".picks.csv");
  ASSERT_EQ(picks.size(), 2u);
  // The files are ordered by channel number, so 3 comes before 12, where name order would put ch12
  // first.
  EXPECT_EQ(picks[0].channel, 3);
  EXPECT_EQ(picks[0].path, dir.File("P1_OBS07ch3.picks.csv"));
  EXPECT_EQ(picks[1].channel, 12);
}

}  // namespace
}  // namespace obscut
