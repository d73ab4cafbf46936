/*
 * Builds miniSEED and SAC test inputs with known samples and reads miniSEED files back through
 * libmseed. PackWithLibmseed fills a libmseed record from a PackedRun, converts the double samples
 * to the sample type of the chosen encoding, and has msr_pack hand each finished record to
 * Collect, which gathers them into one byte vector. AppendWithLibmseed writes that vector to the
 * end of a file. ReadRecordsWithLibmseed walks a file record by record with msr_parse. RandomWalk,
 * WriteSac and UtcMicros supply sample values, SAC files and start times for the tests.
 */
#include "mseed_writers.h"

#include <gtest/gtest.h>
#include <libmseed.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "base/byte_order.h"
#include "support/scratch_dir.h"

namespace obscut::testing {
namespace {

// Record handler for msr_pack: `sink` is the byte vector passed as handler data, and each record
// is appended in the order the packer emits it.
void Collect(char* record, int length, void* sink) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(sink);
  bytes->insert(bytes->end(), record, record + length);
}

void CopyCode(char* to, const std::string& from) {
  // Writes at most 10 characters and a terminating NUL, so a longer code is cut to its first 10.
  std::snprintf(to, 11, "%s", from.c_str());
}

}  // namespace

std::vector<std::uint8_t> PackWithLibmseed(const PackedRun& run) {
  MSRecord* msr = msr_init(nullptr);
  CopyCode(msr->network, run.network);
  CopyCode(msr->station, run.station);
  CopyCode(msr->location, run.location);
  CopyCode(msr->channel, run.channel);
  msr->dataquality = run.quality;
  msr->starttime = run.start_us;
  msr->samprate = run.rate;
  msr->reclen = run.record_length;
  msr->encoding = static_cast<std::int8_t>(run.encoding);
  msr->byteorder = run.big_endian ? 1 : 0;
  // An empty blockette 1001 gives the packer a place to put the microseconds of each record's
  // start time.
  if (run.microseconds) {
    blkt_1001_s b1001{};
    msr_addblockette(msr, reinterpret_cast<char*>(&b1001), sizeof b1001, 1001, 0);
  }
  // All three buffers live until msr_pack returns, because `datasamples` points into whichever one
  // the encoding picks.
  std::vector<std::int32_t> integers;
  std::vector<float> floats;
  std::vector<double> doubles;
  if (run.encoding == DE_FLOAT32) {
    floats.assign(run.values.begin(), run.values.end());
    msr->datasamples = floats.data();
    msr->sampletype = 'f';
  } else if (run.encoding == DE_FLOAT64) {
    doubles = run.values;
    msr->datasamples = doubles.data();
    msr->sampletype = 'd';
  } else {
    for (double v : run.values) {
      // The cast truncates toward zero, so 2.9 packs as 2 and -2.9 as -2.
      integers.push_back(static_cast<std::int32_t>(v));
    }
    msr->datasamples = integers.data();
    msr->sampletype = 'i';
  }
  msr->numsamples = static_cast<std::int64_t>(run.values.size());
  std::vector<std::uint8_t> bytes;
  std::int64_t packed = 0;
  // Flush is 1, so the last partly filled record is written as well. `packed` receives the count
  // of samples packed, which must equal the count of values given.
  const int records = msr_pack(msr, Collect, &bytes, &packed, 1, 0);
  msr->datasamples = nullptr;  // ours, not libmseed's to free
  msr_free(&msr);
  EXPECT_GT(records, 0);
  EXPECT_EQ(packed, static_cast<std::int64_t>(run.values.size()));
  return bytes;
}

void AppendWithLibmseed(const std::string& path, const PackedRun& run) {
  const std::vector<std::uint8_t> bytes = PackWithLibmseed(run);
  // Append mode lets successive runs follow one another, so a file can hold several sources in the
  // order they were written.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::vector<LibmseedRecord> ReadRecordsWithLibmseed(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::vector<LibmseedRecord> records;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    MSRecord* msr = nullptr;
    // A record length of -1 has libmseed find the length in the record itself. A data flag of 0
    // parses only the header, without decoding samples.
    const int status = msr_parse(reinterpret_cast<char*>(bytes.data() + offset),
                                 static_cast<int>(bytes.size() - offset), &msr, -1, 0, 0);
    if (status != MS_NOERROR || msr == nullptr) {
      ADD_FAILURE() << "libmseed cannot parse the record at byte " << offset << " of " << path;
      msr_free(&msr);
      break;
    }
    LibmseedRecord record;
    // Codes are joined with dots even when one is empty, so an empty location gives
    // "XX.OBS9..BDH".
    record.source_id =
        std::string(msr->network) + "." + msr->station + "." + msr->location + "." + msr->channel;
    record.quality = msr->dataquality;
    record.start_us = msr->starttime;
    record.sample_count = msr->samplecnt;
    record.rate = msr->samprate;
    record.encoding = msr->encoding;
    record.record_length = msr->reclen;
    records.push_back(record);
    // The next record is taken to begin right after this one, at the length msr_parse read.
    offset += static_cast<std::size_t>(msr->reclen);
    msr_free(&msr);
  }
  return records;
}

std::vector<double> RandomWalk(std::size_t count, std::uint32_t seed, double limit) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> small(-300, 300);
  std::uniform_int_distribution<int> large(-3'000'000, 3'000'000);
  std::uniform_int_distribution<int> pick(0, 19);
  std::vector<double> values;
  double v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // `pick` yields 0 one time in 20, giving an occasional step of up to 3,000,000. The other
    // steps are at most 300.
    v += pick(random) == 0 ? large(random) : small(random);
    if (std::abs(v) > limit) {
      // A walk past the limit is put back just inside it, on the same side. With a limit of 30000,
      // a value of 30500 becomes a value from 29700 to 30000.
      v = std::copysign(limit - std::abs(small(random)), v);
    }
    values.push_back(v);
  }
  return values;
}

void WriteSac(const std::string& path, const SacTrace& trace) {
  // 70 floats, 40 integers and logicals, then 24 strings of 8 bytes (the event name 16).
  constexpr std::size_t kHeader = 632;
  std::vector<std::uint8_t> bytes(kHeader + 4 * trace.values.size());
  const auto put_float = [&](std::size_t word, float v) { StoreLEFloat32(bytes, 4 * word, v); };
  const auto put_int = [&](std::size_t word, std::int32_t v) {
    StoreLE32(bytes, 4 * word, static_cast<std::uint32_t>(v));
  };
  const auto put_text = [&](std::size_t at, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i) {
      bytes[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    }
  };
  // Every header word and string first gets the SAC undefined value -12345. Floats fill words 0 to
  // 69, integers words 70 to 109 (bytes 280 to 439), and strings bytes 440 to 631.
  for (std::size_t w = 0; w < 70; ++w) {
    put_float(w, -12345.0f);
  }
  for (std::size_t w = 70; w < 110; ++w) {
    put_int(w, -12345);
  }
  for (std::size_t at = 440; at < kHeader; at += 8) {
    put_text(at, 8, "-12345");
  }
  // The slot at byte 448 is 16 bytes wide, so the 8-byte loop above left only its first half
  // marked.
  put_text(448, 16, "-12345");
  const auto count = static_cast<std::int32_t>(trace.values.size());
  put_float(0, static_cast<float>(trace.interval));                // delta
  put_float(5, 0.0f);                                              // b
  // The end time is that of the last sample: an interval of 0.01 s with 3 samples gives 0.02.
  put_float(6, static_cast<float>(trace.interval * (count - 1)));  // e
  put_int(70, trace.year);
  put_int(71, trace.day);
  put_int(72, trace.hour);
  put_int(73, trace.minute);
  put_int(74, trace.second);
  put_int(75, trace.millisecond);
  put_int(76, 6);  // header version
  put_int(79, count);
  put_int(85, 1);   // time series
  put_int(105, 1);  // evenly spaced
  put_text(440, 8, trace.station);
  // An empty location is written as the undefined marker instead of as blanks.
  put_text(464, 8, trace.location.empty() ? "-12345" : trace.location);
  put_text(600, 8, trace.channel);
  put_text(608, 8, trace.network);
  for (std::size_t i = 0; i < trace.values.size(); ++i) {
    StoreLEFloat32(bytes, kHeader + 4 * i, trace.values[i]);
  }
  WriteBytes(path, bytes);
}

// `day` is the 1-based day of the year. Whole years from 1970 are counted with the Gregorian leap
// rule, and a year before 1970 adds no days. Example: UtcMicros(1972, 1, 0, 0, 0, 0) counts 365 +
// 365 = 730 days, which is 63,072,000,000,000 µs.
std::int64_t UtcMicros(int year, int day, int hour, int minute, int second, int microsecond) {
  std::int64_t days = 0;
  for (int y = 1970; y < year; ++y) {
    days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
  }
  days += day - 1;
  return ((days * 24 + hour) * 60 + minute) * 60 * std::int64_t{1'000'000} +
         std::int64_t{second} * 1'000'000 + microsecond;
}

}  // namespace obscut::testing
