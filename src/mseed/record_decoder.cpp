#include "mseed/record_decoder.h"

#include <libmseed.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "base/string_printf.h"
#include "mseed/record_header.h"
#include "mseed/steim_frames.h"

namespace obscut::mseed {
namespace {

// libmseed reports through one process-wide log. Its messages go to the calling thread's own
// string instead of standard error, so a failure can carry libmseed's reason and a hostile
// file cannot flood the terminal.
thread_local std::string libmseed_messages;

void KeepMessage(char* text) {
  if (libmseed_messages.size() < 1024) {
    libmseed_messages += text;
  }
}

// libmseed 2 keeps process-wide state while it unpacks (byte-order and encoding settings read
// once from the environment, and the log's message buffer), so records are unpacked one at a
// time: seen as a wrong message on one of eight threads under the sanitizers.
std::mutex& UnpackLock() {
  static std::mutex lock;
  return lock;
}

void QuietLibmseed() {
  static std::once_flag once;
  std::call_once(once, [] { ms_loginit(KeepMessage, nullptr, KeepMessage, nullptr); });
}

struct RecordFree {
  void operator()(MSRecord* record) const { msr_free(&record); }
};

std::string LibmseedReason() {
  std::string reason;
  for (const char c : libmseed_messages) {
    if (c == '\n') {
      reason += "; ";
    } else {
      reason.push_back(c);
    }
  }
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == ';')) {
    reason.pop_back();
  }
  return reason.empty() ? std::string() : " (libmseed: " + reason + ")";
}

// What a Steim record's frames say against its header and its decoded samples: more
// differences than the header's sample count (samples the header hides), or a last sample
// other than the record's check value (its reverse integration constant). Empty when both
// agree.
std::string SteimCheck(ByteSpan bytes, const RecordHeader& h,
                       const std::vector<std::int32_t>& samples) {
  constexpr std::size_t kFrameBytes = 64;
  const auto payload = static_cast<std::size_t>(h.record_length - h.data_offset);
  const std::int64_t coded = SteimDifferenceCount(
      bytes.subspan(static_cast<std::size_t>(h.data_offset), payload / kFrameBytes * kFrameBytes),
      h.data_order, h.encoding == static_cast<std::uint8_t>(Encoding::kSteim2));
  if (coded > h.sample_count) {
    return StringPrintf(
        "its frames hold %lld samples where the header gives %d; the %lld after them are not "
        "read (a sample count that lies)",
        static_cast<long long>(coded), h.sample_count,
        static_cast<long long>(coded - h.sample_count));
  }
  // The first frame holds the first sample (word 1) and the last (word 2).
  constexpr std::size_t kLastSampleWord = 8;
  const auto check_at = static_cast<std::size_t>(h.data_offset) + kLastSampleWord;
  if (check_at + 4 > bytes.size()) {
    return {};
  }
  const auto last =
      static_cast<std::int32_t>(h.data_order == ByteOrder::kBigEndian ? LoadBE32(bytes, check_at)
                                                                      : LoadLE32(bytes, check_at));
  if (last == samples.back()) {
    return {};
  }
  return StringPrintf(
      "the last of %zu samples decodes as %d where the record's check value is %d (the Steim "
      "last-sample check fails: its samples may be wrong)",
      samples.size(), samples.back(), last);
}

}  // namespace

Result<DecodedRecord> DecodeRecord(ByteSpan bytes, const IndexedRecord& expected) {
  if (bytes.size() != static_cast<std::size_t>(expected.length)) {
    return Result<DecodedRecord>::Failed(
        StringPrintf("%zu bytes read of a record of %d bytes", bytes.size(), expected.length));
  }
  // Our own reading of the header first: it checks every offset libmseed will follow.
  const HeaderParse parse = ParseRecordHeader(bytes);
  if (!parse.header.ok()) {
    return Result<DecodedRecord>::Failed(parse.header.message());
  }
  const RecordHeader& h = parse.header.value();
  if (h.record_length != expected.length || h.start_us != expected.start_us ||
      h.sample_count != expected.sample_count || h.encoding != expected.encoding) {
    return Result<DecodedRecord>::Failed(
        "the record is no longer what the file held when it was indexed");
  }
  if (!IsDecodedEncoding(h.encoding)) {
    return Result<DecodedRecord>::Failed(
        StringPrintf("samples in %s, which are not read", EncodingName(h.encoding).c_str()));
  }

  QuietLibmseed();
  libmseed_messages.clear();
  // libmseed takes a mutable buffer; it gets a copy of its own.
  std::vector<char> copy(bytes.size());
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  MSRecord* raw = nullptr;
  const std::unique_lock unpacking(UnpackLock());
  const int status = msr_unpack(copy.data(), static_cast<int>(copy.size()), &raw, 1, 0);
  const std::unique_ptr<MSRecord, RecordFree> record(raw);
  if (status != MS_NOERROR || record == nullptr) {
    return Result<DecodedRecord>::Failed(StringPrintf(
        "libmseed cannot decode it: %s%s", ms_errorstr(status), LibmseedReason().c_str()));
  }
  if (record->numsamples != h.sample_count || record->samplecnt != h.sample_count) {
    return Result<DecodedRecord>::Failed(StringPrintf(
        "%lld samples decoded where the header gives %d%s",
        static_cast<long long>(record->numsamples), h.sample_count, LibmseedReason().c_str()));
  }
  if (record->starttime != h.start_us) {
    return Result<DecodedRecord>::Failed(
        StringPrintf("libmseed reads a start time %lld microseconds from ours",
                     static_cast<long long>(record->starttime - h.start_us)));
  }

  DecodedRecord decoded;
  const auto count = static_cast<std::size_t>(record->numsamples);
  if (count > 0 && record->datasamples == nullptr) {
    return Result<DecodedRecord>::Failed("libmseed decoded no samples");
  }
  switch (record->sampletype) {
    case 'i': {
      const auto* samples = static_cast<const std::int32_t*>(record->datasamples);
      decoded.integers.assign(samples, samples + count);
      break;
    }
    case 'f': {
      decoded.floating = true;
      const auto* samples = static_cast<const float*>(record->datasamples);
      decoded.floats.assign(samples, samples + count);
      break;
    }
    case 'd': {
      decoded.floating = true;
      const auto* samples = static_cast<const double*>(record->datasamples);
      decoded.floats.assign(samples, samples + count);
      break;
    }
    default:
      return Result<DecodedRecord>::Failed(
          StringPrintf("samples of libmseed's type '%c', which are not read", record->sampletype));
  }
  const bool steim = h.encoding == static_cast<std::uint8_t>(Encoding::kSteim1) ||
                     h.encoding == static_cast<std::uint8_t>(Encoding::kSteim2);
  if (steim && count > 0) {
    decoded.warning = SteimCheck(bytes, h, decoded.integers);
  }
  return decoded;
}

}  // namespace obscut::mseed
