// The index of a miniSEED file: where each record lies and what it holds, read once from the
// record headers only. A day file's index is a few dozen bytes a record; the samples stay in
// the file until a window asks for them (channel_window.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace obscut::mseed {

struct IndexedRecord {
  std::int64_t offset = 0;   // byte offset in the file
  std::int32_t length = 0;   // bytes
  std::uint32_t source = 0;  // into MiniseedIndex::sources
  // First sample, microseconds since 1970-01-01 00:00:00 UTC, time correction included.
  std::int64_t start_us = 0;
  std::int32_t sample_count = 0;
  double sample_rate = 0.0;   // samples per second
  std::uint8_t encoding = 0;  // the code of blockette 1000 (record_header.h: Encoding)
  char quality = 'D';         // D, R, Q or M

  // The time just after the last sample, in microseconds (fractional).
  double EndUs() const;
};

struct MiniseedIndex {
  std::string path;
  std::int64_t file_size = 0;
  // "NET.STA.LOC.CHA" of every channel in the file, in order of first appearance.
  std::vector<std::string> sources;
  std::vector<IndexedRecord> records;  // in file order
  // Bytes of headers read and parsed while indexing: about the file's headers once, whatever
  // the blockettes (a measure for the tests and the benchmark).
  std::int64_t bytes_examined = 0;

  // The position of `source_id` in `sources`, or -1.
  std::int64_t SourceNumber(const std::string& source_id) const;

  // The numbers of the records of source number `source` that hold samples reaching into
  // [start_us, end_us), by start time (file order among equal starts). Found by binary search
  // over the time order that BuildTimeOrder keeps, so a window of a day file does not cost a
  // pass over all its records; an index without it is scanned.
  std::vector<std::uint32_t> RecordsReaching(std::uint32_t source, std::int64_t start_us,
                                             std::int64_t end_us) const;
  // Sorts each source's records by start time once (records of a file may be out of order or
  // interleaved between channels). IndexMiniseedFile calls it; call it again after changing
  // `records` or `sources`.
  void BuildTimeOrder();

 private:
  struct TimeOrder {
    std::vector<std::uint32_t> records;  // record numbers, by start time
    std::vector<double> reach_us;        // the latest EndUs() of records[0..i]
  };
  std::vector<TimeOrder> by_time_;  // one per source
};

// Reads the header of every record of the file at `path`, one after the other, through a
// bounded buffer; the samples are never read. Fails, naming the file and the record's byte
// offset, at the first record that is not sound (no header, a lying length, blockettes or a
// sample count that do not fit, a record cut short by the end of the file, a record whose
// claimed length hides another record's header). Linear in the file's size. Raises FileError
// when the file cannot be opened or read.
[[nodiscard]] Result<MiniseedIndex> IndexMiniseedFile(const std::string& path);

}  // namespace obscut::mseed
