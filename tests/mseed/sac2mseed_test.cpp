// miniSEED written by an outside program: Debian's sac2mseed converts SAC files the test
// writes, in Steim 2 and 32-bit integers, in 512- and 4096-byte records. Every sample read
// back equals the one written at its time, the index agrees with libmseed, the content test
// knows the file.
#include <gtest/gtest.h>

#include "mseed/channel_window.h"
#include "mseed/record_header.h"
#include "mseed/record_index.h"
#include "mseed_writers.h"
#include "support/sac2mseed.h"
#include "support/scratch_dir.h"

namespace obscut::testing {
namespace {

using mseed::ChannelWindow;
using mseed::IndexMiniseedFile;
using mseed::MiniseedIndex;
using mseed::ReadChannelWindow;

TEST(Sac2mseed, EverySampleAtItsTime) {
  struct Case {
    const char* name;
    int encoding;
    int record_length;
  };
  const Case cases[] = {
      {"Steim 2, 512-byte records", 11, 512},
      {"Steim 2, 4096-byte records", 11, 4096},
      {"32-bit integers, 512-byte records", 3, 512},
      {"32-bit integers, 4096-byte records", 3, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // Two day files of one channel: the last seconds of a leap year's last day and the
    // first of the next year, as an instrument pool hands them out.
    SacTrace late;
    late.year = 2024;
    late.day = 366;
    late.hour = 23;
    late.minute = 59;
    late.second = 30;
    late.millisecond = 250;
    late.interval = 0.01;
    std::vector<double> walk =
        RandomWalk(6000, static_cast<std::uint32_t>(c.encoding + c.record_length));
    late.values.assign(walk.begin(), walk.begin() + 2975);  // up to midnight
    SacTrace early = late;
    early.year = 2025;
    early.day = 1;
    early.hour = 0;
    early.minute = 0;
    early.second = 0;
    early.millisecond = 0;
    early.values.assign(walk.begin() + 2975, walk.end());
    WriteSac(dir.File("late.sac"), late);
    WriteSac(dir.File("early.sac"), early);
    const std::string day1 = dir.File("XX.OBS02..HHZ.D.2024.366");
    const std::string day2 = dir.File("XX.OBS02..HHZ.D.2025.001");
    ConvertWithSac2mseed(dir, dir.File("late.sac"), day1, c.encoding, c.record_length);
    ConvertWithSac2mseed(dir, dir.File("early.sac"), day2, c.encoding, c.record_length);

    EXPECT_TRUE(mseed::LooksLikeMiniseed(ReadBytes(day1)));
    std::vector<MiniseedIndex> files;
    for (const std::string& path : {day1, day2}) {
      Result<MiniseedIndex> index = IndexMiniseedFile(path);
      ASSERT_TRUE(index.ok()) << index.message();
      const std::vector<LibmseedRecord> theirs = ReadRecordsWithLibmseed(path);
      ASSERT_EQ(index.value().records.size(), theirs.size());
      for (std::size_t i = 0; i < theirs.size(); ++i) {
        const mseed::IndexedRecord& r = index.value().records[i];
        EXPECT_EQ(r.length, c.record_length);
        EXPECT_EQ(r.encoding, c.encoding);
        EXPECT_EQ(r.start_us, theirs[i].start_us);
        EXPECT_EQ(r.sample_count, theirs[i].sample_count);
        EXPECT_EQ(r.sample_rate, 100.0);
      }
      EXPECT_EQ(index.value().sources, std::vector<std::string>{"XX.OBS02..HHZ"});
      files.push_back(std::move(index).value());
    }
    const std::int64_t start = UtcMicros(2024, 366, 23, 59, 30, 250000);
    EXPECT_EQ(files[0].records[0].start_us, start);
    EXPECT_EQ(files[1].records[0].start_us, UtcMicros(2025, 1, 0, 0, 0, 0));

    // A window over the midnight file change, and one over everything.
    const mseed::TimeWindow windows[] = {{start + 20'005'000, start + 40'000'000},
                                         {start - 1'000'000, start + 70'000'000}};
    for (const mseed::TimeWindow& window : windows) {
      const Result<ChannelWindow> read = ReadChannelWindow(files, "XX.OBS02..HHZ", window);
      ASSERT_TRUE(read.ok()) << read.message();
      ASSERT_EQ(read.value().segments.size(), 1u);
      const mseed::Segment& s = read.value().segments[0];
      ASSERT_FALSE(s.floating);
      const double first = (s.SampleTimeUs(0) - static_cast<double>(start)) / 10'000.0;
      const auto first_index = static_cast<std::size_t>(std::llround(first));
      EXPECT_NEAR(first, static_cast<double>(first_index), 1e-6);
      // The first sample is the first one written at or after the window's start.
      EXPECT_GE(s.SampleTimeUs(0), static_cast<double>(window.start_us));
      EXPECT_LT(s.SampleTimeUs(0) - 10'000.0,
                static_cast<double>(std::max(window.start_us, start)));
      const std::size_t expected_count = std::min<std::size_t>(
          walk.size() - first_index,
          static_cast<std::size_t>(
              std::ceil((static_cast<double>(window.end_us) - s.SampleTimeUs(0)) / 10'000.0)));
      ASSERT_EQ(s.size(), expected_count);
      for (std::size_t i = 0; i < s.size(); ++i) {
        ASSERT_EQ(s.integers[i], static_cast<std::int32_t>(walk[first_index + i])) << i;
      }
    }
  }
}

}  // namespace
}  // namespace obscut::testing
