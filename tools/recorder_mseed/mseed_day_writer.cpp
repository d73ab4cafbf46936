/*
 * Turns one channel's runs of samples into miniSEED records and sends each record to the file of
 * its UTC day. StartRun flushes the previous run's pending samples and commits every day file
 * before the new run's day. Append buffers samples up to the end of the pending day and packs full
 * records as they fill. Finish flushes the rest and commits every open file. Files wait in open_,
 * keyed by day since 1970, until committed; committedBefore_ marks the first day that may still be
 * opened.
 */
#include "recorder_mseed/mseed_day_writer.h"

#include <libmseed.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>

namespace obscut {
namespace {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

std::int64_t DayOf(std::int64_t micros) {
  // Floor division, so times before 1970 fall on negative days: micros -1 gives 0 - 1 = day -1,
  // not day 0.
  return micros / kMicrosPerDay - (micros % kMicrosPerDay < 0 ? 1 : 0);
}

std::int8_t EncodingCode(MseedEncoding encoding) {
  switch (encoding) {
    case MseedEncoding::kSteim1:
      return DE_STEIM1;
    case MseedEncoding::kSteim2:
      return DE_STEIM2;
    // kInt32 leaves the switch and takes the DE_INT32 return below.
    case MseedEncoding::kInt32:
      break;
  }
  return DE_INT32;
}

void CopyCode(char* to, std::size_t size, const std::string& from) {
  // snprintf cuts a longer code to size - 1 characters and always ends the field with a NUL.
  std::snprintf(to, size, "%s", from.c_str());
}

// Where msr_pack hands each record: the day file it belongs to. An error is kept for after
// msr_pack, as no exception may pass through libmseed's C code.
struct RecordSink {
  ReplacingFile* file = nullptr;
  std::exception_ptr error;
};

// The record callback of msr_pack. After the first failed write, every later record is dropped, so
// only the first error is rethrown.
void WriteRecord(char* record, int length, void* sink) {
  auto* into = static_cast<RecordSink*>(sink);
  if (into->error) {
    return;
  }
  try {
    into->file->Write(
        std::span(reinterpret_cast<const std::uint8_t*>(record), static_cast<std::size_t>(length)));
  } catch (...) {
    into->error = std::current_exception();
  }
}

}  // namespace

MseedDayWriter::MseedDayWriter(MseedDayLayout layout, std::string channel)
    : layout_(std::move(layout)), channel_(std::move(channel)) {}

MseedDayWriter::~MseedDayWriter() = default;  // unfinished day files are removed

std::int64_t MseedDayWriter::SampleMicros(std::int64_t index) const {
  // Each time is computed from the run's start rather than by adding steps, so rounding does not
  // build up: at 100 Hz, index 250 is runStart_ + 2,500,000.
  return runStart_ + std::llround(static_cast<double>(index) * 1e6 / rate_);
}

void MseedDayWriter::StartRun(std::int64_t startMicros, double rate) {
  // Flushing ends the last run's final record short, so no record holds samples of two runs.
  Pack(true);
  runStart_ = startMicros;
  rate_ = rate;
  packedInRun_ = 0;
  pendingDay_ = DayOf(startMicros);
  // Runs come in time order, so no later run writes into a day before this one's.
  CommitDaysBefore(pendingDay_);
}

void MseedDayWriter::Append(std::span<const std::int32_t> samples) {
  while (!samples.empty()) {
    // The samples up to the end of the pending day go into its file.
    const std::int64_t next = packedInRun_ + static_cast<std::int64_t>(pending_.size());
    const std::int64_t dayEnd = (pendingDay_ + 1) * kMicrosPerDay;
    const auto untilDayEnd = static_cast<std::int64_t>(
        std::ceil((static_cast<double>(dayEnd - runStart_) * rate_ / 1e6) - 1e-9));
    const std::int64_t room = untilDayEnd - next;
    // The pending day is full: flush its last record, then move to the day of sample `next`.
    if (room <= 0) {
      Pack(true);
      pendingDay_ = DayOf(SampleMicros(next));
      continue;
    }
    const std::size_t taken = std::min(samples.size(), static_cast<std::size_t>(room));
    pending_.insert(pending_.end(), samples.begin(), samples.begin() + static_cast<long>(taken));
    samples = samples.subspan(taken);
    // Without flush, msr_pack writes only full records; what is left stays pending.
    Pack(false);
  }
}

void MseedDayWriter::Finish() {
  Pack(true);
  CommitDaysBefore(std::numeric_limits<std::int64_t>::max());
}

void MseedDayWriter::Pack(bool flush) {
  if (pending_.empty()) {
    return;
  }
  MSRecord* msr = msr_init(nullptr);
  if (msr == nullptr) {
    throw std::bad_alloc();
  }
  CopyCode(msr->network, sizeof msr->network, layout_.station.network);
  CopyCode(msr->station, sizeof msr->station, layout_.station.station);
  CopyCode(msr->location, sizeof msr->location, layout_.station.location);
  CopyCode(msr->channel, sizeof msr->channel, channel_);
  msr->dataquality = layout_.quality;
  // The record's start is the time of the first pending sample, counted from the run's start.
  msr->starttime = SampleMicros(packedInRun_);
  msr->samprate = rate_;
  msr->reclen = layout_.recordLength;
  msr->encoding = EncodingCode(layout_.encoding);
  msr->byteorder = 1;  // big-endian, as SEED has it
  // Blockette 1001 keeps the start times' microseconds.
  blkt_1001_s b1001{};
  msr_addblockette(msr, reinterpret_cast<char*>(&b1001), sizeof b1001, 1001, 0);
  msr->datasamples = pending_.data();
  msr->sampletype = 'i';
  msr->numsamples = static_cast<std::int64_t>(pending_.size());
  std::int64_t packed = 0;
  RecordSink sink{&DayFile(pendingDay_), nullptr};
  const int records = msr_pack(msr, WriteRecord, &sink, &packed, flush ? 1 : 0, 0);
  msr->datasamples = nullptr;  // ours, not libmseed's to free
  msr_free(&msr);
  if (sink.error) {
    std::rethrow_exception(sink.error);
  }
  // With flush, every pending sample must be packed. Without it, the samples of an unfinished
  // record may stay.
  if (records < 0 || packed < 0 || packed > static_cast<std::int64_t>(pending_.size()) ||
      (flush && packed != static_cast<std::int64_t>(pending_.size()))) {
    throw std::runtime_error("libmseed could not pack the samples of channel " + channel_);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(packed));
  packedInRun_ += packed;
}

ReplacingFile& MseedDayWriter::DayFile(std::int64_t day) {
  auto found = open_.find(day);
  if (found != open_.end()) {
    return *found->second;
  }
  // A day below committedBefore_ that has no open file was committed already.
  if (day < committedBefore_) {
    // Its file is complete already: writing it again would replace what it holds.
    throw std::runtime_error("the samples of channel " + channel_ +
                             " come out of time order: a run reaches back into a day already "
                             "written; give the recordings in time order");
  }
  using namespace std::chrono;
  const sys_days date{days{day}};
  const year_month_day calendar(date);
  const int year = static_cast<int>(calendar.year());
  const auto dayOfYear =
      static_cast<int>((date - sys_days{calendar.year() / January / 1}).count()) + 1;
  std::string path = SdsDayFilePath(layout_.folder, layout_.station, channel_, year, dayOfYear);
  // The plain layout keeps only the file name of the SDS path and puts it directly in the folder.
  if (!layout_.sds) {
    path =
        (std::filesystem::path(layout_.folder) / std::filesystem::path(path).filename()).string();
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  auto file = std::make_unique<ReplacingFile>(ReplacingFile::Create(path));
  return *open_.emplace(day, std::move(file)).first->second;
}

void MseedDayWriter::CommitDaysBefore(std::int64_t day) {
  // max keeps the limit from moving back. Files commit in ascending day order, the map's order, so
  // written_ stays in time order.
  committedBefore_ = std::max(committedBefore_, day);
  while (!open_.empty() && open_.begin()->first < day) {
    open_.begin()->second->Commit();
    written_.push_back(open_.begin()->second->path());
    open_.erase(open_.begin());
  }
}

}  // namespace obscut
