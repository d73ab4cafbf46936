// obscut-to-mseed: writes a recorder's files as miniSEED day files, the way instrument pools
// hand recordings out, so that a survey can be tried in both forms. Each channel's samples
// become its counts minus 32768 (mid-scale), packed by libmseed, one file per UTC day.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_parser.h"
#include "platform/file_error.h"
#include "recorder_mseed/mseed_day_writer.h"
#include "recording/raw/raw_recording.h"
#include "recording/raw/recorder_catalog.h"
#include "recording/window_length.h"

namespace {

using namespace obscut;
constexpr char kProgram[] = "obscut-to-mseed";
// The recorder's mid-scale count: miniSEED holds signed counts around zero.
constexpr std::int32_t kMidScale = 32768;

// Filled by Parse's callbacks. The writers read only `layout` and `channels`; the four default
// channel codes stand for recorder channels 1 to 4 unless --channels replaces them.
struct ToMseedOptions {
  std::string out;
  SeedStation station;
  std::vector<std::string> channels{"HDH", "HH1", "HH2", "HHZ"};
  MseedDayLayout layout;
  std::vector<std::string> files;
};

cli::HelpTexts HelpTexts() {
  cli::HelpTexts texts;
  texts.usage = std::string(kProgram) + " --out DIR --seed-id NET.STA.LOC [OPTION]... -- FILE...";
  texts.about =
      "Write the recorder files FILE... as miniSEED day files (one per channel and UTC\n"
      "day, NET.STA.LOC.CHA.D.YEAR.DOY) into DIR, or into an SDS archive rooted at DIR\n"
      "(YEAR/NET/STA/CHA.D/). Every sample is the recorder's count minus 32768; each\n"
      "file's samples start a record at the file's own start time.\n";
  texts.endOfOptions = "the recorder files, in any order (they are put in time order)";
  texts.closing =
      "Exit status: 0 when every day file was written, 1 when a file could not be\n"
      "read or written, 2 for a wrong command line.\n";
  return texts;
}

// Splits at every comma and keeps empty parts: "HH1,,HHZ" gives three parts, the middle one empty,
// and "" gives one empty part, so the caller's code check sees them all.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // The loop has no condition; it ends only at the return after the last part.
  for (std::size_t comma = text.find(',');; comma = text.find(',', from)) {
    parts.push_back(
        text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) {
      return parts;
    }
    from = comma + 1;
  }
}

// Each option's callback returns a message to refuse its text, or nullopt to accept it. The app
// callback runs after the options and collects the files after "--". The result goes to
// cli::Answer in main.
cli::Parsed Parse(std::span<const std::string_view> arguments, cli::CommandParser& parser,
                  ToMseedOptions& options) {
  CLI::App& app = parser.app();
  parser
      .AddValue(
          app, "--out", "DIR",
          [&](const std::string& text) -> std::optional<std::string> {
            options.out = text;
            // Both fields take the folder; the day writers see only layout.folder.
            options.layout.folder = text;
            return text.empty() ? std::optional<std::string>("--out: the folder is empty")
                                : std::nullopt;
          },
          "folder of the day files, or the SDS archive's root (required)")
      ->required();
  parser
      .AddValue(
          app, "--seed-id", "NET.STA.LOC",
          [&](const std::string& text) -> std::optional<std::string> {
            const auto station = ParseSeedStation(text);
            if (!station) {
              return "--seed-id " + text +
                     ": not NET.STA.LOC (network 1-2, station 1-5, location 0-2 "
                     "letters or digits)";
            }
            options.layout.station = *station;
            return std::nullopt;
          },
          "the station's SEED names (required)")
      ->required();
  parser.AddValue(
      app, "--channels", "C1,C2,...",
      [&](const std::string& text) -> std::optional<std::string> {
        // The list is stored before it is checked; a refused list ends the run at the command line
        // anyway.
        options.channels = SplitCommas(text);
        for (const std::string& code : options.channels) {
          if (!IsSeedChannelCode(code)) {
            return "--channels " + text + ": \"" + code +
                   "\" is not a channel code of three letters or digits";
          }
        }
        // Convert pairs writer i with channel i's sample buffer, so there must be exactly one code
        // per recorder channel.
        if (options.channels.size() != RawRecording::Channels()) {
          return "--channels " + text + ": the recorder has " +
                 std::to_string(RawRecording::Channels()) + " channels, one code each";
        }
        return std::nullopt;
      },
      "the codes of the recorder's channels 1 to 4", "HDH,HH1,HH2,HHZ");
  parser.AddValue(
      app, "--record-length", "BYTES",
      [&](const std::string& text) -> std::optional<std::string> {
        // Compares the text with each power's decimal form (256, 512, ... 8192), so "0256" or
        // "4096.0" is refused.
        for (int length = 256; length <= 8192; length *= 2) {
          if (text == std::to_string(length)) {
            options.layout.recordLength = length;
            return std::nullopt;
          }
        }
        return "--record-length " + text + ": not a power of two from 256 to 8192";
      },
      "bytes of every record", "4096");
  parser.AddValue(
      app, "--encoding", "NAME",
      [&](const std::string& text) -> std::optional<std::string> {
        if (text == "steim2") {
          options.layout.encoding = MseedEncoding::kSteim2;
        } else if (text == "steim1") {
          options.layout.encoding = MseedEncoding::kSteim1;
        } else if (text == "int32") {
          options.layout.encoding = MseedEncoding::kInt32;
        } else {
          return "--encoding " + text + ": neither steim2, steim1 nor int32";
        }
        return std::nullopt;
      },
      "steim2, steim1 or int32 (32-bit integers)", "steim2");
  parser.AddValue(
      app, "--layout", "NAME",
      [&](const std::string& text) -> std::optional<std::string> {
        if (text != "plain" && text != "sds") {
          return "--layout " + text + ": neither plain nor sds";
        }
        options.layout.sds = text == "sds";
        return std::nullopt;
      },
      "plain: every day file in DIR; sds: an SDS archive's tree", "plain");
  parser.AddArguments(app);
  app.callback([&] {
    options.files = parser.Arguments(app);
    if (options.files.empty()) {
      throw cli::Refusal("no recorder file given");
    }
  });
  return parser.Parse(arguments);
}

// The files' catalogue in time order; a file without a start date stops the writing.
RecorderCatalog Catalogue(const std::vector<std::string>& files) {
  // Every file's header is read and checked before sorting. One file that is too short, or that
  // has no start date or a sample rate that is not positive, stops the conversion before any day
  // file is opened.
  RecorderCatalog catalog;
  for (const std::string& path : files) {
    std::optional<RecorderFile> file = RecorderFile::ReadRecorderHeader(path);
    if (!file) {
      throw std::runtime_error(path + ": not a recorder file (shorter than its header)");
    }
    catalog.push_back(CatalogueRecorder(*file));
    // The negated test also refuses a NaN rate, not just zero and negative ones.
    if (!StartUtcMicros(catalog.back().start) || !(catalog.back().sampleRate > 0.0f)) {
      throw std::runtime_error(path + ": its header gives no start date or no sample rate");
    }
  }
  // Every start was checked above to have a value, so each dereference finds one. The stable sort
  // keeps the command-line order for files with equal starts.
  std::stable_sort(catalog.begin(), catalog.end(), [](const auto& a, const auto& b) {
    return *StartUtcMicros(a.start) < *StartUtcMicros(b.start);
  });
  return catalog;
}

// Each catalogue entry becomes one run on every writer. Its frames are read window by window,
// shifted to signed counts and appended channel by channel. Finish then commits the remaining day
// files, and their paths are printed.
void Convert(const ToMseedOptions& options) {
  const RecorderCatalog catalog = Catalogue(options.files);
  RawRecording recording(catalog, 0.0f, 1.0f);
  std::vector<std::unique_ptr<MseedDayWriter>> writers;
  writers.reserve(options.channels.size());
  for (const std::string& channel : options.channels) {
    writers.push_back(std::make_unique<MseedDayWriter>(options.layout, channel));
  }
  const std::size_t channels = recording.ChannelCount();
  // One buffer per channel, reused for every window; Append copies the samples into the writer's
  // own pending buffer.
  std::vector<std::vector<std::int32_t>> buffers(channels,
                                                 std::vector<std::int32_t>(kMaxWindowSamples));
  for (std::size_t segment = 0; segment < catalog.size(); ++segment) {
    const std::int64_t samples = FrameCount(catalog[segment]);
    for (const auto& writer : writers) {
      // Starting a run per recorder file flushes the previous file's samples, so each file's
      // samples begin a new record at its own start time.
      writer->StartRun(*recording.StartMicros(segment), recording.SampleRate(segment));
    }
    // Windows of at most kMaxWindowSamples: a file of 2.5 windows' samples is read in three steps,
    // the last one half full.
    for (std::int64_t first = 0; first < samples;) {
      const auto count = static_cast<std::size_t>(
          std::min<std::int64_t>(samples - first, static_cast<std::int64_t>(kMaxWindowSamples)));
      std::vector<std::span<std::int32_t>> spans;
      for (auto& buffer : buffers) {
        // Each span covers only the first `count` values of its buffer.
        spans.emplace_back(buffer.data(), count);
      }
      if (Status read = recording.ReadSamples(segment, first, spans); !read.ok()) {
        throw std::runtime_error(read.message());
      }
      for (std::size_t channel = 0; channel < channels; ++channel) {
        for (std::int32_t& value : spans[channel]) {
          // Count 32768 becomes 0, 0 becomes -32768 and 65535 becomes 32767.
          value -= kMidScale;
        }
        writers[channel]->Append(spans[channel]);
      }
      first += static_cast<std::int64_t>(count);
    }
  }
  std::size_t days = 0;
  for (const auto& writer : writers) {
    writer->Finish();
    for (const std::string& path : writer->written()) {
      std::printf("%s\n", path.c_str());
    }
    // Counts a file per channel and day: four channels over three days give 12.
    days += writer->written().size();
  }
  std::printf("%zu day files from %zu recorder files\n", days, catalog.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  ToMseedOptions options;
  cli::CommandParser parser(kProgram, HelpTexts());
  const cli::Parsed parsed = Parse(arguments, parser, options);
  // When cli::Answer gives an exit status, main returns it before any file is read.
  if (const auto answered = cli::Answer(
          parsed, kProgram, [&parser] { return parser.Help(); }, stdout, stderr)) {
    return *answered;
  }
  try {
    Convert(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
    return cli::kExitFailed;
  }
  return cli::kExitDone;
}
