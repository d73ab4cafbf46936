// Reading a survey file: a good one gives its jobs; every bad one is refused with the file,
// line and column of the fault, before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "survey/job_folder.h"
#include "survey/job_record.h"
#include "survey/survey_file.h"
#include "survey/survey_fixture.h"

namespace obscut {
namespace {

using testing::MakeSmallSurvey;
using testing::ScratchDir;
using testing::WriteText;

// Shares one scratch folder with the small survey's recorder files and shot tables across all its
// tests.
class SurveyFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir();
    MakeSmallSurvey(*dir_);
    // A second way to the recorder files of OBS07, and a clock file.
    std::filesystem::create_directory_symlink(dir_->path() / "raw/OBS07",
                                              dir_->path() / "linked07");
    WriteText(dir_->File("clock.txt"), "reference instrument\n");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Reads `text` as a survey file beside the fixture's recorder files and shot tables.
  static Result<Survey> Read(const std::string& text) {
    const std::string path = dir_->File("case.toml");
    WriteText(path, text);
    return ReadSurveyFile(path);
  }

  // Owned between SetUpTestSuite and TearDownTestSuite.
  static ScratchDir* dir_;
};

ScratchDir* SurveyFileTest::dir_ = nullptr;

constexpr char kSurveyTable[] = "[survey]\noutput = \"out\"\n";
constexpr char kStation07[] =
    "[[station]]\nname = \"OBS07\"\nrecorder_files = \"raw/OBS07/*.001\"\n";
constexpr char kStation08[] =
    "[[station]]\nname = \"OBS08\"\nrecorder_files = \"raw/OBS08/*.001\"\n";
constexpr char kLineP1[] = "[[line]]\nname = \"P1\"\nshot_table = \"shots/P1/{station}.txt\"\n";

// P1 takes every station and P2 only OBS08, so there are three jobs, listed line by line in
// station order, with paths made absolute from the survey file's folder.
TEST_F(SurveyFileTest, JobsAreStationsTimesLinesWithSettingsAndAbsolutePaths) {
  const Result<Survey> survey = Read(
      "[survey]\noutput = \"out\"\nmin_time = -1.5\nmax_time = 20\nchannel = 2\n"
      "segy_format = \"standard\"\n" +
      std::string(kStation07) + kStation08 + kLineP1 +
      "[[line]]\nname = \"P2\"\nshot_table = \"shots/P2/{station}.txt\"\n"
      "stations = [\"OBS08\"]\n");
  ASSERT_TRUE(survey.ok()) << survey.message();
  const Survey& s = survey.value();
  ASSERT_EQ(s.jobs.size(), 3u);
  EXPECT_EQ(s.jobs[0].id(), "P1/OBS07");
  EXPECT_EQ(s.jobs[1].id(), "P1/OBS08");
  EXPECT_EQ(s.jobs[2].id(), "P2/OBS08");
  EXPECT_EQ(s.jobs[2].shotTablePath, dir_->File("shots/P2/OBS08.txt"));
  EXPECT_EQ(s.outputFolder, dir_->File("out"));
  EXPECT_EQ(s.minTime, -1.5f);
  EXPECT_EQ(s.maxTime, 20.0f);
  EXPECT_EQ(s.channel, 2);
  // The minimum time is also kept as written, for example -1.5, besides its float value.
  EXPECT_EQ(s.minTimeText, "-1.5");
  EXPECT_EQ(s.dialect, SegyDialect::kStandard);
  ASSERT_EQ(s.stations[0].recorderFiles.size(), 2u);
  // The glob matches two files of OBS07, and the first is OBS00001.001.
  EXPECT_EQ(s.stations[0].recorderFiles[0], dir_->File("raw/OBS07/OBS00001.001"));
}

TEST_F(SurveyFileTest, DefaultsAreThoseOfObscutBatch) {
  const Result<Survey> survey = Read(std::string(kSurveyTable) + kStation07 + kLineP1);
  ASSERT_TRUE(survey.ok()) << survey.message();
  EXPECT_EQ(survey.value().minTime, 0.0f);
  EXPECT_EQ(survey.value().maxTime, 60.0f);
  EXPECT_EQ(survey.value().channel, 0);
  EXPECT_EQ(survey.value().dialect, SegyDialect::kNative);
  // Survey files written before placement could be chosen keep their meaning.
  EXPECT_EQ(survey.value().placement, Placement::kNative);
}

// Placement goes into the request, the record (as its text) and the command; the command holds the
// word exact only when placement is exact.
TEST_F(SurveyFileTest, PlacementIsReadAndGoesIntoEveryJobsRequestAndRecord) {
  for (const auto& [text, placement] :
       {std::pair{"exact", Placement::kExact}, std::pair{"native", Placement::kNative}}) {
    const Result<Survey> survey =
        Read(std::string(kSurveyTable) + "placement = \"" + text + "\"\n" + kStation07 + kLineP1);
    ASSERT_TRUE(survey.ok()) << survey.message();
    const Survey& s = survey.value();
    EXPECT_EQ(s.placement, placement);
    EXPECT_EQ(JobRunRequest(s, s.jobs[0], "out").placement, placement);
    EXPECT_EQ(CurrentFingerprint(s, s.jobs[0]).placement, text);
    const std::vector<std::string> command = JobBatchCommand(s, s.jobs[0]);
    EXPECT_EQ(std::find(command.begin(), command.end(), "exact") != command.end(),
              placement == Placement::kExact);
  }
}

// Builds the deeply nested inputs below; zero or fewer times gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) {
    repeated += text;
  }
  return repeated;
}

struct BadSurveyCase {
  const char* name;
  std::string text;
  const char* place;    // line:column
  const char* message;  // a part of the message after the place
};

TEST_F(SurveyFileTest, EveryBadFileNamesTheLineAndColumnOfItsFault) {
  const std::string head = kSurveyTable;  // lines 1 and 2
  const std::vector<BadSurveyCase> cases{
      {"misspelt key",
       head + "[[station]]\nname = \"OBS07\"\nrecorder_file = \"raw/OBS07/*\"\n" + kLineP1, "5:1",
       "unknown key 'recorder_file' in [[station]]"},
      {"misspelt top-level table", head + kStation07 + "[[lines]]\nname = \"P1\"\n", "6:3",
       "unknown key 'lines' in the survey file"},
      {"missing key", head + "[[station]]\nname = \"OBS07\"\n" + kLineP1, "3:1",
       "[[station]] OBS07 has no recorder_files"},
      {"missing name", head + "[[station]]\nrecorder_files = \"raw/OBS07/*.001\"\n" + kLineP1,
       "3:1", "[[station]] has no name"},
      {"missing output", std::string("[survey]\nmax_time = 20\n") + kStation07 + kLineP1, "1:1",
       "[survey] has no output"},
      {"missing [survey]", std::string(kStation07) + kLineP1, "1:1", "has no [survey] table"},
      {"missing [[line]]", head + kStation07, "1:1", "has no [[line]] table"},
      {"wrong type", head + "max_time = \"60\"\n" + kStation07 + kLineP1, "3:12",
       "max_time in [survey] must be a number, not a string"},
      {"fractional channel", head + "channel = 1.0\n" + kStation07 + kLineP1, "3:11",
       "channel in [survey] must be an integer"},
      {"channel out of range", head + "channel = 5\n" + kStation07 + kLineP1, "3:11",
       "channel 5 in [survey] is not one of 1 to 4, nor 0 for all four"},
      {"unknown SEG-Y format", head + "segy_format = \"stndard\"\n" + kStation07 + kLineP1, "3:15",
       "segy_format \"stndard\" is neither"},
      {"unknown placement", head + "placement = \"precise\"\n" + kStation07 + kLineP1, "3:13",
       "placement \"precise\" is neither \"exact\" nor \"native\""},
      {"name of wrong type", head + "[[station]]\nname = 7\n", "4:8",
       "name in [[station]] must be a string, not an integer"},
      {"stations not an array", head + kStation07 + kLineP1 + "stations = \"OBS07\"\n", "9:12",
       "stations in [[line]] P1 must be an array of station names"},
      {"empty glob",
       head + "[[station]]\nname = \"OBS07\"\nrecorder_files = \"raw/OBS07/*.xyz\"\n" + kLineP1,
       "5:18", "recorder_files \"raw/OBS07/*.xyz\" of station OBS07 matches no file"},
      {"duplicate station", head + kStation07 + kStation07 + kLineP1, "7:8",
       "a second station named OBS07 (the first is on line 4)"},
      {"duplicate line", head + kStation07 + kLineP1 + kLineP1, "10:8",
       "a second line named P1 (the first is on line 7)"},
      {"name with a slash", head + "[[station]]\nname = \"../x\"\n", "4:8",
       "station name \"../x\" holds a folder separator"},
      {"dot-dot name", head + kStation07 + "[[line]]\nname = \"..\"\n", "7:8",
       "line name \"..\" is not a folder name of its own"},
      {"empty name", head + "[[station]]\nname = \"\"\n", "4:8", "station name \"\" is empty"},
      {"control character", head + "[[station]]\nname = \"OBS\\t07\"\n", "4:8",
       "holds a control character"},
      {"unknown station on a line", head + kStation07 + kLineP1 + "stations = [\"OBS09\"]\n",
       "9:13", "station OBS09 of [[line]] P1 is no [[station]] of the survey"},
      {"station twice on a line",
       head + kStation07 + kLineP1 + "stations = [\"OBS07\", \"OBS07\"]\n", "9:22",
       "station OBS07 is listed twice in [[line]] P1"},
      {"missing shot table",
       head + kStation07 + kStation08 +
           "[[line]]\nname = \"P1\"\nshot_table = \"shots/P1/{station}.csv\"\n",
       "11:14", "no shot table for station OBS07 on line P1"},
      {"misspelt placeholder",
       head + kStation07 + "[[line]]\nname = \"P1\"\nshot_table = \"shots/P1/{stn}.txt\"\n", "8:14",
       "holds a placeholder other than {station}"},
      {"output inside a recorder folder",
       std::string("[survey]\noutput = \"raw/OBS07/converted\"\n") + kStation07 + kLineP1, "2:10",
       "is inside the recorder folder"},
      {"job folder holding the recorder files",
       std::string("[survey]\noutput = \".\"\n") + kStation07 +
           "[[line]]\nname = \"raw\"\nshot_table = \"shots/P1/{station}.txt\"\n",
       "2:10", "the folder of job raw/OBS07"},
      {"TOML syntax", "[survey]\noutput = out\n", "2:10", ""},
      // Nothing in the file may crash the parser or pass in silence.
      {"dotted keys 50 000 deep", head + "a" + Repeated(".a", 50000) + " = 1\n", "3:66",
       "keys, tables or arrays nested more than 32 levels deep"},
      {"arrays 50 000 deep", head + "x = " + Repeated("[", 50000) + "\n", "3:37",
       "keys, tables or arrays nested more than 32 levels deep"},
      {"a table header 40 deep", head + "[" + "a" + Repeated(".a", 40) + "]\n", "3:65",
       "keys, tables or arrays nested more than 32 levels deep"},
      {"a NUL byte", head + std::string("# a note\0\n", 10) + kStation07 + kLineP1, "3:9",
       "the file holds a NUL byte; a survey file is text"},
      {"a NUL in the output",
       "[survey]\noutput = \"out\\u0000x\"\n" + std::string(kStation07) + kLineP1, "2:10",
       "a string holds a NUL character (\\u0000)"},
      {"a NUL in a recorder glob",
       head + "[[station]]\nname = \"OBS07\"\nrecorder_files = \"raw/OBS07/*.001\\u0000x\"\n" +
           kLineP1,
       "5:18", "a string holds a NUL character (\\u0000)"},
      {"a NUL in a shot table",
       head + kStation07 +
           "[[line]]\nname = \"P1\"\nshot_table = \"shots/P1/{station}.txt\\u0000\"\n",
       "8:14", "a string holds a NUL character (\\u0000)"},
      {"min_time not below max_time",
       head + "min_time = 70\nmax_time = 60\n" + kStation07 + kLineP1, "3:12",
       "min_time 70 is not below max_time 60"},
      {"min_time equal to max_time", head + "max_time = 0\n" + kStation07 + kLineP1, "3:12",
       "min_time 0 is not below max_time 0"},
      {"line name too long for its files",
       head + kStation07 + "[[line]]\nname = \"" + std::string(255, 'L') +
           "\"\nshot_table = \"shots/P1/{station}.txt\"\n",
       "7:8",
       "line LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL... and station OBS07 make file names longer "
       "than the file system takes (255 bytes)"},
      {"station name too long", head + "[[station]]\nname = \"" + std::string(250, 'S') + "\"\n",
       "4:8", "is 250 bytes long; the file system takes 247 at most for a station folder"},
      {"line named like the summary",
       head + kStation07 +
           "[[line]]\nname = \"summary.csv\"\nshot_table = \"shots/P1/{station}.txt\"\n",
       "7:8", "line name \"summary.csv\" clashes with the survey's summary file summary.csv"},
      {"station named like another's unfinished folder",
       head + kStation07 + "[[station]]\nname = \"OBS07.partial\"\n", "7:8",
       "station name \"OBS07.partial\" clashes with the folders and lock files a run keeps"},
      {"a recorder file of two stations",
       head + kStation07 +
           "[[station]]\nname = \"OBS7B\"\nrecorder_files = \"raw/OBS07/OBS00002.*\"\n" + kLineP1,
       "8:18",
       "/raw/OBS07/OBS00002.001 is selected by station OBS7B and by station OBS07 (line 5)"},
      {"a recorder file of two stations through a link",
       head + kStation07 + "[[station]]\nname = \"OBS7B\"\nrecorder_files = \"linked07/*.001\"\n" +
           kLineP1,
       "8:18", "/linked07/OBS00001.001 is selected by station OBS7B and by station OBS07 (line 5)"},
  };
  // SCOPED_TRACE prints the case's name with any failure, and ASSERT_FALSE stops at the first file
  // that reads without an error.
  for (const BadSurveyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Survey> survey = Read(c.text);
    ASSERT_FALSE(survey.ok());
    // The message must begin with the absolute path of case.toml, the place and ": ".
    const std::string prefix = dir_->File("case.toml") + ":" + c.place + ": ";
    EXPECT_EQ(survey.message().substr(0, prefix.size()), prefix) << survey.message();
    EXPECT_NE(survey.message().find(c.message), std::string::npos) << survey.message();
  }
}

}  // namespace
}  // namespace obscut

namespace obscut {
namespace {

TEST_F(SurveyFileTest, AClockFileOfTwoStationsIsAWarning) {
  const Result<Survey> survey =
      Read(std::string(kSurveyTable) + kStation07 + "clock_syncs = \"clock.txt\"\n" + kStation08 +
           "clock_syncs = \"./clock.txt\"\n" + kLineP1);
  ASSERT_TRUE(survey.ok()) << survey.message();
  EXPECT_EQ(survey.value().warnings,
            std::vector<std::string>{dir_->File("case.toml") +
                                     ":10:15: warning: clock_syncs of station OBS08 (./clock.txt) "
                                     "is the clock file of station OBS07 too (line 6)"});
}

// A folder or a missing file is reported as a message that names the path, instead of being read
// as text.
TEST_F(SurveyFileTest, AFileThatIsNoSurveyFileIsAMessageNotACrash) {
  const Result<Survey> folder = ReadSurveyFile(dir_->File("raw"));
  ASSERT_FALSE(folder.ok());
  EXPECT_NE(folder.message().find(dir_->File("raw")), std::string::npos) << folder.message();
  const Result<Survey> missing = ReadSurveyFile(dir_->File("none.toml"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("none.toml was not found"), std::string::npos)
      << missing.message();
}

}  // namespace
}  // namespace obscut
