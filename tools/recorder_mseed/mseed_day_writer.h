// Writes one channel's samples as miniSEED day files through libmseed's packer (msr_pack):
// records of a chosen length and encoding, each file one UTC day, named as an SDS archive
// names it (NET.STA.LOC.CHA.D.YEAR.DOY), either all in one folder or in the archive's tree
// YEAR/NET/STA/CHA.D/. A day file appears under its name only once it is complete.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/replacing_file.h"
#include "time/sds_archive.h"

namespace obscut {

enum class MseedEncoding { kSteim1, kSteim2, kInt32 };

struct MseedDayLayout {
  std::string folder;  // the archive's root with `sds`, else the folder of every day file
  bool sds = false;
  SeedStation station;
  int recordLength = 4096;  // bytes, a power of two from 256 to 8192
  MseedEncoding encoding = MseedEncoding::kSteim2;
  char quality = 'D';
};

class MseedDayWriter {
 public:
  MseedDayWriter(MseedDayLayout layout, std::string channel);
  ~MseedDayWriter();
  MseedDayWriter(const MseedDayWriter&) = delete;
  MseedDayWriter& operator=(const MseedDayWriter&) = delete;

  // Starts a run of evenly spaced samples at `startMicros` (UTC, microseconds since 1970);
  // what came before is packed first, its last record short. Runs must start in time order.
  void StartRun(std::int64_t startMicros, double rate);
  // The run's next samples.
  void Append(std::span<const std::int32_t> samples);
  // Packs what is left and puts every day file under its name. Without it, no day file of
  // this writer appears.
  void Finish();

  // The day files written so far (complete ones), in time order.
  const std::vector<std::string>& written() const { return written_; }

 private:
  void Pack(bool flush);
  void CommitDaysBefore(std::int64_t day);
  ReplacingFile& DayFile(std::int64_t day);
  std::int64_t SampleMicros(std::int64_t index) const;

  MseedDayLayout layout_;
  std::string channel_;
  double rate_ = 0.0;
  std::int64_t runStart_ = 0;     // the run's first sample
  std::int64_t packedInRun_ = 0;  // samples of the run already in records
  std::int64_t pendingDay_ = 0;   // the day of the samples waiting in `pending_`
  std::vector<std::int32_t> pending_;
  std::map<std::int64_t, std::unique_ptr<ReplacingFile>> open_;  // by day since 1970
  std::int64_t committedBefore_ = std::numeric_limits<std::int64_t>::min();
  std::vector<std::string> written_;
};

}  // namespace obscut
