// Broken, hostile and unlucky inputs fed to the real obscut-batch: files from recorders that
// ran out of battery or were copied from damaged media, shot tables that are not text, folders
// that cannot be written, a disk that fills up, paths that look like printf formats. For each
// case one table row gives the exit status, the exact message, every file the run leaves
// behind with its size, and the run must leave its inputs byte for byte as they were.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "support/fifo_writer.h"
#include "support/input_snapshot.h"
#include "support/run_process.h"
#include "support/scratch_dir.h"
#include "survey_files/recorder_writer.h"

namespace obscut {
namespace {

namespace fs = std::filesystem;
using testing::FifoWriter;
using testing::InputSnapshot;
using testing::ProcessRequest;
using testing::ProcessResult;
using testing::ReadText;
using testing::RunProcess;
using testing::ScratchDir;
using testing::WriteBytes;
using testing::WriteText;

// Every case converts a window of 0 to 1 s at 100 samples per second: 100 samples, so every
// trace is 240 + 200 bytes.
constexpr std::uintmax_t kHeaders = 3600;                  // text and binary header
constexpr std::uintmax_t kTrace = 440;                     // trace header and samples
constexpr std::uintmax_t kNoHeadersFinished = 3214;        // only the trace count, at 3212
constexpr std::uintmax_t kText = 320;                      // the text header's written part
constexpr char kAscii[] = "05 Jan 96 12:00:00 bad input";  // starts on day 5, 12:00:00
constexpr char kLog[] = ".tempOutAsciiInfo.txt";

const std::string kHeaderLines =
    "bad input test line\n"
    "45.5 -20.25\n"
    "1 2 3 4\n"
    "0.004\n"
    "1\n"
    "2\n"
    "shot day hour min sec y x range depth\n";

// A shot line on day `day` at 12:00 and `second` seconds, as written in the table.
std::string Shot(int number, const std::string& second = "0.5", const std::string& day = "5",
                 const std::string& rest = "45.5 -20.25 4.35 1234.5") {
  return std::to_string(number) + " " + day + " 12 0 " + second + " " + rest + "\n";
}

// A recorder file of 3 s (300 frames) from 12:00:00 on day 5.
std::vector<std::uint8_t> Recording(float sampleRate = 100.0f, std::int16_t bytesPerSample = 2,
                                    const std::string& ascii = kAscii) {
  RecorderHeaderFields fields;
  fields.sampleRate = sampleRate;
  fields.bytesPerSample = bytesPerSample;
  fields.asciiHeader = ascii;
  std::vector<SampleFrame> frames;
  for (std::uint16_t k = 0; k < 300; ++k) {
    frames.push_back({k, static_cast<std::uint16_t>(k + 1000), 0x8000, 0xFFFF});
  }
  return EncodeRecorderFile(fields, frames);
}

std::vector<std::uint8_t> FirstBytes(std::vector<std::uint8_t> bytes, std::size_t count) {
  bytes.resize(count);
  return bytes;
}

// Texts in the table name the run's folder as "{dir}".
std::string InFolder(std::string text, const std::string& folder) {
  const std::string mark = "{dir}";
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), folder);
    at += folder.size();
  }
  return text;
}

// The log's dump block of recorder file `name` whose text header is `ascii` (no line feed).
std::string Dump(const std::string& name, const std::string& ascii = kAscii) {
  return "\r\n\r\nDump of the ascii header for file {dir}/" + name + ascii +
         std::string(320 - ascii.size(), '\0');
}

std::string Matched(int shot, const std::string& name = "OBS00001.001") {
  return "\r\nShot " + std::to_string(shot) + " is matched to {dir}/" + name;
}

std::string Summary(int traces) {
  return "A total of " + std::to_string(traces) +
         " traces processed. \nYou may need to filter or debias before properly display some "
         "data.\n";
}

// The four output files of output path {dir}/line, all of one size.
std::map<std::string, std::uintmax_t> FourOutputs(std::uintmax_t size) {
  return {
      {"linech1.sgy", size}, {"linech2.sgy", size}, {"linech3.sgy", size}, {"linech4.sgy", size}};
}

// The inputs and the command line of one case, built in a fresh folder.
class Fixture {
 public:
  explicit Fixture(const fs::path& folder) : dir_(folder.string()) {}

  const std::string& dir() const { return dir_; }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }

  // Moves the run into a new subfolder of the current one, before any file is written.
  void UseFolder(const std::string& name) {
    dir_ = File(name);
    fs::create_directory(dir_);
  }

  std::string AddRecorder(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(File(name), bytes);
    return AddRecorderPath(File(name));
  }
  // A recorder file argument that the case makes (or not) itself.
  std::string AddRecorderPath(const std::string& path) {
    recorders.push_back(path);
    inputs.push_back(path);
    return path;
  }
  // A clock synchronisation file for --clock-syncs; nothing written for a text of nullopt.
  void SetClockSyncs(const std::optional<std::string>& text,
                     const std::string& name = "syncs.txt") {
    if (text) {
      WriteText(File(name), *text);
      inputs.push_back(File(name));
    }
    clockSyncs = File(name);
  }
  void SetShotTable(const std::string& text, const std::string& name = "shots.txt") {
    WriteText(File(name), text);
    shotTable = File(name);
    inputs.push_back(shotTable);
  }
  // The common survey: one recorder file and a shot table of `shotLines`.
  void Standard(const std::string& shotLines = Shot(1)) {
    AddRecorder("OBS00001.001", Recording());
    SetShotTable(kHeaderLines + shotLines);
  }
  // Another name for the input `target`: a symbolic link, a hard link, or (for a folder) a
  // symbolic link to it. It is checked like an input, and never counts as left by the run.
  void SymbolicLink(const std::string& target, const std::string& name) {
    fs::create_symlink(File(target), File(name));
    if (!fs::is_directory(File(target))) {
      inputs.push_back(File(name));
    }
  }
  void HardLink(const std::string& target, const std::string& name) {
    fs::create_hard_link(File(target), File(name));
    inputs.push_back(File(name));
  }
  // Applied after the inputs were read for the comparison, undone before it.
  void SetPermissions(const std::string& path, fs::perms perms) { locked.push_back({path, perms}); }

  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments = {"--shot-table", shotTable,
                                          "--output",     output.empty() ? File("line") : output,
                                          "--max-time",   "1"};
    if (!clockSyncs.empty()) {
      arguments.insert(arguments.end(), {"--clock-syncs", clockSyncs});
    }
    arguments.insert(arguments.end(), recorders.begin(), recorders.end());
    return arguments;
  }

  std::vector<std::string> recorders;
  std::string shotTable;
  std::string clockSyncs;  // none unless set
  std::string output;      // {dir}/line unless set
  std::vector<std::string> inputs;
  std::vector<std::pair<std::string, fs::perms>> locked;

 private:
  std::string dir_;
};

struct BadInputCase {
  const char* name = "";
  std::function<void(Fixture&)> build = {};
  int exitCode = 0;
  std::string err = {};
  std::string out = {};
  // Every file the run leaves in its folder besides the inputs, but for the log.
  std::map<std::string, std::uintmax_t> outputs = {};
  // The log's exact bytes; nothing: there must be no log.
  std::optional<std::string> log = std::nullopt;
  // Only the first bytes of `log` were written (the disk filled while it was written).
  std::optional<std::size_t> logPrefix = std::nullopt;
  // RLIMIT_FSIZE for the run: no file may grow beyond it, as on a disk that fills up.
  std::optional<long long> fileSizeLimit = std::nullopt;
  // Run as an ordinary user, for whom permissions count (root reads and writes anything).
  bool unprivileged = false;
};

// The regular files in `folder` and its subfolders, named relative to it.
std::set<std::string> RegularFilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      names.insert(entry.path().lexically_relative(folder).string());
    }
  }
  return names;
}

void RunCase(const BadInputCase& c) {
  SCOPED_TRACE(c.name);
  ScratchDir scratch;
  Fixture fixture(fs::canonical(scratch.path()));
  c.build(fixture);
  const std::string& dir = fixture.dir();
  const bool dropsToNobody = c.unprivileged && geteuid() == 0;
  if (dropsToNobody) {
    // The run, as nobody, writes its log into the folder.
    fs::permissions(dir, fs::perms::all);
  }

  const InputSnapshot inputs(fixture.inputs);
  for (const auto& [path, perms] : fixture.locked) {
    fs::permissions(path, perms);
  }
  ProcessRequest request;
  request.program = OBSCUT_BATCH_PATH;
  request.arguments = fixture.Arguments();
  request.folder = dir;
  request.fileSizeLimit = c.fileSizeLimit;
  request.unprivileged = c.unprivileged;
  const ProcessResult result = RunProcess(request);
  for (const auto& [path, perms] : fixture.locked) {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  }

  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.err, InFolder(c.err, dir));
  EXPECT_EQ(result.out, c.out);
  inputs.ExpectUnchanged();

  std::set<std::string> inputNames;
  for (const std::string& path : fixture.inputs) {
    inputNames.insert(fs::path(path).lexically_relative(dir).string());
  }
  std::set<std::string> expectedNames;
  for (const auto& [name, size] : c.outputs) {
    expectedNames.insert(name);
    const std::string path = fixture.File(name);
    ASSERT_TRUE(fs::exists(path)) << name << " was not created";
    EXPECT_EQ(fs::file_size(path), size) << name;
  }
  if (c.log) {
    expectedNames.insert(kLog);
    std::string expected = InFolder(*c.log, dir);
    if (c.logPrefix) {
      expected.resize(*c.logPrefix);
    }
    EXPECT_EQ(ReadText(fixture.File(kLog)), expected);
  }
  std::set<std::string> left;
  for (const std::string& name : RegularFilesIn(dir)) {
    if (!inputNames.contains(name)) {
      left.insert(name);
    }
  }
  EXPECT_EQ(left, expectedNames) << "the files the run left in " << dir;
}

// The cases where a recorder file cannot be read as one.
TEST(BadInputTest, RecorderFilesThatCannotBeReadStopTheRunNamingTheFile) {
  auto withSecondFile = [](std::vector<std::uint8_t> bytes) {
    return [bytes](Fixture& f) {
      f.Standard();
      f.AddRecorder("OBS00002.001", bytes);
    };
  };
  const BadInputCase cases[] = {
      {.name = "a missing recorder file",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.AddRecorderPath(f.File("OBS00002.001"));
           },
       .exitCode = 1,
       .err = "{dir}/OBS00002.001 was not found.\n",
       .log = Dump("OBS00001.001")},
      {.name = "a folder given as a recorder file",
       .build =
           [](Fixture& f) {
             f.Standard();
             fs::create_directory(f.File("OBS00002.001"));
             f.AddRecorderPath(f.File("OBS00002.001"));
           },
       .exitCode = 1,
       .err = "{dir}/OBS00002.001 is a folder, not a file.\n"},
      {.name = "an unreadable recorder file",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.SetPermissions(f.AddRecorder("OBS00002.001", Recording()), fs::perms::none);
           },
       .exitCode = 1,
       .err = "Access to {dir}/OBS00002.001 was denied.\n",
       .log = Dump("OBS00001.001"),
       .unprivileged = true},
      {.name = "an empty recorder file",
       .build = withSecondFile({}),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001 header read wrong\n",
       .log = Dump("OBS00001.001")},
      {.name = "a recorder file of 1 byte",
       .build = withSecondFile({0x30}),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001 header read wrong\n",
       .log = Dump("OBS00001.001")},
      {.name = "a recorder file of 511 bytes",
       .build = withSecondFile(FirstBytes(Recording(), 511)),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001 header read wrong\n",
       .log = Dump("OBS00001.001")},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// Header values that would make every sample position meaningless stop the run at the first
// shot that reaches the file; the output files exist but hold nothing.
TEST(BadInputTest, UnusableSampleRatesAndSizesStopTheRunBeforeAnyHeaderIsWritten) {
  auto recording = [](float rate, std::int16_t size) {
    return [rate, size](Fixture& f) {
      f.AddRecorder("OBS00001.001", Recording(rate, size));
      f.SetShotTable(kHeaderLines + Shot(1));
    };
  };
  auto rateMessage = [](const std::string& rate) {
    return "File {dir}/OBS00001.001 has an unusable sample rate (" + rate + " samples/s)\n";
  };
  auto sizeMessage = [](const std::string& size) {
    return "File {dir}/OBS00001.001 has an unusable sample size (" + size + " bytes per sample)\n";
  };
  const BadInputCase cases[] = {
      {.name = "rate NaN",
       .build = recording(std::numeric_limits<float>::quiet_NaN(), 2),
       .exitCode = 1,
       .err = rateMessage("nan"),
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "rate infinite",
       .build = recording(std::numeric_limits<float>::infinity(), 2),
       .exitCode = 1,
       .err = rateMessage("inf"),
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "rate 0",
       .build = recording(0.0f, 2),
       .exitCode = 1,
       .err = rateMessage("0"),
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "rate negative",
       .build = recording(-100.0f, 2),
       .exitCode = 1,
       .err = rateMessage("-100"),
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "sample size 0",
       .build = recording(100.0f, 0),
       .exitCode = 1,
       .err = sizeMessage("0"),
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "sample size negative",
       .build = recording(100.0f, -2),
       .exitCode = 1,
       .err = sizeMessage("-2"),
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// Bytes that spell no date: the file is passed over with a log line, and the run reads the
// whole table; with no trace written it fails, naming the file and why.
TEST(BadInputTest, StartTimesOfGarbageArePassedOverWithALogLine) {
  std::string garbage;
  for (int i = 0; i < 18; ++i) {
    garbage += static_cast<char>(0x80 + 7 * i);  // no line feed, no digit, no month
  }
  const std::string notRecognised =
      "\r\n total days not recognizable in datafile.  0 for shot #    1";
  const BadInputCase cases[] = {
      {.name = "a start time of garbage bytes",
       .build =
           [garbage](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording(100.0f, 2, garbage + " station 3"));
             f.SetShotTable(kHeaderLines + Shot(1));
           },
       .exitCode = 1,
       .err = "No trace was written:\n  {dir}/OBS00001.001: no date recognised in its header "
              "(\"??????????????????\")\n",
       .out = Summary(0),
       .outputs = FourOutputs(kNoHeadersFinished),
       .log = Dump("OBS00001.001", garbage + " station 3") + notRecognised},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// Regression: a FIFO given as a recorder file hung the run for ever, /dev/zero read as a
// recorder file of NUL bytes, and files of other kinds (an XML file, a full SEED volume, a
// PNG) "converted" to no trace with exit status 0. Each is refused by name, among good files
// too, before the log or any output is created.
TEST(BadInputTest, FilesThatAreNoRecordingAreRefusedByNameBeforeAnythingIsWritten) {
  // A pipe or a device is given but never read back as an input: that would hang the test.
  const auto withSecond = [](std::function<void(Fixture&, const std::string&)> make,
                             bool regular = true) {
    return [make, regular](Fixture& f) {
      f.Standard();
      make(f, f.File("OBS00002.001"));
      if (regular) {
        f.AddRecorderPath(f.File("OBS00002.001"));
      } else {
        f.recorders.push_back(f.File("OBS00002.001"));
      }
    };
  };
  const auto bytes = [](std::string text, std::size_t size) {
    text.resize(size, ' ');
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    2,    0,    0, 0, 1, 0};
  png.resize(700, 0x5A);
  const std::string notRegular =
      " is not a regular file (a folder, a device or a pipe); it was not read.\n";
  const std::string neither =
      " is neither a recorder file nor miniSEED: its header holds no start date and no usable "
      "sample rate and size\n";
  const BadInputCase cases[] = {
      {.name = "a FIFO",
       .build = withSecond([](Fixture&, const std::string& p) { mkfifo(p.c_str(), 0600); }, false),
       .exitCode = 1,
       .err = "{dir}/OBS00002.001" + notRegular},
      {.name = "a link to /dev/zero",
       .build = withSecond(
           [](Fixture&, const std::string& p) { fs::create_symlink("/dev/zero", p); }, false),
       .exitCode = 1,
       .err = "{dir}/OBS00002.001" + notRegular},
      {.name = "an XML file",
       .build = withSecond([bytes](Fixture&, const std::string& p) {
         WriteBytes(p, bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FDSNStationXML "
                             "xmlns=\"http://www.fdsn.org/xml/station/1\" schemaVersion=\"1.1\">",
                             2000));
       }),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001" + neither},
      {.name = "a PNG picture",
       .build = withSecond([png](Fixture&, const std::string& p) { WriteBytes(p, png); }),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001" + neither},
      {.name = "a file of NUL bytes",
       .build = withSecond([](Fixture&, const std::string& p) {
         WriteBytes(p, std::vector<std::uint8_t>(2048, 0));
       }),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001" + neither},
      {.name = "a full SEED volume",
       .build = withSecond([bytes](Fixture&, const std::string& p) {
         WriteBytes(p, bytes("000001V 010009402.3121992,001,00:00:00.0000~1992,002,00:00:00."
                             "0000~2009,037,04:32:41.0000~BUD Network Volume~",
                             4096));
       }),
       .exitCode = 1,
       .err = "File {dir}/OBS00002.001 is a full SEED volume, not miniSEED: write its data "
              "records out as miniSEED first\n"},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// --check refuses them the same way, at once (a FIFO hung it too).
TEST(BadInputTest, TheCheckRefusesFilesThatAreNoRecordingAtOnce) {
  ScratchDir scratch;
  Fixture f(fs::canonical(scratch.path()));
  f.Standard();
  const std::string fifo = f.File("OBS00002.001");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ProcessRequest request;
  request.program = OBSCUT_BATCH_PATH;
  request.arguments = f.Arguments();
  request.arguments.push_back(fifo);
  request.arguments.push_back("--check");
  request.folder = f.dir();
  const ProcessResult result = RunProcess(request);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find(fifo + " is not a regular file (a folder, a device or a pipe)"),
            std::string::npos)
      << result.out;
}

// Regression: with clock synchronisations the shot table is read for the clock's offsets and
// again by the run; a shot table given as a pipe gives its bytes once, and the run waited for
// another writer for ever. Its bytes are read once and both read them: the same files.
TEST(BadInputTest, APipedShotTableWithClockSynchronisationsGivesTheTracesOfTheFile) {
  ScratchDir scratch;
  Fixture f(fs::canonical(scratch.path()));
  const std::string table = kHeaderLines + Shot(1) + Shot(2, "1.25");
  f.Standard(Shot(1) + Shot(2, "1.25"));
  f.SetClockSyncs("reference instrument\n1996-01-05T12:00:00Z 1996-01-05T12:00:00.02Z\n");
  const auto run = [&f] {
    ProcessRequest request;
    request.program = OBSCUT_BATCH_PATH;
    request.arguments = f.Arguments();
    request.folder = f.dir();
    const ProcessResult result = RunProcess(request);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  };
  run();
  f.shotTable = f.File("shots.fifo");
  f.output = f.File("piped");
  ASSERT_EQ(mkfifo(f.shotTable.c_str(), 0600), 0);
  {
    const FifoWriter writer(f.shotTable, table);
    run();
  }
  for (const char* channel : {"ch1", "ch2", "ch3", "ch4"}) {
    SCOPED_TRACE(channel);
    const std::string fromFile = ReadText(f.File(std::string("line") + channel + ".sgy"));
    EXPECT_EQ(fromFile.size(), kHeaders + 2 * kTrace);
    EXPECT_EQ(ReadText(f.File(std::string("piped") + channel + ".sgy")), fromFile);
  }
}

// A shot table that is not what it should be: binary, NUL bytes, lines far beyond the 399
// characters a read takes, missing or empty.
TEST(BadInputTest, ShotTablesThatAreNotTextStopTheRunWithTheShotTableMessages) {
  std::string binary;
  std::uint32_t state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245u + 12345u;
    binary += static_cast<char>(state >> 24);
  }
  const std::string longTitle = std::string(100000, 'x') + "\n";
  const BadInputCase cases[] = {
      {.name = "no shot table",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.shotTable = f.File("shots.txt");
           },
       .exitCode = 1,
       .err = "Error opening shot table\n  {dir}/shots.txt: No such file or directory\n",
       .log = Dump("OBS00001.001")},
      {.name = "an empty shot table",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable("");
           },
       .exitCode = 1,
       .err = "Error reading header lines of shot table\n",
       .log = Dump("OBS00001.001")},
      {.name = "a shot table of NUL bytes",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(std::string(2000, '\0'));  // five reads of 399 and one of 5
           },
       .exitCode = 1,
       .err = "Error reading header lines of shot table\n",
       .log = Dump("OBS00001.001")},
      {.name = "a shot table of binary garbage",
       .build =
           [binary](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(binary);
           },
       .exitCode = 1,
       .err = "Error in shot table\n",
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "a title line of 100 000 characters, read as many header and shot lines",
       .build =
           [longTitle](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(longTitle + kHeaderLines + Shot(1));
           },
       .exitCode = 1,
       .err = "Error in shot table\n",
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001")},
      {.name = "a shot line of 100 000 characters: the trace before the error stays",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             std::string line = Shot(1);
             line.insert(line.size() - 1, " " + std::string(100000, 'y'));
             f.SetShotTable(kHeaderLines + line + Shot(2, "1.0"));
           },
       .exitCode = 1,
       .err = "Error in shot table\n",
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "NUL bytes among the shot lines hold no shot",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(kHeaderLines + Shot(1) + std::string(500, '\0') + "\n" +
                            Shot(2, "1.0"));
           },
       .out = Summary(2),
       .outputs = FourOutputs(kHeaders + 2 * kTrace),
       .log = Dump("OBS00001.001") + Matched(1) + Matched(2)},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// What a run of the common recording whose shots from `first` to `last` found no data says.
std::string NoShotInside(const std::string& first, const std::string& last) {
  return "No trace was written:\n  {dir}/OBS00001.001: no shot inside its data "
         "(1996-01-05T12:00:00.000Z to 1996-01-05T12:00:03.000Z)\n  the shots run from " +
         first + " to " + last + "\n";
}

// A build of one recorder file and a shot table of `lines` after the header.
std::function<void(Fixture&)> OneRecordingWithShots(std::string lines,
                                                    std::string header = kHeaderLines) {
  return [lines, header](Fixture& f) {
    f.AddRecorder("OBS00001.001", Recording());
    f.SetShotTable(header + lines);
  };
}

// kHeaderLines with its line `number` (from 1) replaced by `text`.
std::string HeaderWithLine(int number, const std::string& text) {
  std::string header = kHeaderLines;
  std::size_t from = 0;
  for (int line = 1; line < number; ++line) {
    from = header.find('\n', from) + 1;
  }
  return header.replace(from, header.find('\n', from) - from, text);
}

// Shot days far outside what a survey has give no trace; a run left with none fails, saying why.
TEST(BadInputTest, ShotDaysOutsideAnySurveyGiveNoTrace) {
  const BadInputCase cases[] = {
      {.name = "day 32767: long after the recording",
       .build = OneRecordingWithShots(Shot(1, "0.5", "32767")),
       .exitCode = 1,
       .err =
           NoShotInside("2085-09-16T12:00:00.500Z (shot 1)", "2085-09-16T12:00:00.500Z (shot 1)"),
       .out = Summary(0),
       .outputs = FourOutputs(kHeaders),
       .log = Dump("OBS00001.001")},
      {.name = "a negative day: before every file's start day",
       .build = OneRecordingWithShots(Shot(1, "0.5", "-5")),
       .exitCode = 1,
       .err =
           NoShotInside("1995-12-26T12:00:00.500Z (shot 1)", "1995-12-26T12:00:00.500Z (shot 1)"),
       .out = Summary(0),
       .outputs = FourOutputs(kNoHeadersFinished),
       .log = Dump("OBS00001.001")},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// A shot value that is no finite number in single precision stops the run at its line, which
// the message names with the value: it was a trace-less shot (a second of nan once even gave
// a trace cut from the file's first frame) or a header field of 0. The traces before it stay.
TEST(BadInputTest, ShotValuesThatAreNoFiniteNumberStopTheRunAtTheirLine) {
  const auto stopped = [](const std::string& why) {
    return "Error in shot table, line 9: its " + why + ", not a finite number\n";
  };
  const BadInputCase cases[] = {
      {.name = "a second of nan",
       .build = OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "nan")),
       .exitCode = 1,
       .err = stopped("second is nan"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "a second of -inf",
       .build = OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "-inf")),
       .exitCode = 1,
       .err = stopped("second is -inf"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "a second of 1e308, beyond single precision",
       .build = OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "1e308")),
       .exitCode = 1,
       .err = stopped("second is inf"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "a Y of 1e308",
       .build =
           OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "0.5", "5", "1e308 -20.25 4.35 1234.5")),
       .exitCode = 1,
       .err = stopped("Y is inf"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "an X of nan",
       .build = OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "0.5", "5", "45.5 nan 4.35 1234.5")),
       .exitCode = 1,
       .err = stopped("X is nan"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "a range of -1e308",
       .build =
           OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "0.5", "5", "45.5 -20.25 -1e308 1234.5")),
       .exitCode = 1,
       .err = stopped("range is -inf"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "a water depth of nan",
       .build = OneRecordingWithShots(Shot(1, "1.0") + Shot(2, "0.5", "5", "45.5 -20.25 4.35 nan")),
       .exitCode = 1,
       .err = stopped("water depth is nan"),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      // The header lines: the station's position (line 2) and water depth (line 4) stop the
      // run before any output is created.
      {.name = "a station Y of nan",
       .build = OneRecordingWithShots(Shot(1, "1.0"), HeaderWithLine(2, "nan -20.25")),
       .exitCode = 1,
       .err = "Error in shot table, line 2: its station Y is nan, not a finite number\n",
       .log = Dump("OBS00001.001")},
      {.name = "a station X of 1e39, beyond single precision",
       .build = OneRecordingWithShots(Shot(1, "1.0"), HeaderWithLine(2, "45.5 1e39")),
       .exitCode = 1,
       .err = "Error in shot table, line 2: its station X is inf, not a finite number\n",
       .log = Dump("OBS00001.001")},
      {.name = "a station's water depth of -inf",
       .build = OneRecordingWithShots(Shot(1, "1.0"), HeaderWithLine(4, "-inf")),
       .exitCode = 1,
       .err = "Error in shot table, line 4: its station's water depth is -inf, not a finite "
              "number\n",
       .log = Dump("OBS00001.001")},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

TEST(BadInputTest, OutputFoldersThatCannotTakeTheLogStopTheRunBeforeAnythingIsWritten) {
  const BadInputCase cases[] = {
      {.name = "an output folder that does not exist",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.output = f.File("missing/line");
           },
       .exitCode = 1,
       .err = "Can not open a temporaty file to hold the ascii header\n"
              "  {dir}/missing/.tempOutAsciiInfo.txt: No such file or directory\n"},
      {.name = "a read-only output folder",
       .build =
           [](Fixture& f) {
             f.Standard();
             fs::create_directory(f.File("out"));
             f.output = f.File("out/line");
             f.SetPermissions(f.File("out"), fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::group_read | fs::perms::group_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
           },
       .exitCode = 1,
       .err = "Can not open a temporaty file to hold the ascii header\n"
              "  {dir}/out/.tempOutAsciiInfo.txt: Permission denied\n",
       .unprivileged = true},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);  // nothing in the read-only folder either: every subfolder is looked at
  }
}

// Neither an output file nor the log may take the place of an input.
TEST(BadInputTest, OutputsThatWouldOverwriteAnInputStopTheRunLeavingTheInput) {
  const BadInputCase cases[] = {
      {.name = "a recorder file named like an output file",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.AddRecorder("linech2.sgy", Recording());
           },
       .exitCode = 1,
       .err = "Output file {dir}/linech2.sgy would overwrite an input file\n",
       // "ech2" stands where the file number is read: number 0, before OBS00001.001.
       .log = Dump("linech2.sgy") + Dump("OBS00001.001")},
      {.name = "a shot table named like an output file",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(kHeaderLines + Shot(1), "linech1.sgy");
           },
       .exitCode = 1,
       .err = "Output file {dir}/linech1.sgy would overwrite an input file\n",
       .log = Dump("OBS00001.001")},
      // Regression: the log was created, and so emptied, before the inputs were read; a shot
      // table or recorder file that was the log's path was lost.
      {.name = "a shot table that is the log",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(kHeaderLines + Shot(1), kLog);
             f.output = f.File("sub/../line");  // compared as a normal path
           },
       .exitCode = 1,
       .err = "Log file {dir}/sub/../.tempOutAsciiInfo.txt would overwrite an input file\n"},
      {.name = "a recorder file that is the log",
       .build =
           [](Fixture& f) {
             f.AddRecorder(kLog, Recording());
             f.SetShotTable(kHeaderLines + Shot(1));
           },
       .exitCode = 1,
       .err = "Log file {dir}/.tempOutAsciiInfo.txt would overwrite an input file\n"},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// Regression: the guards compared path texts only, so an output or the log reached through a
// link or another spelling of its folder replaced the recorder file or shot table behind it.
TEST(BadInputTest, OutputsReachingAnInputByALinkOrAnotherFolderSpellingStopTheRun) {
  const BadInputCase cases[] = {
      {.name = "an output file that is a symbolic link to the recorder file",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.SymbolicLink("OBS00001.001", "linech3.sgy");
           },
       .exitCode = 1,
       .err = "Output file {dir}/linech3.sgy would overwrite an input file\n",
       .log = Dump("OBS00001.001")},
      {.name = "an output file that is a hard link to the shot table",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.HardLink("shots.txt", "linech1.sgy");
           },
       .exitCode = 1,
       .err = "Output file {dir}/linech1.sgy would overwrite an input file\n",
       .log = Dump("OBS00001.001")},
      {.name = "output files in a linked folder that holds a recorder file of an output's name",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.AddRecorder("linech2.sgy", Recording());
             f.SymbolicLink(".", "alias");
             f.output = f.File("alias/line");
           },
       .exitCode = 1,
       .err = "Output file {dir}/alias/linech2.sgy would overwrite an input file\n",
       .log = Dump("linech2.sgy") + Dump("OBS00001.001")},
      {.name = "output files in the folder spelled by its own name after ..",
       .build =
           [](Fixture& f) {
             f.UseFolder("run");
             f.Standard();
             f.AddRecorder("linech4.sgy", Recording());
             f.output = f.File("../run/line");
           },
       .exitCode = 1,
       .err = "Output file {dir}/../run/linech4.sgy would overwrite an input file\n",
       .log = Dump("linech4.sgy") + Dump("OBS00001.001")},
      {.name = "the log as a symbolic link to the recorder file",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.SymbolicLink("OBS00001.001", kLog);
           },
       .exitCode = 1,
       .err = "Log file {dir}/.tempOutAsciiInfo.txt would overwrite an input file\n"},
      {.name = "the log as a hard link to the shot table",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.HardLink("shots.txt", kLog);
           },
       .exitCode = 1,
       .err = "Log file {dir}/.tempOutAsciiInfo.txt would overwrite an input file\n"},
      {.name = "the log in a linked folder that holds a shot table of the log's name",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.SetShotTable(kHeaderLines + Shot(1), kLog);
             f.SymbolicLink(".", "alias");
             f.output = f.File("alias/line");
           },
       .exitCode = 1,
       .err = "Log file {dir}/alias/.tempOutAsciiInfo.txt would overwrite an input file\n"},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// A stop message that gives no reason (the log cannot be created, the shot table cannot be
// opened) is followed on standard error by a line with the path and the system's reason; the
// message itself stays as users know it.
TEST(BadInputTest, StopMessagesWithoutAReasonAreFollowedByThePathAndTheSystemsReason) {
  const BadInputCase cases[] = {
      {.name = "a shot table in a folder that does not exist",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             f.shotTable = f.File("missing/shots.txt");
           },
       .exitCode = 1,
       .err = "Error opening shot table\n  {dir}/missing/shots.txt: No such file or directory\n",
       .log = Dump("OBS00001.001")},
      {.name = "a folder given as the shot table",
       .build =
           [](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording());
             fs::create_directory(f.File("shots"));
             f.shotTable = f.File("shots");
           },
       .exitCode = 1,
       .err = "Error opening shot table\n  {dir}/shots: Is a directory\n",
       .log = Dump("OBS00001.001")},
      {.name = "an unreadable shot table",
       .build =
           [](Fixture& f) {
             f.Standard();
             f.SetPermissions(f.shotTable, fs::perms::none);
           },
       .exitCode = 1,
       .err = "Error opening shot table\n  {dir}/shots.txt: Permission denied\n",
       .log = Dump("OBS00001.001"),
       .unprivileged = true},
      {.name = "a folder in the log's place",
       .build =
           [](Fixture& f) {
             f.Standard();
             fs::create_directory(f.File(kLog));
           },
       .exitCode = 1,
       .err = "Can not open a temporaty file to hold the ascii header\n"
              "  {dir}/.tempOutAsciiInfo.txt: Is a directory\n"},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// Regression: two runs into one folder wrote into one log at once. While another conversion
// holds the folder's log, obscut-batch stops before it writes anything, the log included.
TEST(BadInputTest, AFolderWhoseLogAnotherConversionHoldsStopsTheRunBeforeAnythingIsWritten) {
  const std::string heldLog = "the log of the conversion that holds the folder\r\n";
  FileHandle holder;  // the other conversion's log, held until the case is done
  const BadInputCase c = {.name = "the log held by another conversion",
                          .build =
                              [&holder, &heldLog](Fixture& f) {
                                f.Standard();
                                int error = 0;
                                holder = OpenLockedForRewrite(f.File(kLog), error);
                                ASSERT_TRUE(holder) << error;
                                std::fputs(heldLog.c_str(), holder.get());
                                std::fflush(holder.get());
                              },
                          .exitCode = 1,
                          .err = "Output folder {dir} is in use by another conversion\n",
                          .log = heldLog};
  RunCase(c);
}

// Paths are written into messages and the log literally: blanks, letters beyond ASCII and
// printf directives included.
TEST(BadInputTest, PathsWithBlanksLettersAndPrintfDirectivesAreWrittenLiterally) {
  const std::string folder = "run 1 %s %n %d \xc3\x86r\xc3\xb8";
  auto survey = [folder](Fixture& f) {
    f.UseFolder(folder);
    f.AddRecorder("OBS00001.001", Recording());
    f.SetShotTable(kHeaderLines + Shot(1), "shots %n%s.txt");
    f.output = f.File("line");
  };
  const BadInputCase cases[] = {
      {.name = "a finished run",
       .build = survey,
       .out = Summary(1),
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1)},
      {.name = "a missing recorder file",
       .build =
           [survey](Fixture& f) {
             survey(f);
             f.AddRecorderPath(f.File("OBS%n%s.002"));
           },
       .exitCode = 1,
       .err = "{dir}/OBS%n%s.002 was not found.\n",
       .log = ""},  // its file number reads as 0: it comes first, before any dump
      {.name = "a short header",
       .build =
           [survey](Fixture& f) {
             survey(f);
             f.AddRecorder("OBS%s%n.%d", {1, 2, 3});
           },
       .exitCode = 1,
       .err = "File {dir}/OBS%s%n.%d header read wrong\n",
       .log = ""},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// A disk that fills during the run, made with a file-size limit on the program. Every output
// file keeps exactly the headers and the whole traces written before, never part of one; the
// message names the file that could not be written.
TEST(BadInputTest, ADiskThatFillsLeavesOnlyCompleteHeadersAndTracesAndNamesTheFile) {
  const std::string threeShots = Shot(1) + Shot(2, "1.0") + Shot(3, "1.5");
  auto survey = [threeShots](Fixture& f) { f.Standard(threeShots); };
  // Traces reach the files in blocks, here all three at the end of the run, so the log names
  // every shot processed before the block was refused.
  const std::string allMatched = Dump("OBS00001.001") + Matched(1) + Matched(2) + Matched(3);
  const BadInputCase cases[] = {
      {.name = "full in the middle of the third trace",
       .build = survey,
       .exitCode = 1,
       .err = "There is not enough space on the disk to write {dir}/linech1.sgy.\n",
       .outputs = FourOutputs(kHeaders + 2 * kTrace),
       .log = allMatched,
       .fileSizeLimit = kHeaders + 2 * kTrace + 100},
      {.name = "full just after the second trace",
       .build = survey,
       .exitCode = 1,
       .err = "There is not enough space on the disk to write {dir}/linech1.sgy.\n",
       .outputs = FourOutputs(kHeaders + 2 * kTrace),
       .log = allMatched,
       .fileSizeLimit = kHeaders + 2 * kTrace},
      // The binary header cannot be written whole: each file keeps its text header.
      {.name = "full in the middle of the binary header",
       .build = survey,
       .exitCode = 1,
       .err = "There is not enough space on the disk to write {dir}/linech1.sgy.\n",
       .outputs = FourOutputs(kText),
       .log = allMatched,
       .fileSizeLimit = 3300},
      // Nothing can be written whole, the log included: it keeps what fitted.
      {.name = "full in the middle of the text header",
       .build = survey,
       .exitCode = 1,
       .err = "There is not enough space on the disk to write {dir}/linech1.sgy.\n",
       .outputs = {{"linech1.sgy", 0}, {"linech2.sgy", 0}, {"linech3.sgy", 0}, {"linech4.sgy", 0}},
       .log = Dump("OBS00001.001"),
       .logPrefix = 200,
       .fileSizeLimit = 200},
      // A run that stops early still sends the traces it has gathered; when they do not fit,
      // the stop's message is followed by the file error.
      {.name = "full when a stopped run sends its last traces",
       .build = [](Fixture& f) { f.Standard(Shot(1) + Shot(2, "1.0") + "x\n"); },
       .exitCode = 1,
       .err = "Error in shot table\nThere is not enough space on the disk to write "
              "{dir}/linech1.sgy.\n",
       .outputs = FourOutputs(kHeaders + kTrace),
       .log = Dump("OBS00001.001") + Matched(1) + Matched(2),
       .fileSizeLimit = kHeaders + kTrace + 100},
      // Regression: a log that could not be written was not noticed, and the run reported
      // success with a log that lacked lines.
      {.name = "full while the log is written",
       .build = [](Fixture& f) { f.Standard(""); },
       .exitCode = 1,
       .err = "There is not enough space on the disk to write {dir}/.tempOutAsciiInfo.txt.\n",
       .outputs = FourOutputs(0),
       .log = Dump("OBS00001.001"),
       .logPrefix = 300,
       .fileSizeLimit = 300},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// A clock synchronisation file the run cannot use stops it before the log is created, naming
// the file and the line; so does a shot the synchronisations do not cover.
TEST(BadInputTest, ClockSynchronisationsThatCannotBeUsedStopTheRunBeforeTheLog) {
  const auto withSyncs = [](std::optional<std::string> syncs, std::string shots = Shot(1)) {
    return [syncs, shots](Fixture& f) {
      f.Standard(shots);
      f.SetClockSyncs(syncs);
    };
  };
  const std::string column = "reference instrument\n";
  const std::string atNoon = "1996-01-05T12:00:00Z 1996-01-05T12:00:00.02Z\n";
  const BadInputCase cases[] = {
      {.name = "a missing synchronisation file",
       .build = withSyncs(std::nullopt),
       .exitCode = 1,
       .err = "Clock synchronisation file cannot be opened: {dir}/syncs.txt: No such file or "
              "directory\n"},
      {.name = "a folder given as the synchronisation file",
       .build =
           [](Fixture& f) {
             f.Standard();
             fs::create_directory(f.File("syncs"));
             f.SetClockSyncs(std::nullopt, "syncs");
           },
       .exitCode = 1,
       .err = "Clock synchronisation file cannot be opened: {dir}/syncs: Is a directory\n"},
      {.name = "an unreadable synchronisation file",
       .build =
           [&](Fixture& f) {
             withSyncs(column + atNoon)(f);
             f.SetPermissions(f.File("syncs.txt"), fs::perms::none);
           },
       .exitCode = 1,
       .err = "Clock synchronisation file cannot be opened: {dir}/syncs.txt: Permission denied\n",
       .unprivileged = true},
      {.name = "an empty synchronisation file",
       .build = withSyncs(""),
       .exitCode = 1,
       .err = "Clock synchronisation file {dir}/syncs.txt is empty\n"},
      {.name = "a synchronisation file without its column line",
       .build = withSyncs("# OBS07\n" + atNoon),
       .exitCode = 1,
       .err = "Clock synchronisation file {dir}/syncs.txt, line 2: the first line that is not "
              "blank or a comment must name the column order, \"reference instrument\" or "
              "\"instrument reference\", not \"1996-01-05T12:00:00Z 1996-01-05T12:00:00...\"\n"},
      {.name = "a synchronisation time that cannot be read",
       .build = withSyncs(column + atNoon + "1996-01-05T13:00:00Z 1996-01-05 13:00:00.02Z\n"),
       .exitCode = 1,
       .err = "Clock synchronisation file {dir}/syncs.txt, line 3: a synchronisation is two "
              "times, reference and instrument, but the line holds 3 words\n"},
      {.name = "synchronisations out of order",
       .build = withSyncs(column + atNoon + "1996-01-05T11:00:00Z 1996-01-05T11:00:00.02Z\n"),
       .exitCode = 1,
       .err = "Clock synchronisation file {dir}/syncs.txt, line 3: reference time "
              "1996-01-05T11:00:00.000000Z is not after 1996-01-05T12:00:00.000000Z on line 2: "
              "the synchronisations must be in increasing time order\n"},
      {.name = "synchronisations a day apart in the two columns",
       .build = withSyncs(column + atNoon + "1996-01-06T12:00:00Z 1996-01-05T12:00:00.02Z\n"),
       .exitCode = 1,
       .err = "Clock synchronisation file {dir}/syncs.txt, line 3: the offset goes from "
              "0.020000 s on line 2 to -86399.980000 s, a drift of -1000000 ppm (at most 1000 "
              "ppm is plausible): are the columns in the order the column line gives, and the "
              "days and hours right?\n"},
      {.name = "a shot before the first synchronisation",
       .build = withSyncs(column + "1996-01-05T12:00:01Z 1996-01-05T12:00:01.02Z\n" +
                              "1996-01-05T13:00:00Z 1996-01-05T13:00:00.03Z\n",
                          Shot(1, "1.5") + Shot(2, "0.5") + Shot(3, "0.75")),
       .exitCode = 1,
       .err = "Shot 2 at 1996-01-05T12:00:00.500Z is outside the clock synchronisations of "
              "{dir}/syncs.txt, which cover 1996-01-05T12:00:01.000000Z to "
              "1996-01-05T13:00:00.000000Z\n"},
      {.name = "a first recorder file whose date is not recognised",
       .build =
           [&](Fixture& f) {
             f.AddRecorder("OBS00001.001", Recording(100.0f, 2, "05 JAN 96 12:00:00"));
             f.SetShotTable(kHeaderLines + Shot(1));
             f.SetClockSyncs(column + atNoon);
           },
       .exitCode = 1,
       .err = "File {dir}/OBS00001.001 has no recognised start date, from which the clock "
              "correction takes the year of the shots\n"},
      {.name = "a synchronisation file where the log would go",
       .build =
           [&](Fixture& f) {
             f.Standard();
             f.SetClockSyncs(column + atNoon, kLog);
           },
       .exitCode = 1,
       .err = "Log file {dir}/.tempOutAsciiInfo.txt would overwrite an input file\n"},
  };
  for (const BadInputCase& c : cases) {
    RunCase(c);
  }
}

// What a full disk leaves is byte for byte the beginning of what the whole run writes: the same
// headers and traces, only the trace count field keeps the 1 of an unfinished run.
TEST(BadInputTest, ADiskThatFillsLeavesTheBytesOfTheWholeRunUpToTheLastCompleteTrace) {
  ScratchDir scratch;
  Fixture fixture(fs::canonical(scratch.path()));
  fixture.Standard(Shot(1) + Shot(2, "1.0") + Shot(3, "1.5"));
  ProcessRequest request;
  request.program = OBSCUT_BATCH_PATH;
  request.arguments = fixture.Arguments();
  request.folder = fixture.dir();
  ASSERT_EQ(RunProcess(request).exitCode, 0);
  std::vector<std::vector<std::uint8_t>> whole;
  for (int channel = 1; channel <= 4; ++channel) {
    whole.push_back(testing::ReadBytes(fixture.File("linech" + std::to_string(channel) + ".sgy")));
    ASSERT_EQ(whole.back().size(), kHeaders + 3 * kTrace);
  }

  request.fileSizeLimit = kHeaders + 2 * kTrace + kTrace / 2;
  ASSERT_EQ(RunProcess(request).exitCode, 1);

  for (int channel = 1; channel <= 4; ++channel) {
    SCOPED_TRACE(channel);
    std::vector<std::uint8_t> expected = whole[static_cast<std::size_t>(channel - 1)];
    expected.resize(kHeaders + 2 * kTrace);
    expected[3212] = 1;  // traces per record, as the headers wrote it
    expected[3213] = 0;
    EXPECT_EQ(testing::ReadBytes(fixture.File("linech" + std::to_string(channel) + ".sgy")),
              expected);
  }
}

}  // namespace
}  // namespace obscut

#endif  // _WIN32
