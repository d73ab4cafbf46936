/*
 * Collects a run's findings as the run unfolds and turns them into counts, warnings and notes.
 * InputsOpened, ChannelsNamed and RecordingWarned record what the inputs showed. Each ShotLineRead
 * closes the previous shot through EndShot and starts counting a new one in current_, which
 * StepTaken feeds. AddShot folds a finished shot into the totals, the shot-number lists and the
 * per-channel tallies. Warnings, Notes and Findings only read this state, so they can be called at
 * any point and show what has been gathered so far.
 */
#include "run/findings_tally.h"

#include <cmath>
#include <filesystem>

#include "base/string_printf.h"
#include "run/preflight_report.h"
#include "segy/format/segy_dialect.h"
#include "segy/output/segy_headers.h"

namespace obscut {
namespace {

// The largest value of an unsigned 16-bit header field.
constexpr std::int64_t kUnsignedFieldLimit = 65535;

// Unlike Listed, joins every item with no limit; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    text += (text.empty() ? "" : ", ") + item;
  }
  return text;
}

// The first items of `items`, separated by commas, and how many more there are.
std::string Listed(const std::vector<std::string>& items) {
  constexpr std::size_t kShown = 20;
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) {
    text += (i == 0 ? "" : ", ") + items[i];
  }
  // With 25 items, 20 are shown followed by " and 5 more".
  if (items.size() > kShown) {
    text += StringPrintf(" and %zu more", items.size() - kShown);
  }
  return text;
}

// "3 shots taken by no file (1, 7, 9)", or nothing when no shot qualifies.
void AddShotNote(const std::vector<std::int16_t>& numbers, const char* what,
                 std::vector<std::string>& notes) {
  if (!numbers.empty()) {
    notes.push_back(StringPrintf("%zu %s %s (%s)", numbers.size(),
                                 numbers.size() == 1 ? "shot" : "shots", what,
                                 ShotRuns(numbers).c_str()));
  }
}

}  // namespace

std::string MissingDataNote(const std::string& channel, const std::vector<std::int16_t>& shots,
                            const MissingSamples& missing) {
  return StringPrintf(
      "%s: %lld samples without data, written as zeros (%lld leading, %lld inside, %lld "
      "trailing), in %zu %s (%s)",
      channel.c_str(), static_cast<long long>(missing.Total()),
      static_cast<long long>(missing.leading), static_cast<long long>(missing.inside),
      static_cast<long long>(missing.trailing), shots.size(),
      shots.size() == 1 ? "window" : "windows", ShotRuns(shots).c_str());
}

std::vector<std::string> UnrecognisedDateFiles(const RecorderCatalog& catalog) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    const CataloguedRecorder& file = catalog[i];
    // A negative fileDay marks a start date that was not recognised; files are numbered from 1 in
    // catalogue order.
    if (file.start.fileDay < 0) {
      files.push_back(StringPrintf("%zu (%s)", i + 1,
                                   std::filesystem::path(file.path).filename().string().c_str()));
    }
  }
  return files;
}

std::vector<std::string> SampleRateChanges(const RecorderCatalog& catalog) {
  std::vector<std::string> changes;
  const CataloguedRecorder* previous = nullptr;
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    const CataloguedRecorder& file = catalog[i];
    // Files whose date is not recognised are skipped and never become previous, so a change is
    // measured against the last recognised file: rates 50, then an unrecognised file, then 100
    // give "50 to 100 samples/s at file 3".
    if (file.start.fileDay < 0) {
      continue;
    }
    if (previous && previous->sampleRate != file.sampleRate) {
      changes.push_back(StringPrintf("%g to %g samples/s at file %zu",
                                     static_cast<double>(previous->sampleRate),
                                     static_cast<double>(file.sampleRate), i + 1));
    }
    previous = &file;
  }
  return changes;
}

void FindingsTally::InputsOpened(const RecorderCatalog& catalog,
                                 const std::optional<ShotClock>& clock, const ShotClockScan& scan) {
  // The file notes, the uncovered shots and the clock fields are rebuilt from scratch, so a second
  // call replaces what the first one gathered instead of adding to it.
  fileNotes_.clear();
  if (const auto files = UnrecognisedDateFiles(catalog); !files.empty()) {
    fileNotes_.push_back("files whose date is not recognised: " + Joined(files));
  }
  if (const auto changes = SampleRateChanges(catalog); !changes.empty()) {
    fileNotes_.push_back("sample rate changes: " + Joined(changes));
  }
  uncovered_.clear();
  for (const ShotRecord& shot : scan.uncovered) {
    uncovered_.push_back(shot.shotNumber);
  }
  counts_.clockCorrected = clock.has_value();
  counts_.clockOffsetFirst.reset();
  counts_.clockOffsetLast.reset();
  counts_.clockDriftPpm.reset();
  if (clock) {
    if (scan.first) {
      counts_.clockOffsetFirst = scan.first->seconds;
    }
    if (scan.last) {
      counts_.clockOffsetLast = scan.last->seconds;
    }
    // A drift is reported only when the correction is not constant; otherwise clockDriftPpm stays
    // empty.
    if (!clock->correction().constant()) {
      counts_.clockDriftPpm = clock->correction().MeanDriftPpm();
    }
  }
}

void FindingsTally::ChannelsNamed(std::vector<std::string> names) {
  channelNames_ = std::move(names);
  // Every channel's tally is reset and sized to the names, so channel data from shots added before
  // this call is lost, and AddShot drops entries for channels beyond these names.
  channels_.assign(channelNames_.size(), {});
}

void FindingsTally::RecordingWarned(std::vector<std::string> warnings) {
  recordingWarnings_ = std::move(warnings);
}

void FindingsTally::ShotLineRead(const ShotTable& table) {
  // Closes the previous shot first, so its findings are counted before current_ restarts; the
  // returned copy is not needed here.
  static_cast<void>(EndShot());
  current_.Start(table.shot());
  shotUnderWay_ = true;
  // Shot lines the run takes as they stand though they are likely not what the user meant.
  if (table.valuesRead() < ShotTable::kShotLineValues) {
    shortLines_.push_back(StringPrintf("%lld", static_cast<long long>(table.lineNumber())));
  }
  const ShotRecord& shot = table.shot();
  // A difference means the number written on the line did not survive in the 16-bit shotNumber.
  if (table.shotNumberWhole() != shot.shotNumber) {
    wideNumbers_.push_back(StringPrintf("%d on line %lld (written as %d)", table.shotNumberWhole(),
                                        static_cast<long long>(table.lineNumber()),
                                        shot.shotNumber));
  }
}

void FindingsTally::StepTaken(const ShotStep& step) {
  current_.Count(step);
  // Read warnings are kept here in full as well as counted by current_; Warnings shows only the
  // first ten.
  if (step.kind == ShotStep::Kind::kReadWarning) {
    readWarnings_.push_back(step.message);
  }
}

void FindingsTally::TraceLengthFixed(std::uint16_t samplesPerTrace, float sampleRate) {
  // What the trace length and rate make of the 16-bit header fields that hold them.
  traceWarnings_.clear();
  const std::int64_t samples = samplesPerTrace;
  // In microseconds, as a double: a rate read from a file may make it too large for any
  // integer. The field keeps what SampleIntervalMicroseconds makes of it.
  const double interval = std::trunc(1000000.0 / static_cast<double>(sampleRate));
  if (samples > kMaxSigned16Field) {
    traceWarnings_.push_back(StringPrintf(
        "more than %lld samples per trace; readers that take the count as a signed 16-bit "
        "number cannot read the files",
        static_cast<long long>(kMaxSigned16Field)));
  }
  if (interval > static_cast<double>(kUnsignedFieldLimit)) {
    traceWarnings_.push_back(StringPrintf(
        "the sample interval does not fit its 16-bit header field; %lld us would be written",
        static_cast<long long>(SampleIntervalMicroseconds(sampleRate))));
  }
}

std::optional<ShotFindings> FindingsTally::EndShot() {
  if (!shotUnderWay_) {
    return std::nullopt;
  }
  // The flag is cleared before counting, so a second EndShot returns nothing and the shot is never
  // counted twice.
  shotUnderWay_ = false;
  AddShot(current_.findings());
  return current_.findings();
}

void FindingsTally::AddShot(const ShotFindings& shot) {
  ++counts_.shots;
  // Every shot counts in shots, but only one that produced a trace counts in traces, which is what
  // NoDataWarning compares against.
  counts_.traces += shot.trace ? 1 : 0;
  counts_.shotsOverGap += shot.overGap() ? 1 : 0;
  if (!shot.trace) {
    noTrace_.push_back(shot.shot.shotNumber);
  }
  if (shot.leadingZeros) {
    leading_.push_back(shot.shot.shotNumber);
  }
  if (shot.padded) {
    padded_.push_back(shot.shot.shotNumber);
  }
  // Shots without a trace stop here, so their missing samples never reach the channel tallies.
  if (!shot.trace) {
    return;
  }
  for (const ShotFindings::ChannelMissing& entry : shot.channelMissing) {
    // A channel adds nothing when it has no missing samples in this shot or its index is past the
    // named channels.
    if (entry.channel >= channels_.size() || entry.missing.Total() == 0) {
      continue;
    }
    ChannelTally& channel = channels_[entry.channel];
    channel.missing += entry.missing;
    channel.shots.push_back(shot.shot.shotNumber);
    if (shot.NoDataIn(entry.channel)) {
      channel.empty.push_back(shot.shot.shotNumber);
    }
  }
}

std::string FindingsTally::NoDataWarning(std::size_t channel) const {
  const std::size_t empty = channels_[channel].empty.size();
  // Warns only when a channel is empty in more than half of the traced windows: 3 empty of 5 gives
  // 6 > 5 and warns, while 2 of 4 gives 4 <= 4 and does not.
  if (empty == 0 || 2 * static_cast<std::int64_t>(empty) <= counts_.traces) {
    return {};
  }
  return StringPrintf(
      "%s has no data in %zu of %lld windows (%s %s): its traces there are all "
      "zeros",
      channelNames_[channel].c_str(), empty, static_cast<long long>(counts_.traces),
      empty == 1 ? "shot" : "shots", ShotRuns(channels_[channel].empty).c_str());
}

std::vector<std::string> FindingsTally::Warnings() const {
  std::vector<std::string> warnings;
  if (!shortLines_.empty()) {
    warnings.push_back(
        "shot lines with fewer than nine values, which keep the previous line's values "
        "for the rest: line " +
        Listed(shortLines_));
  }
  if (!wideNumbers_.empty()) {
    warnings.push_back(
        "shot numbers beyond the 16 bits (-32768 to 32767) of the native header and the "
        "log, which keep their low 16 bits (standard files keep them whole): " +
        Listed(wideNumbers_));
  }
  warnings.insert(warnings.end(), traceWarnings_.begin(), traceWarnings_.end());
  // Each record's own fault in full, the first few; the log has them all.
  constexpr std::size_t kReadWarningsShown = 10;
  for (std::size_t i = 0; i < readWarnings_.size() && i < kReadWarningsShown; ++i) {
    warnings.push_back(readWarnings_[i]);
  }
  // With 14 read warnings, the first 10 are listed and one line says 4 more.
  if (readWarnings_.size() > kReadWarningsShown) {
    warnings.push_back(
        StringPrintf("%zu more records whose samples disagree with their "
                     "headers (the log names them)",
                     readWarnings_.size() - kReadWarningsShown));
  }
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    if (std::string warning = NoDataWarning(c); !warning.empty()) {
      warnings.push_back(std::move(warning));
    }
  }
  return warnings;
}

std::vector<std::string> FindingsTally::Notes(const std::vector<std::string>& warnings) const {
  // The warnings passed in come first, then the recording's warnings, the file notes, one
  // missing-data note per channel that lacked samples, and the shot lists.
  std::vector<std::string> notes = warnings;
  notes.insert(notes.end(), recordingWarnings_.begin(), recordingWarnings_.end());
  notes.insert(notes.end(), fileNotes_.begin(), fileNotes_.end());
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    const ChannelTally& channel = channels_[c];
    if (!channel.shots.empty()) {
      notes.push_back(MissingDataNote(channelNames_[c], channel.shots, channel.missing));
    }
  }
  AddShotNote(noTrace_, "taken by no file", notes);
  AddShotNote(uncovered_, "outside the clock synchronisations", notes);
  AddShotNote(leading_, "with windows starting before their file's first sample", notes);
  AddShotNote(padded_, "with windows padded with zeros after the last file", notes);
  return notes;
}

RunFindings FindingsTally::Findings() const {
  // counts_ holds the totals without notes; the per-channel summaries and notes are added to this
  // copy, so the tally itself is left unchanged.
  RunFindings findings = counts_;
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    const ChannelTally& channel = channels_[c];
    if (!channel.shots.empty()) {
      findings.missingData.push_back(
          {channelNames_[c], static_cast<std::int64_t>(channel.shots.size()),
           static_cast<std::int64_t>(channel.empty.size()), channel.missing, NoDataWarning(c)});
    }
  }
  // Notes are built from a fresh Warnings(), so they match the current state whenever Findings is
  // called.
  findings.notes = Notes(Warnings());
  return findings;
}

}  // namespace obscut
