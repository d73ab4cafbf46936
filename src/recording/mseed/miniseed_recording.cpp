/*
 * Builds one recording from indexed miniSEED files and plans and reads each shot's window from it.
 * Open sorts the files by their first record's time, picks one station and its channels, and makes
 * every record of every file a numbered segment. It then keeps each chosen channel's records in
 * time order and checks that they share one sample rate and one kind of value. PlanShot fixes a
 * window's sample grid on one record through WindowGrid and turns each channel's continuous runs
 * into a list of ShotSteps: frames, zero fills, counts and log notes. ReadSamples later fills each
 * channel's samples for a window that starts at a segment's sample, with FilesAround limiting
 * which files mseed::ReadChannelWindow looks at. PlanShot and ReadSamples both rely on the tables
 * Open builds: files_, fileSpans_, segments_, channelRecords_, rate_ and longestRecordUs_.
 */
#include "recording/mseed/miniseed_recording.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "base/float_conversion.h"
#include "base/string_printf.h"
#include "mseed/channel_window.h"
#include "mseed/record_header.h"
#include "recording/window_length.h"
#include "time/utc_time.h"

namespace obscut {
namespace {

using Kind = ShotStep::Kind;
using mseed::IndexedRecord;
using mseed::MiniseedIndex;

// Rates closer than this (relative) are one rate, as the channel reader joins records.
constexpr double kRateTolerance = 1e-4;

// The separator goes only between items, so an empty list gives an empty string and one item comes
// back alone.
std::string Join(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string out;
  for (const std::string& item : items) {
    out += (out.empty() ? "" : separator) + item;
  }
  return out;
}

// "NET.STA.LOC" and "CHA" of "NET.STA.LOC.CHA".
std::pair<std::string, std::string> SplitSource(const std::string& source) {
  // rfind takes the part after the last dot as the channel; a source with no dot becomes a station
  // with an empty channel code.
  const std::size_t dot = source.rfind('.');
  if (dot == std::string::npos) {
    return {source, ""};
  }
  return {source.substr(0, dot), source.substr(dot + 1)};
}

std::string RecordPlace(const MiniseedIndex& file, const IndexedRecord& record) {
  return StringPrintf("%s (record at byte %lld)", file.path.c_str(),
                      static_cast<long long>(record.offset));
}

bool SameRate(double a, double b) {
  // The difference is relative to `b`: 100 and 100.005 give 1 - 0.99995 = 5e-5, within the
  // tolerance, so they count as one rate.
  return std::abs(1.0 - a / b) <= kRateTolerance;
}

// A continuous run of one channel's records, as the index gives them.
struct IndexRun {
  double startUs = 0.0;
  std::int64_t count = 0;
  // The time at which the run's next sample is due: a run starting at 0 µs with 100 samples at 100
  // samples/s is due at 1,000,000 µs.
  double DueUs(double rate) const { return startUs + static_cast<double>(count) * 1e6 / rate; }
};

// Samples [begin, end) of the window.
struct Stretch {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

// Where the records of one file that a shot uses lie.
struct FileUse {
  // `records` counts the file's records that the shot uses; the first of them sets firstByte, and
  // later ones can only lower it.
  std::size_t records = 0;
  std::int64_t firstByte = 0;
  std::int64_t lastByte = 0;
  std::set<std::string> channels;
};

}  // namespace

std::string DescribeMiniseed(const std::vector<std::string>& sources, double rate,
                             const std::string& encodings, const std::string& qualities) {
  // Upper case, as the cards of a SEG-Y text header are written.
  std::string encodingCaps = encodings;
  for (char& ch : encodingCaps) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  std::vector<std::string> lines = {"MINISEED"};
  for (const std::string& source : sources) {
    // A source that would take the line past kDescriptionLine starts a new line, and each new line
    // begins with eight spaces.
    if (lines.back().size() + 1 + source.size() > kDescriptionLine) {
      lines.emplace_back("        ");
    }
    lines.back() += " " + source;
  }
  lines.push_back(StringPrintf("RATE %.10g SAMPLES/S", rate));
  lines.push_back("ENCODING " + encodingCaps);
  lines.push_back("QUALITY " + qualities);
  std::string text;
  for (std::string& line : lines) {
    // resize pads each line with spaces to exactly kDescriptionLine characters and cuts off
    // anything longer, so every line fills one fixed width.
    line.resize(kDescriptionLine, ' ');
    text += line;
  }
  return text;
}

Result<std::unique_ptr<MiniseedRecording>> MiniseedRecording::Open(
    std::vector<MiniseedIndex> files, const MiniseedSelection& selection, float minTime,
    float maxTime) {
  using Out = Result<std::unique_ptr<MiniseedRecording>>;
  // The recording is filled in step by step and returned only after every check below has passed.
  std::unique_ptr<MiniseedRecording> recording(new MiniseedRecording());
  // Files in time order, each with the span its records cover, so that a window's read looks
  // only at the few files (day files) around it.
  const auto span = [](const MiniseedIndex& index) {
    FileSpan covered;
    for (const IndexedRecord& record : index.records) {
      // A file with no records keeps FileSpan's default span.
      covered.firstUs = std::min(covered.firstUs, static_cast<double>(record.start_us));
      covered.endUs = std::max(covered.endUs, record.EndUs());
    }
    return covered;
  };
  std::vector<std::pair<FileSpan, MiniseedIndex>> ordered;
  for (MiniseedIndex& index : files) {
    ordered.emplace_back(span(index), std::move(index));
  }
  // stable_sort keeps the given order of files whose first records start at the same time.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first.firstUs < b.first.firstUs; });
  for (auto& [covered, index] : ordered) {
    recording->fileSpans_.push_back(covered);
    recording->files_.push_back(std::move(index));
  }
  recording->minTime_ = minTime;
  recording->maxTime_ = maxTime;
  // From here on the indexes live in files_; the entries of `files` have been moved from and are
  // not read again.
  const std::vector<MiniseedIndex>& indexes = recording->files_;

  // The station.
  std::map<std::string, std::set<std::string>> stations;  // NET.STA.LOC -> channel codes
  std::vector<std::string> paths;
  for (const MiniseedIndex& index : indexes) {
    paths.push_back(index.path);
    for (const std::string& source : index.sources) {
      const auto [station, channel] = SplitSource(source);
      // The map keeps station names sorted, so messages list them in a fixed order, and each
      // station's channel codes appear only once.
      stations[station].insert(channel);
    }
  }
  std::vector<std::string> stationNames;
  for (const auto& [name, codes] : stations) {
    stationNames.push_back(name);
  }
  if (stations.empty()) {
    return Out::Failed("The miniSEED files hold no data record: " + Join(paths));
  }
  // An empty selection is accepted only when the files hold exactly one station.
  std::string station = selection.station;
  if (station.empty()) {
    if (stations.size() > 1) {
      return Out::Failed("The miniSEED files hold several stations (" + Join(stationNames) +
                         "): choose one of them as NET.STA.LOC");
    }
    station = stations.begin()->first;
  } else if (!stations.contains(station)) {
    return Out::Failed("Station " + station + " is not in the miniSEED files, which hold " +
                       Join(stationNames));
  }

  // The channels.
  const std::set<std::string>& codes = stations[station];
  // Without a selection every channel of the station is taken in sorted code order; the order of
  // `chosen` becomes sources_'s order and the channel index `c` used from here on.
  std::vector<std::string> chosen = selection.channels;
  if (chosen.empty()) {
    chosen.assign(codes.begin(), codes.end());
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!codes.contains(chosen[i])) {
      return Out::Failed("Channel " + chosen[i] + " of station " + station +
                         " is not in the miniSEED files, which hold " +
                         Join(std::vector<std::string>(codes.begin(), codes.end())));
    }
    // Each channel is compared only with the ones before it, so the first repeat is reported.
    if (std::find(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(i), chosen[i]) !=
        chosen.begin() + static_cast<std::ptrdiff_t>(i)) {
      return Out::Failed("Channel " + chosen[i] + " is chosen twice");
    }
    recording->sources_.push_back(station + "." + chosen[i]);
  }

  // Every record is a segment; the chosen channels' records in time order.
  recording->channelRecords_.resize(chosen.size());
  for (std::size_t f = 0; f < indexes.size(); ++f) {
    // channelOf maps each of the file's source indices to a chosen channel's index, and to -1 for
    // a source that was not chosen.
    std::vector<std::int64_t> channelOf(indexes[f].sources.size(), -1);
    for (std::size_t s = 0; s < indexes[f].sources.size(); ++s) {
      const auto found =
          std::find(recording->sources_.begin(), recording->sources_.end(), indexes[f].sources[s]);
      if (found != recording->sources_.end()) {
        channelOf[s] = found - recording->sources_.begin();
      }
    }
    // Segments are numbered across all files in file order, one for each record, including records
    // of unchosen channels and empty records; fileFirstSegment_ keeps each file's first number.
    recording->fileFirstSegment_.push_back(recording->segments_.size());
    for (std::size_t r = 0; r < indexes[f].records.size(); ++r) {
      const IndexedRecord& record = indexes[f].records[r];
      const std::size_t segment = recording->segments_.size();
      recording->segments_.push_back(
          {static_cast<std::uint32_t>(f), static_cast<std::uint32_t>(r)});
      const std::int64_t channel = channelOf[record.source];
      if (channel >= 0 && record.sample_count > 0) {
        // The pointer refers to a record inside files_, so files_ must not be resized or reordered
        // after this point.
        recording->channelRecords_[static_cast<std::size_t>(channel)].push_back({segment, &record});
      }
    }
  }
  for (auto& records : recording->channelRecords_) {
    // stable_sort keeps file order among records of one channel that start at the same
    // microsecond.
    std::stable_sort(records.begin(), records.end(),
                     [](const ChannelRecord& a, const ChannelRecord& b) {
                       return a.record->start_us < b.record->start_us;
                     });
  }

  // One rate and one kind of value for every chosen record.
  std::set<std::string> encodings;
  std::string qualities;
  const ChannelRecord* rateSetter = nullptr;
  std::optional<bool> floating;
  std::optional<std::int64_t> firstStart;
  bool narrowed = false;
  for (std::size_t c = 0; c < chosen.size(); ++c) {
    const auto& records = recording->channelRecords_[c];
    // A chosen channel whose records all hold no samples has no entries here and fails the open.
    if (records.empty()) {
      return Out::Failed("Channel " + recording->sources_[c] +
                         " has no samples in the miniSEED files");
    }
    // The channel's first record sets the rate that all its other records must match.
    const ChannelRecord* channelRate = &records.front();
    for (const ChannelRecord& entry : records) {
      const IndexedRecord& record = *entry.record;
      const MiniseedIndex& file = indexes[recording->segments_[entry.segment].file];
      if (!mseed::IsDecodedEncoding(record.encoding)) {
        return Out::Failed(RecordPlace(file, record) + ": samples in " +
                           mseed::EncodingName(record.encoding) + ", which cannot be decoded");
      }
      if (!(record.sample_rate > 0.0) || !std::isfinite(record.sample_rate)) {
        return Out::Failed(RecordPlace(file, record) + ": no usable sample rate");
      }
      // The message names the other record's channel as channel 0 when that record is rateSetter,
      // because rateSetter is always the first record of the first channel.
      const auto rateChange = [&](const ChannelRecord& other, const char* what) {
        const MiniseedIndex& otherFile = indexes[recording->segments_[other.segment].file];
        return Out::Failed(StringPrintf(
            "%s: %s at %.10g samples per second in %s, %s at %.10g in %s", what,
            recording->sources_[c].c_str(), record.sample_rate, RecordPlace(file, record).c_str(),
            recording->sources_[&other == rateSetter ? 0 : c].c_str(), other.record->sample_rate,
            RecordPlace(otherFile, *other.record).c_str()));
      };
      if (!SameRate(record.sample_rate, channelRate->record->sample_rate)) {
        return rateChange(*channelRate, "The sample rate changes within a channel");
      }
      if (rateSetter != nullptr && !SameRate(record.sample_rate, rateSetter->record->sample_rate)) {
        return rateChange(*rateSetter, "The channels of one output set differ in rate");
      }
      // rateSetter is set on the first record of channel 0, and every later record of any channel
      // is compared with it.
      if (rateSetter == nullptr) {
        rateSetter = &entry;
      }
      const bool isFloat = mseed::IsFloatEncoding(record.encoding);
      if (floating && *floating != isFloat) {
        return Out::Failed(RecordPlace(file, record) + ": " + recording->sources_[c] + " holds " +
                           (isFloat ? "floats" : "integers") + " where the other records hold " +
                           (isFloat ? "integers" : "floats") + "; one output set holds one kind");
      }
      floating = isFloat;
      // One 64-bit float record anywhere is enough to add the narrowing warning once.
      narrowed =
          narrowed || record.encoding == static_cast<std::uint8_t>(mseed::Encoding::kFloat64);
      encodings.insert(mseed::EncodingName(record.encoding));
      // Each quality character is kept once, in the order it first appears.
      if (qualities.find(record.quality) == std::string::npos) {
        qualities.push_back(record.quality);
      }
      // The earliest start among all chosen records fixes the origin that gives shots their year.
      firstStart = std::min(firstStart.value_or(record.start_us), record.start_us);
    }
  }
  // Every chosen channel had at least one record by now and there is at least one chosen channel,
  // so rateSetter, floating and firstStart are all set.
  recording->rate_ = rateSetter->record->sample_rate;
  recording->values_ = *floating ? RecordedValues::kFloatBits : RecordedValues::kIntegers;
  recording->origin_ = ShotYearOriginAtUtc(*firstStart);
  recording->qualityQ_ = qualities.find('Q') != std::string::npos;
  if (narrowed) {
    recording->warnings_.push_back(
        "64-bit float samples are written as 32-bit floats (SEG-Y holds no wider float)");
  }
  for (const auto& records : recording->channelRecords_) {
    std::int64_t longest = 0;
    for (const ChannelRecord& entry : records) {
      // Each channel's longest record span in µs is rounded up; PlanShot searches back this far so
      // that it finds a record that began before a window but reaches into it.
      longest = std::max(longest,
                         static_cast<std::int64_t>(std::ceil(
                             entry.record->EndUs() - static_cast<double>(entry.record->start_us))));
    }
    recording->longestRecordUs_.push_back(longest);
  }
  const std::string text = DescribeMiniseed(
      recording->sources_, recording->rate_,
      Join(std::vector<std::string>(encodings.begin(), encodings.end())), qualities);
  recording->description_.assign(text.begin(), text.end());
  return recording;
}

const IndexedRecord& MiniseedRecording::RecordOf(std::size_t segment) const {
  const SegmentRef ref = segments_[segment];
  return files_[ref.file].records[ref.record];
}

const std::string& MiniseedRecording::SegmentName(std::size_t segment) const {
  return files_[segments_[segment].file].path;
}

double MiniseedRecording::SampleRate(std::size_t segment) const {
  return RecordOf(segment).sample_rate;
}

std::optional<std::int64_t> MiniseedRecording::StartMicros(std::size_t segment) const {
  return RecordOf(segment).start_us;
}

std::span<const std::uint8_t> MiniseedRecording::Description(std::size_t segment) const {
  (void)segment;
  // Every segment shares the same description.
  return description_;
}

std::optional<std::pair<std::size_t, std::int64_t>> MiniseedRecording::WindowGrid(
    double startUs, std::size_t samples) const {
  const double endUs = startUs + static_cast<double>(samples) * 1e6 / rate_;
  for (const auto& records : channelRecords_) {
    // The last record that starts at or before the window's start, and the one after it.
    const auto after = std::upper_bound(records.begin(), records.end(), startUs,
                                        [](double t, const ChannelRecord& r) {
                                          return t < static_cast<double>(r.record->start_us);
                                        });
    const ChannelRecord* grid = nullptr;
    // A record that covers the window's start is preferred; otherwise the first record that starts
    // inside the window is taken, and channels are tried in order until one of them gives a
    // record.
    if (after != records.begin() && std::prev(after)->record->EndUs() > startUs) {
      grid = &*std::prev(after);
    } else if (after != records.end() && static_cast<double>(after->record->start_us) < endUs) {
      grid = &*after;
    }
    if (grid != nullptr) {
      // The offset is counted in samples from the grid record's start. A record starting at 0 µs
      // with a window at 1,015,000 µs at 100 samples/s gives 101.5, which rounds to 102. A record
      // starting after the window's start gives a negative offset.
      const double offset =
          (startUs - static_cast<double>(grid->record->start_us)) * grid->record->sample_rate / 1e6;
      // The result is the segment and a sample index counted from that record's first sample.
      return std::make_pair(grid->segment, RoundHalfAway(offset));
    }
  }
  return std::nullopt;
}

void MiniseedRecording::PlanShot(const ShotRecord& shot, std::optional<double> clockOffset,
                                 std::optional<std::uint16_t> samplesPerTrace,
                                 std::vector<ShotStep>& steps) const {
  steps.clear();
  const auto add = [&steps](Kind kind, std::size_t file, std::size_t windowIndex = 0,
                            std::size_t count = 0, std::int64_t firstFrame = 0,
                            std::string message = {}) {
    steps.push_back({kind, file, windowIndex, count, firstFrame, std::move(message)});
  };
  // With no trace length given, the length is worked out from minTime_ and maxTime_, and the
  // output headers are written first, named by the first chosen channel's first record.
  if (!samplesPerTrace) {
    const Result<std::uint16_t> length = TraceLength(minTime_, maxTime_, static_cast<float>(rate_));
    if (!length.ok()) {
      add(Kind::kStop, 0, 0, 0, 0, length.message());
      return;
    }
    samplesPerTrace = length.value();
    add(Kind::kWriteOutputHeaders, channelRecords_.front().front().segment, 0, *samplesPerTrace);
  }
  const auto n = static_cast<std::int64_t>(*samplesPerTrace);
  // In microseconds from the table's exact second: a start half a sample between two
  // samples is exactly that, and takes the later one.
  const double startUs = ShotUtcMicros(shot, origin_.YearOf(shot.shotDay)) +
                         (clockOffset.value_or(0.0) + static_cast<double>(minTime_)) * 1e6;
  if (!std::isfinite(startUs) || n == 0) {
    return;  // a shot time that is no number: placed nowhere
  }
  const auto grid = WindowGrid(startUs, static_cast<std::size_t>(n));
  if (!grid) {
    return;  // no channel holds data in the window
  }
  const auto [gridSegment, gridFirst] = *grid;
  const IndexedRecord& gridRecord = RecordOf(gridSegment);
  const double periodUs = 1e6 / rate_;
  // t0 is the grid sample's own time, which lies within half a sample of startUs, so window
  // samples line up with the grid record's sample times.
  const double t0 =
      static_cast<double>(gridRecord.start_us) + static_cast<double>(gridFirst) * periodUs;
  const double tEnd = t0 + static_cast<double>(n) * periodUs;

  // Each channel's runs in the window, placed at the window samples nearest their times.
  std::vector<Stretch> covered;
  std::vector<std::vector<Stretch>> channelCovered(channelRecords_.size());  // in window order
  std::vector<std::string> notes;
  std::map<std::size_t, FileUse> uses;  // by file
  // The most zeros any channel's trace gets between its runs, and the most samples any
  // channel drops where its runs overlap: what one output file's trace shows.
  std::int64_t gapZeros = 0;
  std::int64_t overlapSamples = 0;
  // Whether a channel runs on from one file into another; otherwise the files are each
  // other's channels, side by side (an SDS archive's day files).
  bool intoNextFile = false;
  for (std::size_t c = 0; c < channelRecords_.size(); ++c) {
    const auto& records = channelRecords_[c];
    // Any record that can reach the first sample's half-period starts no more than the channel's
    // longest record span before it, so lower_bound may begin its search here.
    const double from = t0 - 0.5 * periodUs - static_cast<double>(longestRecordUs_[c]);
    auto it = std::lower_bound(records.begin(), records.end(), from,
                               [](const ChannelRecord& r, double t) {
                                 return static_cast<double>(r.record->start_us) < t;
                               });
    std::optional<IndexRun> run;
    std::int64_t channelEnd = 0;  // window samples before this are filled for the channel
    bool inWindow = false;        // a run of the channel has reached into the window
    std::int64_t channelGap = 0;
    std::int64_t channelOverlap = 0;
    std::set<std::size_t> channelFiles;
    const auto place = [&](const IndexRun& done) {
      // A run is placed at the window sample nearest its start: a run that starts 2.4 periods
      // after t0 begins at sample 2 and is clamped to [0, n].
      const std::int64_t at = RoundHalfAway((done.startUs - t0) / periodUs);
      const std::int64_t runBegin = std::clamp<std::int64_t>(at, 0, n);
      const std::int64_t runEnd = std::clamp<std::int64_t>(at + done.count, 0, n);
      if (runEnd <= runBegin) {
        return;  // wholly before or after the window
      }
      if (inWindow) {
        // Zeros before the run's first window sample are a gap's; its samples in the place
        // of earlier data an overlap's. Zeros before the channel's first run are leading.
        channelGap += std::max<std::int64_t>(0, runBegin - channelEnd);
        // For example, with the channel filled to 50 and a new run at 45 to 80, five samples
        // overlap; the kept part of the run then starts at 50, so earlier data wins.
        channelOverlap += std::max<std::int64_t>(0, std::min(channelEnd, runEnd) - runBegin);
      }
      inWindow = true;
      const std::int64_t begin = std::max(runBegin, channelEnd);
      if (runEnd > begin) {
        covered.push_back({begin, runEnd});
        channelCovered[c].push_back({begin, runEnd});
        channelEnd = runEnd;
      }
    };
    // Records that start at or after the last sample's half-period before tEnd cannot land in the
    // window.
    for (; it != records.end() && static_cast<double>(it->record->start_us) < tEnd - 0.5 * periodUs;
         ++it) {
      const IndexedRecord& r = *it->record;
      // Records that end before the first sample's half-period are skipped, but the records after
      // them are still checked.
      if (r.EndUs() <= t0 - 0.5 * periodUs) {
        continue;
      }
      const SegmentRef ref = segments_[it->segment];
      FileUse& use = uses[ref.file];
      use.firstByte = use.records == 0 ? r.offset : std::min(use.firstByte, r.offset);
      use.lastByte = std::max(use.lastByte, r.offset + r.length);
      ++use.records;
      use.channels.insert(sources_[c]);
      channelFiles.insert(ref.file);
      const auto start = static_cast<double>(r.start_us);
      if (run) {
        const double due = run->DueUs(rate_);
        // A record that starts within half a period of the time the run is due continues the run;
        // any larger step closes the run and logs a gap or an overlap.
        if (std::abs(start - due) <= 0.5 * periodUs) {
          run->count += r.sample_count;
          continue;
        }
        place(*run);
        // A positive step in seconds is a gap and a negative one an overlap; the note gives its
        // size and the earlier of the two times.
        const double step = (start - due) / 1e6;
        notes.push_back(StringPrintf(
            step > 0 ? "  Shot %d: gap of %.6f s in %s at %s, filled with zeros"
                     : "  Shot %d: overlap of %.6f s in %s at %s, the earlier samples kept",
            shot.shotNumber, std::abs(step), sources_[c].c_str(),
            FormatUtcSeconds(std::min(start, due) / 1e6).c_str()));
      }
      run = IndexRun{start, r.sample_count};
    }
    if (run) {
      place(*run);
    }
    gapZeros = std::max(gapZeros, channelGap);
    overlapSamples = std::max(overlapSamples, channelOverlap);
    intoNextFile = intoNextFile || channelFiles.size() > 1;
  }
  // The stretches of all channels are merged into their union, so frames cover samples that any
  // channel holds and kZeros cover only samples that no channel holds.
  std::sort(covered.begin(), covered.end(),
            [](const Stretch& a, const Stretch& b) { return a.begin < b.begin; });
  std::vector<Stretch> merged;
  for (const Stretch& s : covered) {
    if (!merged.empty() && s.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, s.end);
    } else {
      merged.push_back(s);
    }
  }
  if (merged.empty()) {
    return;
  }

  const std::size_t lastSegment = gridSegment;
  std::int64_t filled = 0;
  if (merged.front().begin > 0) {
    add(Kind::kLogStartsBefore, gridSegment);
  }
  for (const Stretch& s : merged) {
    if (s.begin > filled) {
      add(Kind::kZeros, gridSegment, static_cast<std::size_t>(filled),
          static_cast<std::size_t>(s.begin - filled));
    }
    // firstFrame is counted from the grid record's first sample (gridFirst + s.begin), which is
    // the firstSample that ReadSamples takes for this segment.
    add(Kind::kFrames, gridSegment, static_cast<std::size_t>(s.begin),
        static_cast<std::size_t>(s.end - s.begin), gridFirst + s.begin);
    filled = s.end;
  }
  if (filled < n) {
    add(Kind::kZeros, lastSegment, static_cast<std::size_t>(filled),
        static_cast<std::size_t>(n - filled));
    add(Kind::kLogExtendsBeyond, lastSegment);
    // Padded after the data unless a channel's records go on after the window (its end then
    // falls in a gap).
    const bool dataEnd =
        std::all_of(channelRecords_.begin(), channelRecords_.end(), [&](const auto& records) {
          // A channel whose last record starts inside the window counts as going on after it, and
          // then no padding step is added.
          return static_cast<double>(records.back().record->start_us) < tEnd - 0.5 * periodUs;
        });
    if (dataEnd) {
      add(Kind::kPaddedAfterData, lastSegment, 0, static_cast<std::size_t>(n - filled));
    }
  }
  // What each channel lacks, the window's zeros included, for the counts of missing data.
  for (std::size_t c = 0; c < channelCovered.size(); ++c) {
    std::int64_t from = 0;
    // The closing stretch {n, n} makes the loop report what the channel lacks after its last run.
    channelCovered[c].push_back({n, n});
    for (const Stretch& s : channelCovered[c]) {
      if (s.begin > from) {
        add(Kind::kChannelZeros, gridSegment, static_cast<std::size_t>(from),
            static_cast<std::size_t>(s.begin - from));
        // The channel index is set on the step just added, since `add` does not take one.
        steps.back().channel = c;
      }
      from = std::max(from, s.end);
    }
  }
  if (gapZeros > 0) {
    add(Kind::kGapFilled, gridSegment, 0, static_cast<std::size_t>(gapZeros));
  }
  if (overlapSamples > 0) {
    add(Kind::kOverlapSkipped, gridSegment, 0, static_cast<std::size_t>(overlapSamples));
  }
  add(Kind::kWriteTrace, gridSegment);
  add(Kind::kLogMatched, gridSegment);
  // The map keeps files in index order; each file other than the grid record's own file is logged
  // as also matched, and each used file gets a note of its records and byte range.
  for (const auto& [file, use] : uses) {
    // The segment of the file's first record names the file in the log.
    const std::size_t segment = fileFirstSegment_[file];
    if (file != segments_[gridSegment].file) {
      add(intoNextFile ? Kind::kLogAlsoMatched : Kind::kLogAlsoMatchedBeside, segment);
    }
    std::vector<std::string> channels(use.channels.begin(), use.channels.end());
    add(Kind::kLogNote, segment, 0, 0, 0,
        StringPrintf("  Shot %d takes %zu records of %s, bytes %lld to %lld of %s", shot.shotNumber,
                     use.records, Join(channels, " ").c_str(),
                     static_cast<long long>(use.firstByte), static_cast<long long>(use.lastByte),
                     files_[file].path.c_str()));
  }
  // Gap and overlap notes come after the per-file notes, in the order the channels met them.
  for (std::string& note : notes) {
    add(Kind::kLogNote, gridSegment, 0, 0, 0, std::move(note));
  }
}

std::span<const MiniseedIndex> MiniseedRecording::FilesAround(std::int64_t startUs,
                                                              std::int64_t endUs) const {
  // The files run in order of their first record; those that reach into [startUs, endUs)
  // lie between the first that ends after startUs and the last that begins before endUs.
  std::size_t first = files_.size();
  std::size_t last = 0;
  // The span runs from the lowest to the highest file that reaches into the window, and any files
  // between them that do not reach in are included too.
  for (std::size_t f = 0; f < files_.size(); ++f) {
    if (fileSpans_[f].endUs > static_cast<double>(startUs) &&
        fileSpans_[f].firstUs < static_cast<double>(endUs)) {
      first = std::min(first, f);
      last = f;
    }
  }
  if (first > last) {
    return {};
  }
  return std::span<const MiniseedIndex>(files_).subspan(first, last - first + 1);
}

std::vector<std::string> MiniseedRecording::TakeReadWarnings() {
  // Hands over the warnings gathered so far and leaves the list empty for the next reads.
  return std::exchange(readWarnings_, {});
}

Status MiniseedRecording::ReadSamples(std::size_t segment, std::int64_t firstSample,
                                      ChannelSpans channels) {
  // Every channel span is taken to have the first span's size.
  const std::size_t count = channels.empty() ? 0 : channels[0].size();
  const double periodUs = 1e6 / rate_;
  const double startUs =
      static_cast<double>(RecordOf(segment).start_us) + static_cast<double>(firstSample) * periodUs;
  // The window is widened by half a period on each side and rounded out to whole microseconds, so
  // samples near either edge are still read. At 100 samples/s (a 10,000 µs period), a start at
  // 1,000 µs gives a window from -4,000 µs to 1,000 + (count - 0.5) × 10,000 µs.
  const mseed::TimeWindow window{static_cast<std::int64_t>(std::floor(startUs - 0.5 * periodUs)),
                                 static_cast<std::int64_t>(std::ceil(
                                     startUs + (static_cast<double>(count) - 0.5) * periodUs))};
  placed_.assign(count, 0);
  for (std::size_t c = 0; c < channels.size(); ++c) {
    const std::span<std::int32_t> out = channels[c];
    std::fill(out.begin(), out.end(), 0);
    // placed_ marks which output samples a channel has already filled, and it starts empty again
    // for each channel.
    std::fill(placed_.begin(), placed_.end(), std::uint8_t{0});
    Result<mseed::ChannelWindow> read =
        mseed::ReadChannelWindow(FilesAround(window.start_us, window.end_us), sources_[c], window);
    if (!read.ok()) {
      return read.status();
    }
    for (const std::string& warning : read.value().warnings) {
      // readWarned_ holds every warning seen over the recording's life, so each distinct warning
      // is passed on only once.
      if (readWarned_.insert(warning).second) {
        readWarnings_.push_back(warning);
      }
    }
    // Segments come in time order: where they overlap, the earlier one's samples stay.
    for (const mseed::Segment& part : read.value().segments) {
      // Each segment is placed at the output sample nearest its first sample's time; samples that
      // fall outside [0, count) are dropped.
      const std::int64_t at = RoundHalfAway((part.SampleTimeUs(0) - startUs) / periodUs);
      for (std::size_t i = 0; i < part.size(); ++i) {
        const std::int64_t j = at + static_cast<std::int64_t>(i);
        if (j < 0 || j >= static_cast<std::int64_t>(count) ||
            placed_[static_cast<std::size_t>(j)]) {
          continue;
        }
        const auto k = static_cast<std::size_t>(j);
        placed_[k] = 1;
        // Float samples are stored as the bits of a 32-bit float inside the int32 output, so
        // 64-bit values are narrowed here.
        out[k] = part.floating ? std::bit_cast<std::int32_t>(static_cast<float>(part.floats[i]))
                               : part.integers[i];
      }
    }
  }
  return Status::Ok();
}

}  // namespace obscut
