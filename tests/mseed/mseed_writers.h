// Writers of miniSEED test files that are not ours: libmseed's own packer, and SAC files for
// Debian's sac2mseed to convert. The samples are chosen by the tests, so every decoded sample
// can be compared with the one written at its time.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace obscut::testing {

// One run of samples to pack into records, as libmseed's msr_pack writes them.
struct PackedRun {
  std::string network = "XX";
  std::string station = "OBS01";
  std::string location = "00";
  std::string channel = "HHZ";
  char quality = 'D';
  std::int64_t start_us = 0;  // microseconds since 1970
  double rate = 100.0;
  int encoding = 11;  // Steim 2
  int record_length = 512;
  bool big_endian = true;
  // Integer encodings take `values` as 32-bit integers, float encodings as floats or doubles.
  std::vector<double> values;
  // A blockette 1001, so that start times keep their microseconds.
  bool microseconds = true;
};

// The records of `run`, packed by libmseed (msr_pack, flushing the last one).
std::vector<std::uint8_t> PackWithLibmseed(const PackedRun& run);
// Appends them to the file at `path`.
void AppendWithLibmseed(const std::string& path, const PackedRun& run);

// What libmseed itself reads from one record: its header and its samples as doubles.
struct LibmseedRecord {
  std::string source_id;  // NET.STA.LOC.CHA
  char quality = 0;
  std::int64_t start_us = 0;
  std::int64_t sample_count = 0;
  double rate = 0.0;
  int encoding = 0;
  int record_length = 0;
};
// Every record of the file as libmseed's msr_parse finds them, in file order.
std::vector<LibmseedRecord> ReadRecordsWithLibmseed(const std::string& path);

// A random walk with occasional large steps, so that Steim codes differences of every width.
// Values stay within +-limit.
std::vector<double> RandomWalk(std::size_t count, std::uint32_t seed, double limit = 8'000'000);

// A little-endian binary SAC file of evenly spaced samples starting at the given UTC time.
struct SacTrace {
  std::string network = "XX";
  std::string station = "OBS02";
  std::string location = "";
  std::string channel = "HHZ";
  int year = 2024, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  double interval = 0.01;  // seconds
  std::vector<float> values;
};
void WriteSac(const std::string& path, const SacTrace& trace);

// Microseconds since 1970 of a calendar time (day of year).
std::int64_t UtcMicros(int year, int day, int hour, int minute, int second, int microsecond);

}  // namespace obscut::testing
