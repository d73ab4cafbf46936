/*
 * Converts an obscut native SEG-Y file into a standard one. StandardiseSegyFile first picks the
 * channel, then refuses an output that is the input itself and any input not in the native
 * dialect. Convert then writes the text header, the binary header and every trace into an
 * OutputFile opened at OUT plus ".part". Only after Convert succeeds and the file is closed is the
 * part file committed in OUT's place. On any earlier return or exception, TemporaryOutput's
 * destructor removes the part file.
 */
#include "segy_tool/standardise.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "platform/system.h"
#include "recording/raw/start_time.h"
#include "segy/format/channel_file_name.h"
#include "segy/format/segy_encoder.h"
#include "segy/format/segy_file_reader.h"
#include "segy/output/output_file.h"
#include "segy/output/standard_text_header.h"

namespace obscut {
namespace {

namespace layout = segy_layout;

inline constexpr char kClockNotRecorded[] =
    "CLOCK: NOT KNOWN; CONVERTED FROM A NATIVE FILE, WHICH DOES NOT RECORD IT";
inline constexpr char kPlacementNotRecorded[] =
    "WINDOW PLACEMENT: NOT KNOWN; A NATIVE FILE DOES NOT RECORD IT";
inline constexpr char kGeometryFromNative[] =
    "POSITIONS, OFFSETS, DEPTHS FROM A NATIVE FILE'S METRES, NOT THE SHOT TABLE";

// Fixed notes state what a native file cannot supply. The start year and day are set only when the
// text header's start time parses and yields a ShotYearOrigin; otherwise they keep
// SegyOutputOptions' defaults.
SegyOutputOptions OptionsFor(const StandardiseRequest& request, const SegyFileReader& reader) {
  SegyOutputOptions options;
  options.dialect = SegyDialect::kStandard;
  options.minTime = request.minTime;
  options.clockNote = kClockNotRecorded;
  options.geometryNote = kGeometryFromNative;
  options.placementNote = kPlacementNotRecorded;
  // The native text header begins with the recorder's text, and so with its start time.
  if (const std::optional<ShotYearOrigin> years =
          ShotYearOriginOf(ParseStartTimeText(reader.textHeader()))) {
    options.startYear = years->year;
    options.startDay = years->startDay;
  }
  return options;
}

// Removes the temporary file unless it has been renamed.
class TemporaryOutput {
 public:
  explicit TemporaryOutput(std::string path) : path_(std::move(path)) {}
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;
  // The error_code overload keeps remove from throwing inside a destructor; a path that was never
  // created simply is not removed.
  ~TemporaryOutput() {
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  const std::string& path() const { return path_; }
  // Called only after the rename, so the destructor then leaves the renamed file alone.
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

// Adds to truncatedValues and never resets it, so the caller must start it at 0.
Status Convert(SegyFileReader& reader, int channel, const SegyOutputOptions& options,
               OutputFile& out, std::int64_t& truncatedValues) {
  const SegyEncoder encoder(options);
  // The standard trace is encoded into a buffer the size of a native trace.
  std::vector<std::uint8_t> native(reader.traceBytes());
  std::vector<std::uint8_t> standard(reader.traceBytes());
  std::vector<std::int32_t> counts(reader.samplesPerTrace());
  std::vector<std::uint8_t> recorded(reader.samplesPerTrace());

  // The unrounded interval is kept by the traces of a native file.
  float exactInterval = 0.0f;
  // The exact interval comes from trace 0's little-endian float field. With no traces, or a value
  // there not above 0, the binary header's whole-microsecond interval is used instead.
  if (reader.traceCount() > 0) {
    if (Status read = reader.ReadTrace(0, native); !read.ok()) {
      return read;
    }
    exactInterval = LoadLEFloat32(native, layout::trace::kSampleIntervalFloat.offset);
  }
  const double intervalUs = exactInterval > 0.0f
                                ? static_cast<double>(exactInterval)
                                : static_cast<double>(reader.Field(
                                      reader.binaryHeader(), layout::binary::kSampleInterval));
  // Checked before anything is written, so a file beyond the standard's limits fails while out is
  // still empty.
  if (Status fits = CheckStandardLimits(reader.samplesPerTrace(), intervalUs, options.minTime,
                                        LimitAdvice::kConversion);
      !fits.ok()) {
    return Status::Failed(reader.path() + ": " + fits.message());
  }
  // Only the first kCopiedTextSize bytes of the recorder's text go into the new text header.
  const std::span<const std::uint8_t> recorderText =
      reader.textHeader().first(layout::kCopiedTextSize);
  std::vector<std::uint8_t> text =
      FileTextHeader(options, recorderText, channel, reader.binaryHeader(), exactInterval);
  out.Write(text);
  out.Write(encoder.BinaryHeader(reader.binaryHeader()));

  TraceHeaderBytes header{};
  // Trace 0 is read again here. The zero-based index i is passed to TraceHeader as an unsigned
  // 32-bit value.
  for (std::int64_t i = 0; i < reader.traceCount(); ++i) {
    if (Status read = reader.ReadTrace(i, native); !read.ok()) {
      return read;
    }
    // The encoder and GeometryFromNative work on a fixed-size copy of the native trace header.
    std::copy_n(native.begin(), header.size(), header.begin());
    const NativeGeometry geometry = GeometryFromNative(header, reader.binaryHeader());
    truncatedValues += geometry.truncatedValues;
    encoder.TraceHeader(header, static_cast<std::uint32_t>(i), geometry.geometry, standard);
    const ByteSpan samples = ByteSpan(native).subspan(layout::kTraceHeaderSize);
    // A count of exactly 0 is marked as not recorded; any other value, such as 120, is marked as
    // recorded.
    for (std::size_t k = 0; k < counts.size(); ++k) {
      counts[k] = LoadLE16(samples, layout::kBytesPerSample * k);
      recorded[k] = counts[k] != 0 ? 1 : 0;
    }
    encoder.Samples(counts, recorded, std::span(standard).subspan(layout::kTraceHeaderSize));
    out.Write(standard);
  }
  return Status::Ok();
}

}  // namespace

// Only the file name is examined, not its directory. Channels above 4 are refused, as are names
// SplitChannelFileName cannot split.
std::optional<int> ChannelFromName(const std::string& path) {
  const auto parts = SplitChannelFileName(std::filesystem::path(path).filename().string());
  // A native file holds one of the recorder's four channels.
  constexpr int kNativeChannels = 4;
  if (!parts || parts->channel > kNativeChannels) {
    return std::nullopt;
  }
  return parts->channel;
}

Result<StandardiseOutcome> StandardiseSegyFile(const StandardiseRequest& request) {
  // An explicit --channel takes precedence over the name.
  const std::optional<int> channel =
      request.channel ? request.channel : ChannelFromName(request.input);
  if (!channel) {
    return Status::Failed("The recorder channel of " + request.input +
                          " is not in its name (\"...ch1.sgy\" to \"...ch4.sgy\"): give "
                          "--channel 1 to 4");
  }
  // Comparing file identities rather than names catches the same file reached by another path.
  // When the input cannot be identified, this check is skipped.
  const std::optional<FileIdentity> input = IdentifyFile(request.input);
  if (input && input == IdentifyFile(request.output)) {
    return Status::Failed(request.output + " is the input file itself: give another name");
  }
  Result<SegyFileReader> opened = SegyFileReader::Open(request.input);
  if (!opened.ok()) {
    return opened.status();
  }
  SegyFileReader& reader = opened.value();
  if (reader.dialect() != SegyDialect::kNative) {
    return Status::Failed(request.input + " is a standard file already");
  }

  // out is declared after temporary, so out is destroyed first and the file is closed before the
  // destructor of temporary removes it.
  TemporaryOutput temporary(request.output + ".part");
  OutputFile out = OutputFile::Create(temporary.path());
  StandardiseOutcome outcome;
  outcome.traces = reader.traceCount();
  if (Status converted =
          Convert(reader, *channel, OptionsFor(request, reader), out, outcome.truncatedValues);
      !converted.ok()) {
    // The partial file is closed as it stands and then removed by temporary on return.
    out.CloseAsItStands();
    return converted;
  }
  out.Close();
  // Keep follows CommitReplacement, so if the replacement throws, the part file is still removed.
  CommitReplacement(temporary.path(), request.output);
  temporary.Keep();
  return outcome;
}

}  // namespace obscut
