// The record index against libmseed's own reading of the same files, the content test that
// tells miniSEED from other files, and hostile files: every fault names the file and the
// record's byte offset.
#include <gtest/gtest.h>
#include <libmseed.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "base/byte_order.h"
#include "mseed/channel_window.h"
#include "mseed/record_header.h"
#include "mseed/record_index.h"
#include "mseed_writers.h"
#include "platform/file_error.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut::testing {
namespace {

using mseed::IndexMiniseedFile;
using mseed::LooksLikeMiniseed;
using mseed::MiniseedIndex;

// One packing setup. The encoding is a SEED data encoding code: 1 int16, 3 int32, 4 float32, 5
// float64, 10 Steim 1 and 11 Steim 2.
struct IndexCase {
  const char* name;
  int encoding;
  int record_length;
  bool big_endian;
  double rate;
  std::int64_t start_us;
};

// Every record the index finds must match libmseed's reading field by field. The start times
// include day 60 of 2024 (29 February), the last day of leap year 2020, and 999999 µs.
TEST(MiniseedIndex, EveryRecordAsLibmseedReadsIt) {
  const IndexCase cases[] = {
      {"steim2 512 big-endian", 11, 512, true, 100.0, UtcMicros(2024, 60, 23, 59, 58, 123456)},
      {"steim1 4096 little-endian", 10, 4096, false, 250.0, UtcMicros(2023, 365, 12, 0, 0, 7)},
      {"int32 256", 3, 256, true, 50.0, UtcMicros(2021, 1, 0, 0, 0, 0)},
      {"int16 128 little-endian", 1, 128, false, 1.0, UtcMicros(2020, 366, 23, 59, 30, 999999)},
      {"float32 1024", 4, 1024, true, 0.1, UtcMicros(1999, 200, 1, 2, 3, 400000)},
      {"float64 8192 little-endian", 5, 8192, false, 200.0, UtcMicros(2030, 2, 3, 4, 5, 600)},
      {"steim2 65536", 11, 65536, true, 500.0, UtcMicros(2024, 100, 0, 0, 0, 1)},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.File("data.mseed");
    PackedRun run;
    run.encoding = c.encoding;
    run.record_length = c.record_length;
    run.big_endian = c.big_endian;
    run.rate = c.rate;
    run.start_us = c.start_us;
    // The int16 case keeps values within ±30000, so they fit in 16 bits. Both channels use seed 7
    // and so carry the same samples.
    run.values = RandomWalk(3000, 7, c.encoding == 1 ? 30000 : 8'000'000);
    AppendWithLibmseed(path, run);
    // A second channel and station with another quality, interleaved after the first.
    run.station = "OBS9";
    run.location = "";
    run.channel = "BDH";
    run.quality = 'Q';
    AppendWithLibmseed(path, run);

    const std::vector<LibmseedRecord> theirs = ReadRecordsWithLibmseed(path);
    const Result<MiniseedIndex> ours = IndexMiniseedFile(path);
    ASSERT_TRUE(ours.ok()) << ours.message();
    const MiniseedIndex& index = ours.value();
    EXPECT_EQ(index.file_size, static_cast<std::int64_t>(std::filesystem::file_size(path)));
    // The empty location of the second source gives two adjacent dots, as in libmseed's source id.
    // Each record's `source` is an index into this list.
    EXPECT_EQ(index.sources, (std::vector<std::string>{"XX.OBS01.00.HHZ", "XX.OBS9..BDH"}));
    ASSERT_EQ(index.records.size(), theirs.size());
    // Appended records leave no gaps, so each record must begin where the one before it ended.
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      const mseed::IndexedRecord& r = index.records[i];
      EXPECT_EQ(r.offset, offset) << i;
      EXPECT_EQ(r.length, theirs[i].record_length) << i;
      EXPECT_EQ(index.sources[r.source], theirs[i].source_id) << i;
      EXPECT_EQ(r.start_us, theirs[i].start_us) << i;
      EXPECT_EQ(r.sample_count, theirs[i].sample_count) << i;
      EXPECT_EQ(r.sample_rate, theirs[i].rate) << i;
      EXPECT_EQ(r.encoding, theirs[i].encoding) << i;
      EXPECT_EQ(r.quality, theirs[i].quality) << i;
      offset += r.length;
    }
    // The exact microseconds of the requested start, such as 123456, must survive packing and
    // indexing.
    EXPECT_EQ(index.records.front().start_us, c.start_us);
  }
}

// The fixed header's time correction (0.0001 s units, bytes 40-43) is added to the start time
// unless activity flag bit 1 (byte 36) says it has been applied, as libmseed reads it.
TEST(MiniseedIndex, TimeCorrectionAsLibmseedHonoursIt) {
  // `shift_us` is the correction times 100 µs, applied only when flag bit 0x02 is clear. For
  // example, 12345 gives 1,234,500 µs, and -1 with flags 0x01 gives -100.
  struct Case {
    const char* name;
    std::int32_t correction;
    std::uint8_t flags;
    std::int64_t shift_us;
  };
  const Case cases[] = {
      {"positive, not applied", 12345, 0x00, 1'234'500},
      {"negative, not applied", -5000, 0x00, -500'000},
      {"applied already", 12345, 0x02, 0},
      {"applied, other flags set", -1, 0x03, 0},
      {"other flags only", -1, 0x01, -100},
  };
  for (const bool big_endian : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (big_endian ? " big-endian" : " little-endian"));
      ScratchDir dir;
      const std::string path = dir.File("corrected.mseed");
      PackedRun run;
      run.big_endian = big_endian;
      run.start_us = UtcMicros(2024, 10, 5, 6, 7, 8901);
      run.values = RandomWalk(500, 3);
      std::vector<std::uint8_t> bytes = PackWithLibmseed(run);
      // 500 Steim 2 samples in records of 512 bytes fill exactly two records, and the patch loop
      // below relies on that.
      ASSERT_EQ(bytes.size(), 1024u);
      // Both records get the same flags and correction, written in each record's own byte order.
      for (std::size_t at = 0; at < bytes.size(); at += 512) {
        const std::span<std::uint8_t> record(bytes.data() + at, 512);
        bytes[at + 36] = c.flags;
        if (big_endian) {
          StoreBE32(record, 40, static_cast<std::uint32_t>(c.correction));
        } else {
          StoreLE32(record, 40, static_cast<std::uint32_t>(c.correction));
        }
      }
      WriteBytes(path, bytes);
      const std::vector<LibmseedRecord> theirs = ReadRecordsWithLibmseed(path);
      const Result<MiniseedIndex> ours = IndexMiniseedFile(path);
      ASSERT_TRUE(ours.ok()) << ours.message();
      ASSERT_EQ(ours.value().records.size(), 2u);
      // Only the first record's start is checked against the computed shift. Both records are
      // checked against libmseed.
      EXPECT_EQ(ours.value().records[0].start_us, run.start_us + c.shift_us);
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ours.value().records[i].start_us, theirs[i].start_us);
      }
    }
  }
}

TEST(MiniseedIndex, TellsMiniseedFromOtherFilesByContent) {
  PackedRun run;
  run.values = RandomWalk(100, 1);
  const std::vector<std::uint8_t> big = PackWithLibmseed(run);
  run.big_endian = false;
  run.quality = 'M';
  const std::vector<std::uint8_t> little = PackWithLibmseed(run);
  std::vector<std::uint8_t> sac_bytes;
  {
    ScratchDir dir;
    SacTrace trace;
    trace.values = {1, 2, 3};
    WriteSac(dir.File("a.sac"), trace);
    sac_bytes = ReadBytes(dir.File("a.sac"));
  }
  const auto text = [](const std::string& s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
  };
  std::vector<std::uint8_t> bad_quality = big;
  // Byte 6 is the quality indicator, and the content test accepts only known letters there.
  bad_quality[6] = 'X';
  std::vector<std::uint8_t> bad_hour = big;
  // Byte 24 is the hour of the start time (year at bytes 20 and 21, day at 22 and 23), so 24 is
  // out of range.
  bad_hour[24] = 24;
  std::vector<std::uint8_t> bad_sequence = big;
  // The sequence number fills bytes 0 to 5, and a letter there must make the content test reject
  // the bytes.
  bad_sequence[2] = 'A';

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool miniseed;
  };
  // Recorder files of eight empty sample frames each, one with a default header and one with
  // another rate and ASCII header. Neither may pass as miniSEED.
  const std::vector<SampleFrame> frames(8);
  const std::vector<std::uint8_t> recorder = EncodeRecorderFile({}, frames);
  RecorderHeaderFields fast;
  fast.sampleRate = 1000.0f;
  fast.asciiHeader = "31 Dec 99 23:59:59 OBS";
  const std::vector<std::uint8_t> recorder_fast = EncodeRecorderFile(fast, frames);

  // The 48- and 47-byte cases show that the content test needs the whole 48-byte fixed header and
  // nothing beyond it.
  const std::vector<Case> cases = {
      {"recorder file", recorder, false},
      {"recorder file of another start and rate", recorder_fast, false},
      {"big-endian record", big, true},
      {"little-endian record", little, true},
      {"the first 48 bytes only", std::vector<std::uint8_t>(big.begin(), big.begin() + 48), true},
      {"47 bytes", std::vector<std::uint8_t>(big.begin(), big.begin() + 47), false},
      {"empty", {}, false},
      {"SAC file", sac_bytes, false},
      {"SEG-Y text header", text(std::string("C 1 CLIENT") + std::string(3190, ' ')), false},
      {"shot table", text("1 2024 001 00 00 00.000 54.1 10.2 100\n" + std::string(40, ' ')), false},
      {"zeros", std::vector<std::uint8_t>(4096, 0), false},
      {"quality X", bad_quality, false},
      {"hour 24", bad_hour, false},
      {"letter in the sequence number", bad_sequence, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksLikeMiniseed(c.bytes), c.miniseed) << c.name;
  }
}

// A noise record: a sequence number, spaces for the rest of the fixed section, filler after.
std::vector<std::uint8_t> NoiseRecord(std::size_t length, const char* sequence = "000001") {
  // Spaces through the fixed header leave a blank quality byte, so no data record header is found
  // in it.
  std::vector<std::uint8_t> bytes(length, ' ');
  std::copy(sequence, sequence + 6, bytes.begin());
  for (std::size_t i = mseed::kFixedHeaderLength; i < length; ++i) {
    // `i * 37` keeps only its low byte, so the filler cycles through byte values instead of
    // repeating one.
    bytes[i] = static_cast<std::uint8_t>(i * 37);  // noise, where no header looks right
  }
  return bytes;
}

// Regression: a valid miniSEED file that begins with a noise record (filler some writers
// leave) was taken for a file of another kind. The content test and the index look past
// noise records, where libmseed's own file reader does, and find the same records.
TEST(MiniseedIndex, LooksPastNoiseRecordsAsLibmseedDoes) {
  PackedRun run;
  run.values = RandomWalk(900, 3);
  const std::vector<std::uint8_t> records = PackWithLibmseed(run);
  // More than two records are needed so that the record at `head` and the ones in `tail` both
  // exist.
  ASSERT_GT(records.size(), 1024u);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t firstRecord;
  };
  const auto join = [](std::vector<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  const std::vector<std::uint8_t> head(records.begin(), records.begin() + 512);
  const std::vector<std::uint8_t> tail(records.begin() + 512, records.end());
  const std::vector<Case> cases = {
      {"one noise record first", join({NoiseRecord(512), records}), 512},
      {"two noise records of NUL sequence numbers first",
       join({NoiseRecord(512, "\0\0\0\0\0\0"), NoiseRecord(512, "000002"), records}), 1024},
      {"a noise record between data records and one at the end",
       join({head, NoiseRecord(512), tail, NoiseRecord(512)}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A noise record between data records leaves the first data record at offset 0.
    EXPECT_EQ(mseed::FirstDataRecordOffset(c.bytes), c.firstRecord);
    ScratchDir dir;
    const std::string path = dir.File("noise.mseed");
    WriteBytes(path, c.bytes);
    // libmseed's file reader, which passes over noise records.
    std::vector<std::int64_t> libmseedStarts;
    MSRecord* msr = nullptr;
    // Skip-not-data is 1, so libmseed's reader passes over noise records. The loop ends at the end
    // of the file or on an error.
    while (ms_readmsr(&msr, path.c_str(), 0, nullptr, nullptr, 1, 0, 0) == MS_NOERROR) {
      libmseedStarts.push_back(msr->starttime);
    }
    // A null file name closes libmseed's reading state and frees the record.
    ms_readmsr(&msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
    const Result<MiniseedIndex> index = IndexMiniseedFile(path);
    ASSERT_TRUE(index.ok()) << index.message();
    std::vector<std::int64_t> starts;
    for (const auto& record : index.value().records) {
      starts.push_back(record.start_us);
    }
    EXPECT_EQ(starts, libmseedStarts);
    // Each packed 512-byte record gives exactly one entry, and no noise record gives any.
    EXPECT_EQ(starts.size(), records.size() / 512);
  }
  // Noise alone is no miniSEED, nor is a file whose noise is followed by no data record.
  EXPECT_EQ(mseed::FirstDataRecordOffset(NoiseRecord(4096)), std::nullopt);
  std::vector<std::uint8_t> volume(512, ' ');
  // A control header of type V: a SEED volume header, not a data record.
  const std::string control = "000001V 010009402.3";
  std::copy(control.begin(), control.end(), volume.begin());
  EXPECT_EQ(mseed::FirstDataRecordOffset(volume), std::nullopt);
  EXPECT_TRUE(mseed::LooksLikeSeedVolume(volume));
  EXPECT_FALSE(mseed::LooksLikeSeedVolume(records));
}

// A record of 512 bytes at each of offsets 0, 512, 1024: hostile changes to one of them.
struct HostileCase {
  // `spoil` changes the good bytes in place. An `offset` of -1 stands for the end of the good
  // bytes, which is resolved below.
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  const char* reason;   // part of the message after the file and offset
  std::int64_t offset;  // of the record named
};

TEST(MiniseedIndex, HostileFilesNameTheFileAndTheRecordOffset) {
  PackedRun run;
  run.values = RandomWalk(1200, 11);
  // Without blockette 1001, blockette 1000 alone sits at byte 48, and its record-length exponent
  // is at byte 54.
  run.microseconds = false;  // blockette 1000 alone, at byte 48 of each record
  const std::vector<std::uint8_t> good = PackWithLibmseed(run);
  ASSERT_GE(good.size(), 3u * 512);
  // Writes a big-endian 16-bit value, which matches the packed records because `big_endian`
  // defaults to true.
  const auto set16 = [](std::size_t at, std::uint16_t v) {
    return [at, v](std::vector<std::uint8_t>& b) { StoreBE16(b, at, v); };
  };
  // 700 bytes leave 188 of the second record. An exponent of 16 claims 65536 bytes, and 10 claims
  // 1024, so the record at 1024 begins inside. 8 claims 256, so the next header is looked for
  // mid-record. 30 and 6 are out of range. Byte 46 holds the first blockette offset, 50 the next
  // offset of blockette 1000, 44 the data offset, 30 the sample count, 22 the day and 28 the
  // fraction. 512 - 64 = 448 bytes make 7 Steim 2 frames of 105 samples at most, or 735.
  const std::vector<HostileCase> cases = {
      {"cut inside the second record", [](auto& b) { b.resize(700); },
       "a record of 512 bytes cut short by the end of the file, 188 bytes left", 512},
      {"cut inside the first fixed header", [](auto& b) { b.resize(30); },
       "cut short by the end of the file, 30 bytes left", 0},
      {"record length lies longer", [](auto& b) { b[512 + 48 + 6] = 16; },
       "a record of 65536 bytes cut short by the end of the file", 512},
      {"record length lies longer and hides the next record", [](auto& b) { b[512 + 48 + 6] = 10; },
       "it claims 1024 bytes, but another record's header begins inside it at byte 1024", 512},
      {"record length lies shorter", [](auto& b) { b[48 + 6] = 8; },
       "no miniSEED data record header", 256},
      {"record length beyond 2^20", [](auto& b) { b[1024 + 48 + 6] = 30; },
       "a record length of 2^30 bytes in blockette 1000", 1024},
      {"record length below 2^7", [](auto& b) { b[48 + 6] = 6; }, "a record length of 2^6 bytes",
       0},
      {"first blockette inside the fixed header", set16(512 + 46, 20),
       "a blockette at byte 20 of the record, inside the one before", 512},
      {"blockette chain loops", set16(48 + 2, 48),
       "a blockette at byte 48 of the record, inside the one before", 0},
      {"blockette past the record", set16(48 + 2, 60000),
       "a blockette at byte 60000 of a record of 512 bytes", 0},
      {"no blockette 1000", set16(48, 999), "no blockette 1000", 0},
      {"no blockettes at all", set16(46, 0), "no blockette 1000", 0},
      {"sample count beyond the payload", set16(512 + 30, 30000),
       "30000 samples said to be in 448 bytes of Steim 2, which hold at most 735", 512},
      {"samples beginning past the record", set16(44, 600),
       "the samples said to begin at byte 600 of a record of 512 bytes", 0},
      {"samples beginning inside the blockettes", set16(1024 + 44, 50),
       "the samples said to begin at byte 50", 1024},
      {"quality indicator X", [](auto& b) { b[1024 + 6] = 'X'; }, "no miniSEED data record header",
       1024},
      {"day 0", set16(512 + 22, 0), "a record start date outside the years 1900 to 2100", 512},
      {"fraction of 10000", set16(28, 10000),
       "a start time fraction of 10000 ten-thousandths of a second", 0},
      {"control character in the station", [](auto& b) { b[512 + 9] = 7; },
       "unprintable characters in the network, station, location or channel code", 512},
      {"zero rate with samples", [](auto& b) { StoreBE32(b, 512 + 32, 0); },
       "samples at a sample rate of 0", 512},
      {"trailing zeros", [](auto& b) { b.resize(b.size() + 100, 0); },
       "no miniSEED data record header", -1},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.File("hostile.mseed");
    std::vector<std::uint8_t> bytes = good;
    c.spoil(bytes);
    WriteBytes(path, bytes);
    const Result<MiniseedIndex> index = IndexMiniseedFile(path);
    ASSERT_FALSE(index.ok());
    // Trailing zeros are reported at the first byte after the good records.
    const std::int64_t offset = c.offset >= 0 ? c.offset : static_cast<std::int64_t>(good.size());
    const std::string where =
        path + ": the miniSEED record at byte " + std::to_string(offset) + ": ";
    // rfind at position 0 checks that the message starts with the file and the offset.
    EXPECT_EQ(index.message().rfind(where, 0), 0u) << index.message();
    EXPECT_NE(index.message().find(c.reason), std::string::npos) << index.message();
  }
}

// Blockettes and samples far into a large record, past the bytes first read for a header:
// the index reads on, and the samples decode from where the header says.
TEST(MiniseedIndex, BlockettesFarIntoALargeRecord) {
  // Blockette 1000 ends at byte 1008 or 4088, both far past byte 48 and the second still short of
  // the samples at 4096.
  for (const std::size_t blockette_at : {1000u, 4080u}) {
    SCOPED_TRACE(blockette_at);
    ScratchDir dir;
    PackedRun run;
    run.encoding = 3;
    run.record_length = 8192;
    run.microseconds = false;
    run.start_us = UtcMicros(2024, 5, 6, 7, 8, 900000);
    run.values = RandomWalk(300, 13);
    std::vector<std::uint8_t> bytes = PackWithLibmseed(run);
    ASSERT_EQ(bytes.size(), 8192u);
    // Blockette 1000 moves from byte 48, the samples to byte 4096.
    const std::size_t data_at = LoadBE16(bytes, 44);
    ASSERT_LE(data_at, 64u);
    // 300 int32 samples are 1200 bytes, copied to byte 4096.
    std::copy(bytes.begin() + data_at, bytes.begin() + data_at + 1200, bytes.begin() + 4096);
    // The 8-byte blockette 1000 moves, its old place is zeroed, and its next-blockette offset of 0
    // ends the chain.
    std::copy(bytes.begin() + 48, bytes.begin() + 56, bytes.begin() + blockette_at);
    std::fill(bytes.begin() + 48, bytes.begin() + 56, 0);
    StoreBE16(bytes, blockette_at + 2, 0);
    StoreBE16(bytes, 46, static_cast<std::uint16_t>(blockette_at));
    StoreBE16(bytes, 44, 4096);
    // Twice, so that the second record's header is read from the buffer of the first.
    std::vector<std::uint8_t> file = bytes;
    // Byte 26 is the second of the start time, which UtcMicros(2024, 5, 6, 7, 8, 900000) set to 8,
    // so 11 is 3 s later.
    bytes[26] = 11;  // 3 s later
    file.insert(file.end(), bytes.begin(), bytes.end());
    const std::string path = dir.File("far.mseed");
    WriteBytes(path, file);

    const std::vector<LibmseedRecord> theirs = ReadRecordsWithLibmseed(path);
    ASSERT_EQ(theirs.size(), 2u);
    const Result<MiniseedIndex> ours = IndexMiniseedFile(path);
    ASSERT_TRUE(ours.ok()) << ours.message();
    ASSERT_EQ(ours.value().records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(ours.value().records[i].start_us, theirs[i].start_us);
      EXPECT_EQ(ours.value().records[i].sample_count, 300);
      EXPECT_EQ(ours.value().records[i].length, 8192);
    }
    const Result<mseed::ChannelWindow> read = mseed::ReadChannelWindow(
        std::span(&ours.value(), 1), "XX.OBS01.00.HHZ", {run.start_us, run.start_us + 3'000'000});
    ASSERT_TRUE(read.ok()) << read.message();
    ASSERT_EQ(read.value().segments.size(), 1u);
    const mseed::Segment& s = read.value().segments[0];
    // The segment holds the first record's 300 samples, each compared with the value that was
    // packed.
    ASSERT_EQ(s.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
      ASSERT_EQ(s.integers[i], static_cast<std::int32_t>(run.values[i])) << i;
    }
  }
}

// Records whose blockette chains are hundreds of tiny blockettes long (the fixture: two
// records of 2048 bytes, blockettes of 4 bytes up to byte 1984, then one Steim 2 frame): the
// index reads each header a few times at most, not once per blockette, and the samples
// decode.
TEST(MiniseedIndex, TinyBlockettesAreReadInLinearTime) {
  // The fixture directory comes from OBSCUT_TEST_DATA at build time.
  const std::string path = std::string(OBSCUT_TEST_DATA) + "/mseed/tiny-blockettes.mseed";
  const Result<MiniseedIndex> index = IndexMiniseedFile(path);
  ASSERT_TRUE(index.ok()) << index.message();
  ASSERT_EQ(index.value().records.size(), 2u);
  EXPECT_EQ(index.value().records[1].offset, 2048);
  EXPECT_EQ(index.value().records[1].sample_count, 12);
  // `bytes_examined` of at most four times the file size bounds how often headers are read again.
  EXPECT_LE(index.value().bytes_examined, 4 * index.value().file_size);
  const std::vector<LibmseedRecord> theirs = ReadRecordsWithLibmseed(path);
  ASSERT_EQ(theirs.size(), 2u);
  const std::int64_t start = index.value().records[0].start_us;
  const Result<mseed::ChannelWindow> read = mseed::ReadChannelWindow(
      std::span(&index.value(), 1), "XX.OBS01.00.HHZ", {start, start + 2'000'000});
  ASSERT_TRUE(read.ok()) << read.message();
  ASSERT_EQ(read.value().segments.size(), 2u);
  EXPECT_EQ(read.value().segments[1].integers.back(), -127);
  EXPECT_TRUE(read.value().warnings.empty());
}

// Real files of several writers (instrument pools, land nodes, an OBS hydrophone, libmseed's
// reference files): no record hides another, and every Steim record's frames hold as many
// samples as its header gives and end on its check value.
TEST(MiniseedIndex, RealFilesPassEveryNeighbourCheck) {
  const char* files[] = {
      "third_party/miniseed-obs/1T_MONN_00_EDH.mseed",
      "third_party/miniseed-obs/CH.BALST..LH_two_channels",
      "third_party/miniseed-nodes/8H.10075..GHZ.2012-08-27T23.01.00.ms",
      "third_party/miniseed-libmseed/testdata-oneseries-mixedlengths-mixedorder.mseed2",
      "third_party/miniseed-libmseed/testdata-3channel-signal.mseed2",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string path = std::string(OBSCUT_TEST_DATA) + "/" + file;
    const Result<MiniseedIndex> index = IndexMiniseedFile(path);
    ASSERT_TRUE(index.ok()) << index.message();
    EXPECT_EQ(index.value().records.size(), ReadRecordsWithLibmseed(path).size());
    for (const std::string& source : index.value().sources) {
      // The window from half the int64 minimum to half the maximum takes in every record's start
      // time. Any warning from reading a source fails the test.
      const Result<mseed::ChannelWindow> read =
          mseed::ReadChannelWindow(std::span(&index.value(), 1), source,
                                   {std::numeric_limits<std::int64_t>::min() / 2,
                                    std::numeric_limits<std::int64_t>::max() / 2});
      ASSERT_TRUE(read.ok()) << read.message();
      for (const std::string& warning : read.value().warnings) {
        ADD_FAILURE() << warning;
      }
    }
  }
}

TEST(MiniseedIndex, EmptyFileAndMissingFile) {
  ScratchDir dir;
  WriteBytes(dir.File("empty.mseed"), {});
  const Result<MiniseedIndex> empty = IndexMiniseedFile(dir.File("empty.mseed"));
  ASSERT_FALSE(empty.ok());
  // An empty file gives a failed result whose message names the file.
  EXPECT_EQ(empty.message(), dir.File("empty.mseed") + ": an empty file, no miniSEED records");
  // A missing file throws FileError instead of returning a failed result.
  EXPECT_THROW(static_cast<void>(IndexMiniseedFile(dir.File("missing.mseed"))), FileError);
}

// A 20 GB file of which only the first record was ever written: the index stops at the hole
// after it instead of reading the rest.
TEST(MiniseedIndex, SparseHugeFileIsNotReadWhole) {
  ScratchDir dir;
  const std::string path = dir.File("huge.mseed");
  PackedRun run;
  run.values = RandomWalk(100, 5);
  const std::vector<std::uint8_t> first = PackWithLibmseed(run);
  ASSERT_EQ(first.size(), 512u);
  WriteBytes(path, first);
  // Resizing to 20 GiB leaves zero bytes after the first record, where no data record header can
  // be found.
  std::filesystem::resize_file(path, std::uintmax_t{20} << 30);
  const Result<MiniseedIndex> index = IndexMiniseedFile(path);
  ASSERT_FALSE(index.ok());
  // The index stops at byte 512, right after the only record written.
  EXPECT_EQ(index.message(), path +
                                 ": the miniSEED record at byte 512: no miniSEED data record "
                                 "header (sequence number, quality indicator or time)");
}

}  // namespace
}  // namespace obscut::testing
