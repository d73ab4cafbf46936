// Samples of a time window decoded from files written by libmseed's packer: every sample
// equals the one written at its time, in every encoding, byte order and record length, over
// record and file boundaries, gaps and overlaps; the grid rule for new segments; the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

#include "base/byte_order.h"
#include "mseed/channel_window.h"
#include "mseed/record_index.h"
#include "mseed_writers.h"
#include "support/scratch_dir.h"

namespace obscut::testing {
namespace {

using mseed::ChannelWindow;
using mseed::IndexMiniseedFile;
using mseed::MiniseedIndex;
using mseed::ReadChannelWindow;
using mseed::TimeWindow;

// Every read asks for this source. Runs whose channel is set to HH1 belong to another channel, so
// they must never show up in its windows.
const std::string kSource = "XX.OBS01.00.HHZ";

// A sample's time is kept as a double in microseconds so that it can be compared, within 0.01 µs,
// against the time a segment computes for it.
struct TimedSample {
  double time_us;
  double value;
};

// The samples a run wrote whose times fall in the window.
void AddWritten(const PackedRun& run, TimeWindow window, std::vector<TimedSample>& out) {
  // Each time is computed from the start and the index rather than summed step by step, so
  // rounding does not build up over thousands of samples.
  for (std::size_t i = 0; i < run.values.size(); ++i) {
    const double t = static_cast<double>(run.start_us) + static_cast<double>(i) * 1e6 / run.rate;
    // The window is half-open: a sample exactly at end_us is left out, just as the reader is
    // expected to leave it out.
    if (t >= static_cast<double>(window.start_us) && t < static_cast<double>(window.end_us)) {
      double v = run.values[i];
      // Encoding 4 is float32 in the table below. Rounding the written double to float gives the
      // value the file actually holds, so the comparison can stay exact.
      if (run.encoding == 4) {
        v = static_cast<float>(v);
      }
      out.push_back({t, v});
    }
  }
}

// Flattens the segments into one list, taking each sample's time from its own segment. The value
// comes from floats or integers according to the segment's flag.
std::vector<TimedSample> Decoded(const ChannelWindow& w) {
  std::vector<TimedSample> out;
  for (const mseed::Segment& s : w.segments) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      out.push_back({s.SampleTimeUs(static_cast<std::int64_t>(i)),
                     s.floating ? s.floats[i] : static_cast<double>(s.integers[i])});
    }
  }
  return out;
}

// Every written sample in the window is decoded once, at its time (within a microsecond's
// hundredth), with its value, and nothing else is.
void ExpectSameSamples(std::vector<TimedSample> written, std::vector<TimedSample> decoded) {
  // Orders by time and then by value. Two samples at one time (from overlapping runs) then pair up
  // the same way in both lists, whatever order the reader returned them in.
  const auto by_time = [](const TimedSample& a, const TimedSample& b) {
    return a.time_us < b.time_us || (a.time_us == b.time_us && a.value < b.value);
  };
  std::sort(written.begin(), written.end(), by_time);
  std::sort(decoded.begin(), decoded.end(), by_time);
  // The count is checked first, so a duplicated or missing sample fails here instead of the loop
  // below running off the end of decoded.
  ASSERT_EQ(decoded.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_NEAR(decoded[i].time_us, written[i].time_us, 0.01) << i;
    // Values must match exactly: decoding is lossless for every encoding once float32 values are
    // rounded as above.
    ASSERT_EQ(decoded[i].value, written[i].value) << i << " at " << written[i].time_us;
  }
}

// A file that fails to index is reported as a test failure but skipped. The result can therefore
// be shorter than paths, and callers check its size.
std::vector<MiniseedIndex> IndexAll(const std::vector<std::string>& paths) {
  std::vector<MiniseedIndex> indexes;
  for (const std::string& path : paths) {
    Result<MiniseedIndex> index = IndexMiniseedFile(path);
    EXPECT_TRUE(index.ok()) << index.message();
    if (index.ok()) {
      indexes.push_back(std::move(index).value());
    }
  }
  return indexes;
}

// limit is the bound handed to RandomWalk for that encoding, for example 32767 so that int16
// values fit.
struct EncodingCase {
  int encoding;
  const char* name;
  double limit;
};

TEST(ChannelWindow, EveryEncodingByteOrderAndRecordLength) {
  // 6 encodings × 2 byte orders × 3 record lengths make 36 files. At 250 Hz, 12000 samples span 48
  // s.
  const EncodingCase encodings[] = {{1, "int16", 32767},  {3, "int32", 2e9},
                                    {4, "float32", 8e6},  {5, "float64", 2e9},
                                    {10, "Steim 1", 2e9}, {11, "Steim 2", 5e8}};
  for (const EncodingCase& e : encodings) {
    for (const bool big_endian : {true, false}) {
      for (const int record_length : {128, 512, 4096}) {
        SCOPED_TRACE(std::string(e.name) + (big_endian ? " big-endian " : " little-endian ") +
                     std::to_string(record_length));
        ScratchDir dir;
        PackedRun run;
        run.encoding = e.encoding;
        run.big_endian = big_endian;
        run.record_length = record_length;
        run.rate = 250.0;
        run.start_us = UtcMicros(2024, 59, 23, 59, 59, 2000);  // over midnight and into Feb 29
        // Seeding the walk with the encoding number gives each encoding its own values.
        run.values = RandomWalk(12000, static_cast<std::uint32_t>(e.encoding), e.limit);
        if (e.encoding == 5) {
          for (double& v : run.values) {
            v += 0.123456789012;  // not a float32
          }
        }
        AppendWithLibmseed(dir.File("a.mseed"), run);
        const std::vector<MiniseedIndex> files = IndexAll({dir.File("a.mseed")});
        ASSERT_EQ(files.size(), 1u);
        // At least three records, so that the first window really starts in one record and ends in
        // another.
        ASSERT_GE(files[0].records.size(), 3u);

        // From inside one record to inside another, and the whole run.
        const TimeWindow windows[] = {
            {run.start_us + 1'234'567, run.start_us + 12'345'678},
            {run.start_us - 1'000'000, run.start_us + 60'000'000},
        };
        // The first window starts 1.234567 s in, off the 4000 µs grid, so its first sample is the
        // one at 1.236 s. The second window starts 1 s before the data and runs past its end at 48
        // s.
        for (const TimeWindow& window : windows) {
          const Result<ChannelWindow> read = ReadChannelWindow(files, kSource, window);
          ASSERT_TRUE(read.ok()) << read.message();
          std::vector<TimedSample> written;
          AddWritten(run, window, written);
          ExpectSameSamples(written, Decoded(read.value()));
          EXPECT_EQ(read.value().segments.size(), 1u);
          EXPECT_TRUE(read.value().breaks.empty());
          EXPECT_TRUE(read.value().warnings.empty());
          // The run's records all carry one quality letter, and the window reports each letter it
          // saw.
          EXPECT_EQ(read.value().qualities, "D");
          // Exactly the records that reach into the window were read.
          std::vector<std::int64_t> needed;
          for (const mseed::IndexedRecord& r : files[0].records) {
            // A record is needed when it starts before the window ends and ends after the window
            // starts. EndUs is a double because a record's end falls on the sample grid.
            if (r.start_us < window.end_us && r.EndUs() > static_cast<double>(window.start_us)) {
              needed.push_back(r.offset);
            }
          }
          std::vector<std::int64_t> read_offsets;
          for (const mseed::RecordUse& use : read.value().records) {
            read_offsets.push_back(use.record.offset);
          }
          // The vectors must be equal in order as well as in content, so the records must be read
          // in the order the file holds them.
          EXPECT_EQ(read_offsets, needed);
        }
      }
    }
  }
}

// Day files: a channel's run continues from one file into the next, and a window across the
// change of file is one segment.
TEST(ChannelWindow, AcrossFileBoundaries) {
  // 100 Hz from 23:59:50 on the last day of 2023. The 2000 samples span 20 s, and the first 1000
  // end exactly at midnight.
  ScratchDir dir;
  PackedRun whole;
  whole.rate = 100.0;
  whole.start_us = UtcMicros(2023, 365, 23, 59, 50, 0);
  whole.values = RandomWalk(2000, 21);
  PackedRun first = whole;
  first.values.resize(1000);  // up to midnight
  PackedRun second = whole;
  // The second file starts 10 s after the first, exactly where the grid puts sample 1000.
  second.start_us = whole.start_us + 10'000'000;
  second.values.assign(whole.values.begin() + 1000, whole.values.end());
  AppendWithLibmseed(dir.File("XX.OBS01.00.HHZ.D.2023.365"), first);
  AppendWithLibmseed(dir.File("XX.OBS01.00.HHZ.D.2024.001"), second);
  // Another channel in the first file does not disturb.
  PackedRun other = whole;
  other.channel = "HH1";
  other.values = RandomWalk(2000, 22);
  // The other channel is appended after the HHZ records in the first file, so the reader has to
  // skip past them.
  AppendWithLibmseed(dir.File("XX.OBS01.00.HHZ.D.2023.365"), other);

  // The files in either order.
  for (const bool swapped : {false, true}) {
    std::vector<std::string> paths = {dir.File("XX.OBS01.00.HHZ.D.2023.365"),
                                      dir.File("XX.OBS01.00.HHZ.D.2024.001")};
    if (swapped) {
      std::swap(paths[0], paths[1]);
    }
    const std::vector<MiniseedIndex> files = IndexAll(paths);
    // The window runs from 4 s to 17 s and crosses midnight at 10 s.
    const TimeWindow window{whole.start_us + 4'000'000, whole.start_us + 17'000'000};
    const Result<ChannelWindow> read = ReadChannelWindow(files, kSource, window);
    ASSERT_TRUE(read.ok()) << read.message();
    std::vector<TimedSample> written;
    AddWritten(whole, window, written);
    ExpectSameSamples(written, Decoded(read.value()));
    EXPECT_EQ(read.value().segments.size(), 1u);
    // use.file indexes into files. The window takes records from both day files.
    std::set<std::size_t> files_used;
    for (const mseed::RecordUse& use : read.value().records) {
      files_used.insert(use.file);
    }
    EXPECT_EQ(files_used.size(), 2u);
  }
}

// Runs separated by a gap and overlapping another, spread over two files: each run is a
// segment, the steps are reported, every sample is at its own time.
TEST(ChannelWindow, GapsAndOverlaps) {
  // a is 1000 samples at 50 Hz, so 20 s. b starts at 22.5 s, leaving a gap of 2.5 s. c starts 19.7
  // s after b, overlapping b's last 0.3 s.
  ScratchDir dir;
  PackedRun a;
  a.rate = 50.0;
  a.start_us = UtcMicros(2024, 200, 10, 0, 0, 0);
  a.values = RandomWalk(1000, 31);  // 20 s
  PackedRun b = a;
  b.start_us = a.start_us + 22'500'000;  // a gap of 2.5 s
  b.values = RandomWalk(1000, 32);
  b.quality = 'Q';
  PackedRun c = a;
  c.start_us = b.start_us + 20'000'000 - 300'000;  // overlapping b by 0.3 s
  c.values = RandomWalk(1000, 33);
  // a and c share one file and b sits alone in the other, so the segments have to be put in time
  // order across files.
  AppendWithLibmseed(dir.File("one.mseed"), a);
  AppendWithLibmseed(dir.File("one.mseed"), c);
  AppendWithLibmseed(dir.File("two.mseed"), b);
  const std::vector<MiniseedIndex> files = IndexAll({dir.File("one.mseed"), dir.File("two.mseed")});
  // The window starts 10 s into a and ends 5 s into c, so it takes part of a, all of b and part of
  // c.
  const TimeWindow window{a.start_us + 10'000'000, c.start_us + 5'000'000};
  const Result<ChannelWindow> read = ReadChannelWindow(files, kSource, window);
  ASSERT_TRUE(read.ok()) << read.message();
  const ChannelWindow& w = read.value();
  std::vector<TimedSample> written;
  AddWritten(a, window, written);
  AddWritten(b, window, written);
  AddWritten(c, window, written);
  ExpectSameSamples(written, Decoded(w));
  ASSERT_EQ(w.segments.size(), 3u);
  ASSERT_EQ(w.breaks.size(), 2u);
  EXPECT_TRUE(w.breaks[0].IsGap());
  // expected_us is where a's grid put the next sample (20 s after its start); actual_us is where b
  // really starts.
  EXPECT_NEAR(w.breaks[0].expected_us, static_cast<double>(a.start_us + 20'000'000), 0.01);
  EXPECT_NEAR(w.breaks[0].actual_us, static_cast<double>(b.start_us), 0.01);
  // c starts before b's grid ends, so this break is an overlap and not a gap.
  EXPECT_FALSE(w.breaks[1].IsGap());
  EXPECT_NEAR(w.breaks[1].expected_us, static_cast<double>(b.start_us + 20'000'000), 0.01);
  EXPECT_NEAR(w.breaks[1].actual_us, static_cast<double>(c.start_us), 0.01);
  // D comes from a and c, and Q from b, which set its own quality.
  EXPECT_EQ(w.qualities, "DQ");
  // The window's start is 10 s into a, which lies on a's 20 ms grid, so the first sample is
  // exactly there.
  EXPECT_EQ(w.segments[0].SampleTimeUs(0), static_cast<double>(window.start_us));
}

// A record off the running grid by at most half a sample continues the segment on the grid;
// further off, it starts a new one at its own time.
TEST(ChannelWindow, HalfASampleOffTheGridStartsANewSegment) {
  // At 100 Hz one sample is 10 000 µs. a's 700 samples end at 7 s, where the grid expects b.
  struct Case {
    const char* name;
    std::int64_t off_us;  // of the second run's start from where the grid expects it
    std::size_t segments;
  };
  // Exactly half a sample late (5000 µs) still continues the segment: the limit is inclusive. 6000
  // µs either way starts a new segment.
  const Case cases[] = {
      {"on the grid", 0, 1},
      {"0.4 sample late", 4000, 1},
      {"0.4 sample early", -4000, 1},
      {"half a sample late", 5000, 1},
      {"0.6 sample late", 6000, 2},
      {"0.6 sample early", -6000, 2},
      {"a whole sample late", 10000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    PackedRun a;
    a.rate = 100.0;
    a.start_us = UtcMicros(2024, 3, 0, 0, 0, 0);
    a.values = RandomWalk(700, 41);
    PackedRun b = a;
    b.start_us = a.start_us + 7'000'000 + c.off_us;
    b.values = RandomWalk(700, 42);
    AppendWithLibmseed(dir.File("a.mseed"), a);
    AppendWithLibmseed(dir.File("a.mseed"), b);
    const std::vector<MiniseedIndex> files = IndexAll({dir.File("a.mseed")});
    const TimeWindow window{a.start_us, a.start_us + 20'000'000};
    const Result<ChannelWindow> read = ReadChannelWindow(files, kSource, window);
    ASSERT_TRUE(read.ok()) << read.message();
    const ChannelWindow& w = read.value();
    ASSERT_EQ(w.segments.size(), c.segments);
    if (c.segments == 1) {
      // b's samples take the grid's places, right after a's.
      ASSERT_EQ(w.segments[0].size(), 1400u);
      EXPECT_EQ(w.segments[0].integers[700], static_cast<std::int32_t>(b.values[0]));
      EXPECT_EQ(w.segments[0].SampleTimeUs(700), static_cast<double>(a.start_us + 7'000'000));
    } else {
      std::vector<TimedSample> written;
      AddWritten(a, window, written);
      AddWritten(b, window, written);
      ExpectSameSamples(written, Decoded(w));
      ASSERT_EQ(w.breaks.size(), 1u);
      // A late second run is reported as a gap and an early one as an overlap.
      EXPECT_EQ(w.breaks[0].IsGap(), c.off_us > 0);
    }
  }
}

TEST(ChannelWindow, RateOrSampleTypeChangeStopsNamingBothRecords) {
  struct Case {
    const char* name;
    double second_rate;
    int second_encoding;
    const char* message;
  };
  const Case cases[] = {
      {"rate 100 to 50", 50.0, 11,
       "XX.OBS01.00.HHZ changes from 100 samples per second of integers (%A: the miniSEED record "
       "at byte 0) to 50 of integers (%B: the miniSEED record at byte 0)"},
      {"integers to floats", 100.0, 4,
       "XX.OBS01.00.HHZ changes from 100 samples per second of integers (%A: the miniSEED record "
       "at byte 0) to 100 of floats (%B: the miniSEED record at byte 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    PackedRun a;
    a.start_us = UtcMicros(2024, 3, 0, 0, 0, 0);
    a.values = RandomWalk(300, 51);
    PackedRun b = a;
    // At the default 100 Hz, a's 300 samples end at 3 s, so b starts right where a's grid expects
    // it. Only its rate or its encoding differs.
    b.start_us = a.start_us + 3'000'000;
    b.rate = c.second_rate;
    b.encoding = c.second_encoding;
    AppendWithLibmseed(dir.File("a.mseed"), a);
    AppendWithLibmseed(dir.File("b.mseed"), b);
    const std::vector<MiniseedIndex> files = IndexAll({dir.File("a.mseed"), dir.File("b.mseed")});
    const Result<ChannelWindow> read =
        ReadChannelWindow(files, kSource, {a.start_us, a.start_us + 5'000'000});
    ASSERT_FALSE(read.ok());
    std::string expected = c.message;
    // Each record is the first in its own file, so both are named "at byte 0". The file paths are
    // known only at run time, so they replace %A and %B before the message is compared exactly.
    expected.replace(expected.find("%A"), 2, dir.File("a.mseed"));
    expected.replace(expected.find("%B"), 2, dir.File("b.mseed"));
    EXPECT_EQ(read.message(), expected);
  }
}

// Records whose header passes the index but whose samples do not fit it: the window stops or
// warns, naming the file and the record's offset.
TEST(ChannelWindow, SampleCountsThatLieNameTheFileAndRecord) {
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    bool stops;
    const char* text;
  };
  // Each case edits the second record, which starts at byte 512. Bytes 30–31 of a miniSEED fixed
  // header hold the sample count, big-endian. The data frames start 64 bytes in, and 8 bytes into
  // the first Steim frame is the last-sample value that the decoding is checked against.
  const Case cases[] = {
      {"count larger than the frames hold",
       [](auto& b) {
         // Claiming 40 more samples than the frames hold is fatal: the read stops with how many
         // were decoded.
         StoreBE16(b, 512 + 30, static_cast<std::uint16_t>(LoadBE16(b, 512 + 30) + 40));
       },
       true, "only decoded"},
      {"Steim frames zeroed", [](auto& b) { std::fill(b.begin() + 512 + 64, b.begin() + 1024, 0); },
       true, "only decoded 0 samples"},
      {"count smaller than the frames hold",
       [](auto& b) {
         // Claiming 3 fewer samples than the frames hold only warns, and the read goes on.
         StoreBE16(b, 512 + 30, static_cast<std::uint16_t>(LoadBE16(b, 512 + 30) - 3));
       },
       false, "samples where the header gives"},
      {"check value changed",
       [](auto& b) { StoreBE32(b, 512 + 64 + 8, LoadBE32(b, 512 + 64 + 8) ^ 0x100u); }, false,
       "the Steim last-sample check fails"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    PackedRun run;
    run.start_us = UtcMicros(2024, 3, 0, 0, 0, 0);
    run.values = RandomWalk(1500, 61);
    // Packing into memory lets each case spoil the bytes before they reach the file.
    std::vector<std::uint8_t> bytes = PackWithLibmseed(run);
    c.spoil(bytes);
    const std::string path = dir.File("lying.mseed");
    WriteBytes(path, bytes);
    const std::vector<MiniseedIndex> files = IndexAll({path});
    ASSERT_EQ(files.size(), 1u);
    const Result<ChannelWindow> read =
        ReadChannelWindow(files, kSource, {run.start_us, run.start_us + 100'000'000});
    // Every stop or warning must begin with the file's path and the offset of the spoilt record.
    const std::string where = path + ": the miniSEED record at byte 512: ";
    if (c.stops) {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.message().rfind(where, 0), 0u) << read.message();
      EXPECT_NE(read.message().find(c.text), std::string::npos) << read.message();
    } else {
      ASSERT_TRUE(read.ok()) << read.message();
      ASSERT_EQ(read.value().warnings.size(), 1u);
      EXPECT_EQ(read.value().warnings[0].rfind(where, 0), 0u) << read.value().warnings[0];
      EXPECT_NE(read.value().warnings[0].find(c.text), std::string::npos)
          << read.value().warnings[0];
    }
  }
}

// A file changed between its index and the read is not trusted.
TEST(ChannelWindow, FileChangedSinceItsIndex) {
  ScratchDir dir;
  PackedRun run;
  run.start_us = UtcMicros(2024, 3, 0, 0, 0, 0);
  run.values = RandomWalk(1500, 71);
  const std::string path = dir.File("a.mseed");
  AppendWithLibmseed(path, run);
  const std::vector<MiniseedIndex> files = IndexAll({path});
  std::vector<std::uint8_t> bytes = ReadBytes(path);
  // The second record's start time moves by 0.1234 s.
  StoreBE16(bytes, 512 + 28, 1234);
  WriteBytes(path, bytes);
  const Result<ChannelWindow> read =
      ReadChannelWindow(files, kSource, {run.start_us, run.start_us + 100'000'000});
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.message(), path +
                                ": the miniSEED record at byte 512: the record is no longer "
                                "what the file held when it was indexed");
  // Truncating to 700 bytes leaves 700 − 512 = 188 bytes of the second record, which the message
  // gives.
  bytes.resize(700);
  WriteBytes(path, bytes);
  const Result<ChannelWindow> cut =
      ReadChannelWindow(files, kSource, {run.start_us, run.start_us + 100'000'000});
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.message(), path +
                               ": the miniSEED record at byte 512: cut short, 188 of its 512 "
                               "bytes are left in the file");
}

// A survey runs stations on several threads: reads of the same files at once, sound and
// spoilt records mixed, give each thread what a read alone gives.
TEST(ChannelWindow, ReadsOnSeveralThreadsAtOnce) {
  ScratchDir dir;
  PackedRun run;
  run.start_us = UtcMicros(2024, 3, 0, 0, 0, 0);
  run.values = RandomWalk(6000, 91);
  std::vector<std::uint8_t> bytes = PackWithLibmseed(run);
  // Half the file size rounded down to a multiple of 512 lands on a record boundary. The fill then
  // zeroes that record's data while keeping its 64-byte header.
  const std::size_t spoilt = bytes.size() / 2 / 512 * 512;
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(spoilt) + 64,
            bytes.begin() + static_cast<std::ptrdiff_t>(spoilt) + 512, 0);
  WriteBytes(dir.File("a.mseed"), bytes);
  const std::vector<MiniseedIndex> files = IndexAll({dir.File("a.mseed")});
  // 5 s is 500 samples at 100 Hz. This window must end before the spoilt record, as the ok
  // assertion below confirms. The whole window reaches the spoilt record and fails.
  const TimeWindow sound{run.start_us, run.start_us + 5'000'000};
  const TimeWindow whole{run.start_us, run.start_us + 100'000'000};
  const Result<ChannelWindow> alone = ReadChannelWindow(files, kSource, sound);
  const Result<ChannelWindow> alone_fails = ReadChannelWindow(files, kSource, whole);
  ASSERT_TRUE(alone.ok()) << alone.message();
  ASSERT_FALSE(alone_fails.ok());
  // A vector<int> rather than a vector<bool>, so each thread writes its own element without
  // sharing bits with another thread.
  std::vector<int> same(8, 0);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < same.size(); ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 20; ++round) {
          // Even threads repeat the sound read and odd threads the failing one, so successes and
          // failures run side by side. A thread returns at its first mismatch, leaving its flag at
          // 0.
          if (t % 2 == 0) {
            const Result<ChannelWindow> read = ReadChannelWindow(files, kSource, sound);
            if (!read.ok() ||
                read.value().segments[0].integers != alone.value().segments[0].integers) {
              return;
            }
          } else {
            const Result<ChannelWindow> read = ReadChannelWindow(files, kSource, whole);
            if (read.ok() || read.message() != alone_fails.message()) {
              return;
            }
          }
        }
        same[t] = 1;
      });
    }
  }
  EXPECT_EQ(same, std::vector<int>(8, 1));
  EXPECT_NE(alone_fails.message().find(": the miniSEED record at byte " + std::to_string(spoilt) +
                                       ": libmseed cannot decode it"),
            std::string::npos)
      << alone_fails.message();
}

// Records of a file out of time order, interleaved with another channel's, and a long record
// whose span covers many short ones: every window still gets exactly the samples written in
// it, the same segments and breaks as from the records in time order.
TEST(ChannelWindow, RecordsOutOfOrderInterleavedAndLong) {
  ScratchDir dir;
  PackedRun a;
  a.rate = 50.0;
  a.start_us = UtcMicros(2024, 120, 6, 0, 0, 0);
  // At 50 Hz, 6000 samples span 120 s. long_run covers −7 s to 113 s of a's time, so it overlaps a
  // almost entirely.
  a.values = RandomWalk(6000, 91);  // 120 s in records of about 8 s
  PackedRun other = a;
  other.channel = "HH1";
  other.values = RandomWalk(6000, 92);
  PackedRun long_run = a;  // constant values: Steim 2 packs minutes into one 4096-byte record
  long_run.start_us = a.start_us - 7'000'000;
  long_run.record_length = 4096;
  long_run.values.assign(6000, 5.0);

  // Cuts the packed bytes into records of the run's record length, which assumes the packer writes
  // only whole records.
  const auto records = [](const PackedRun& run) {
    const std::vector<std::uint8_t> bytes = PackWithLibmseed(run);
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(run.record_length)) {
      out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + run.record_length);
    }
    return out;
  };
  std::vector<std::vector<std::uint8_t>> ours = records(a);
  const std::vector<std::vector<std::uint8_t>> theirs = records(other);
  const std::vector<std::vector<std::uint8_t>> longs = records(long_run);
  ASSERT_GE(ours.size(), 10u);
  ASSERT_LE(longs.size(), 3u);
  const auto write = [&dir](const std::string& name,
                            const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts) {
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
    WriteBytes(dir.File(name), bytes);
    return dir.File(name);
  };
  // In time order: the long records first (they start first), then ours.
  std::vector<std::vector<std::uint8_t>> sorted = longs;
  sorted.insert(sorted.end(), ours.begin(), ours.end());
  // Shuffled: our records reversed in pairs, the other channel's between them, the long
  // records last.
  std::vector<std::vector<std::uint8_t>> shuffled;
  std::reverse(ours.begin(), ours.end());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // i ^ 1 swaps neighbours: 0↔1, 2↔3, and so on. With 11 records, i = 10 gives 11, which is past
    // the end, so the last record stays in place.
    shuffled.push_back(ours[(i ^ 1u) < ours.size() ? (i ^ 1u) : i]);
    // The other channel's records are cycled with a modulo in case it has fewer records than ours.
    shuffled.push_back(theirs[i % theirs.size()]);
  }
  shuffled.insert(shuffled.end(), longs.begin(), longs.end());
  const std::vector<MiniseedIndex> in_order = IndexAll({write("sorted.mseed", sorted)});
  const std::vector<MiniseedIndex> out_of_order = IndexAll({write("shuffled.mseed", shuffled)});
  ASSERT_EQ(in_order.size(), 1u);
  ASSERT_EQ(out_of_order.size(), 1u);

  // 4.1 s windows every 3.3 s, from 10 s before a to 130 s after it. Neighbouring windows overlap
  // by 0.8 s, and together they cover before, during and after the data.
  for (std::int64_t from = -10'000'000; from < 130'000'000; from += 3'300'000) {
    const TimeWindow window{a.start_us + from, a.start_us + from + 4'100'000};
    const Result<ChannelWindow> expected = ReadChannelWindow(in_order, kSource, window);
    const Result<ChannelWindow> read = ReadChannelWindow(out_of_order, kSource, window);
    ASSERT_TRUE(expected.ok()) << expected.message();
    ASSERT_TRUE(read.ok()) << read.message();
    std::vector<TimedSample> written;
    AddWritten(a, window, written);
    // long_run is the same channel, so its samples belong in every window too.
    AddWritten(long_run, window, written);
    SCOPED_TRACE(from);
    ExpectSameSamples(written, Decoded(read.value()));
    const ChannelWindow& w = read.value();
    const ChannelWindow& e = expected.value();
    ASSERT_EQ(w.segments.size(), e.segments.size());
    for (std::size_t i = 0; i < w.segments.size(); ++i) {
      // The shuffled file must give the same segments as the time-ordered one. Records are
      // compared by start time because their offsets differ between the two files.
      EXPECT_EQ(w.segments[i].anchor_us, e.segments[i].anchor_us);
      EXPECT_EQ(w.segments[i].first_index, e.segments[i].first_index);
      EXPECT_EQ(w.segments[i].integers, e.segments[i].integers);
    }
    ASSERT_EQ(w.breaks.size(), e.breaks.size());
    ASSERT_EQ(w.records.size(), e.records.size());
    for (std::size_t i = 0; i < w.records.size(); ++i) {
      EXPECT_EQ(w.records[i].record.start_us, e.records[i].record.start_us);
    }
  }
}

TEST(ChannelWindow, UnknownChannelOrEmptyWindowGivesNoSegments) {
  ScratchDir dir;
  PackedRun run;
  run.start_us = UtcMicros(2024, 3, 0, 0, 0, 0);
  run.values = RandomWalk(1500, 81);
  AppendWithLibmseed(dir.File("a.mseed"), run);
  const std::vector<MiniseedIndex> files = IndexAll({dir.File("a.mseed")});
  struct Case {
    const char* name;
    std::string source;
    TimeWindow window;
  };
  // "before the data" ends exactly at the first sample, which the half-open window excludes. At
  // 100 Hz the 1500 samples end before 15 s. A window from 1 µs to 9999 µs lies between the grid
  // points at 0 and 10 000 µs.
  const Case cases[] = {
      {"another channel", "XX.OBS01.00.HH1", {run.start_us, run.start_us + 1'000'000}},
      {"before the data", kSource, {run.start_us - 5'000'000, run.start_us}},
      {"after the data", kSource, {run.start_us + 15'000'000, run.start_us + 16'000'000}},
      {"between two samples", kSource, {run.start_us + 1, run.start_us + 9'999}},
  };
  for (const Case& c : cases) {
    const Result<ChannelWindow> read = ReadChannelWindow(files, c.source, c.window);
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
    // An unknown channel or an empty window is not an error: the read succeeds with nothing in it.
    EXPECT_TRUE(read.value().segments.empty()) << c.name;
    EXPECT_TRUE(read.value().breaks.empty()) << c.name;
  }
}

}  // namespace
}  // namespace obscut::testing
