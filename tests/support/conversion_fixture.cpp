/*
 * Builds a survey's files in a scratch folder and runs conversions over them. TestFrame and
 * TestSample make frames whose samples tell their frame and channel. EncodeTestRecording wraps
 * those frames with a header built from the start time, rate and sample width, then appends loose
 * bytes. TestSurvey writes these files and a shot table into its folder and keeps the recording
 * paths in `recordings`. Convert fingerprints every input, runs the real conversion with a
 * recording observer, collects the stop messages, summary, file error and processing log, and then
 * checks that the inputs are unchanged.
 */
#include "support/conversion_fixture.h"

#include <filesystem>
#include <sstream>

#include "platform/file_error.h"
#include "support/input_snapshot.h"
#include "support/recording_observer.h"

namespace obscut::testing {

SampleFrame TestFrame(std::uint16_t first, std::size_t k) {
  SampleFrame frame;
  for (std::size_t c = 0; c < frame.size(); ++c) {
    frame[c] = TestSample(first, k, c);
  }
  return frame;
}

std::uint16_t TestSample(std::uint16_t first, std::size_t k, std::size_t channel) {
  // The sum is formed in int and then cut to 16 bits, so it wraps: first 65535, k 0, channel 1
  // gives 0. Stepping by 4 per frame keeps frames apart over channels 0 to 3; first 1000, k 2,
  // channel 3 gives 1011.
  return static_cast<std::uint16_t>(first + 4 * k + channel);
}

std::vector<std::uint8_t> EncodeTestRecording(const TestRecording& recording) {
  RecorderHeaderFields fields;
  // The start time must lead the ASCII header, because the parser reads its fields at fixed places
  // from the start of this text.
  fields.asciiHeader = recording.startTime + " test recording";
  fields.sampleRate = recording.sampleRate;
  fields.bytesPerSample = recording.bytesPerSample;
  std::vector<SampleFrame> frames;
  for (std::size_t k = 0; k < recording.frames; ++k) {
    frames.push_back(TestFrame(recording.first, k));
  }
  std::vector<std::uint8_t> bytes = EncodeRecorderFile(fields, frames);
  // These bytes form an incomplete frame after the whole ones. 0xA0 + i wraps once it passes 0xFF,
  // so byte 96 is 0x00.
  for (std::size_t i = 0; i < recording.extraBytes; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
  }
  return bytes;
}

std::string ShotLineText(const TestShot& shot) {
  std::ostringstream line;
  // The seconds and the coordinates are strings, so a test controls their exact text in the table.
  line << shot.number << ' ' << shot.day << ' ' << shot.hour << ' ' << shot.minute << ' '
       << shot.second << ' ' << shot.y << ' ' << shot.x << ' ' << shot.range << ' '
       << shot.waterDepth << '\n';
  return line.str();
}

// Seven header lines precede the shot lines, and the last one names the columns in ShotLineText's
// order.
const char kTestShotTableHeader[] =
    "test line\n"
    "45.1234 -20.25\n"
    "1 2 3 4\n"
    "0.004\n"
    "5\n"
    "6\n"
    "shot day hour min sec y x range depth\n";

std::string TestSurvey::AddRecording(const std::string& name, const TestRecording& recording) {
  return AddFile(name, EncodeTestRecording(recording));
}

std::string TestSurvey::AddFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir_.File(name);
  WriteBytes(path, bytes);
  // Paths are kept in the order they are added, and Request hands them to the run in that order.
  recordings.push_back(path);
  return path;
}

void TestSurvey::SetShots(const std::vector<TestShot>& shots, const std::string& header) {
  // The header comes first, then one line per shot; the whole text replaces any earlier table.
  std::string text = header;
  for (const TestShot& shot : shots) {
    text += ShotLineText(shot);
  }
  SetShotTableText(text);
}

void TestSurvey::SetShotTableText(const std::string& text) {
  WriteText(dir_.File("shots.txt"), text);
}

RunSettings TestSurvey::Settings(float minTime, float maxTime, int outputChannel) const {
  RunSettings settings;
  settings.shotTablePath = dir_.File("shots.txt");
  settings.outputPath = dir_.File("line.sgy");
  settings.minTime = minTime;
  settings.maxTime = maxTime;
  settings.outputChannel = outputChannel;
  return settings;
}

RunRequest TestSurvey::Request(const RunSettings& settings) const {
  RunRequest request;
  request.recorderFiles = recordings;
  request.settings = settings;
  request.placement = placement;
  return request;
}

ConversionResult TestSurvey::Convert(float minTime, float maxTime, int outputChannel) {
  return Convert(Settings(minTime, maxTime, outputChannel));
}

ConversionResult TestSurvey::Convert(const RunSettings& settings) {
  ConversionResult result;
  std::vector<std::string> inputs = recordings;
  // The shot table is fingerprinted as well, so a run that writes to it also fails the check.
  inputs.push_back(settings.shotTablePath);
  const InputSnapshot before(inputs);
  RecordingObserver observer;
  result.outcome = RunConversion(Request(settings), observer);
  for (const Status& stop : observer.stops) {
    result.messages.push_back(stop.message());
    // A detail is kept only when it is non-empty, so `details` can be shorter than `messages`.
    if (!stop.detail().empty()) {
      result.details.push_back(stop.detail());
    }
  }
  if (observer.summary) {
    result.messages.push_back(observer.summary->text);
  }
  if (observer.fileError) {
    result.fileError = observer.fileError->what();
  }
  // Whatever the run did, it must not have written into what it read.
  before.ExpectUnchanged();
  const std::string log = dir_.File(".tempOutAsciiInfo.txt");
  // The log is read only if the run created it; otherwise `log` stays empty.
  if (std::filesystem::exists(log)) {
    result.log = ReadText(log);
  }
  return result;
}

std::string TestSurvey::OutputPath(int channel) const {
  // Per-channel outputs are named linechN.sgy, not the line.sgy that Settings gives as the output
  // path.
  return dir_.File("linech" + std::to_string(channel) + ".sgy");
}

std::vector<std::uint8_t> TestSurvey::Output(int channel) const {
  return ReadBytes(OutputPath(channel));
}

}  // namespace obscut::testing
