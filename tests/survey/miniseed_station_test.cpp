// miniSEED stations in a survey file: a glob of day files or an SDS archive, with seed_id and
// channels. What a job gets from them (its request, its obscut-batch command, its record's
// inputs), when its record goes stale, and every bad station refused at its line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "survey/job_folder.h"
#include "survey/job_record.h"
#include "survey/job_status.h"
#include "survey/survey_file.h"
#include "survey/survey_fixture.h"

namespace obscut {
namespace {

using namespace survey_test;

constexpr char kHead[] = "[survey]\noutput = \"out\"\nsegy_format = \"standard\"\n";
// The {station} placeholder makes the shot table of OBS07 shots/P1/OBS07.txt, which is why that
// path ends every fingerprint's input list below.
constexpr char kLine[] = "[[line]]\nname = \"P1\"\nshot_table = \"shots/P1/{station}.txt\"\n";

class MiniseedStationTest : public ::testing::Test {
 protected:
  // Built once for the whole suite: the same day files are laid out twice, flat under mseed and in
  // an SDS tree of year, network, station and channel.D folders, for two days and two channels.
  static void SetUpTestSuite() {
    dir_ = new ScratchDir();
    MakeSmallSurvey(*dir_);
    // What the survey reads of them is their names, sizes and times: any bytes will do.
    for (const char* day : {"001", "002"}) {
      for (const char* channel : {"HHZ", "HDH"}) {
        // For example, XX.OBS07.00.HHZ.D.2024.001 for channel HHZ on day 001.
        const std::string name = std::string("XX.OBS07.00.") + channel + ".D.2024." + day;
        fs::create_directories(dir_->File("mseed"));
        WriteText(dir_->File("mseed/" + name), "records");
        const std::string folder = std::string("sds/2024/XX/OBS07/") + channel + ".D";
        fs::create_directories(dir_->File(folder));
        WriteText(dir_->File(folder + "/" + name), "records");
      }
    }
  }
  // Deletes the suite's scratch folder; dir_ is reset so no later use reaches a freed object.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Rewrites case.toml on each call, putting the given station keys between the station's name and
  // the line table, so each test or case sees only its own text.
  static Result<Survey> Read(const std::string& station) {
    const std::string path = dir_->File("case.toml");
    WriteText(path, std::string(kHead) + "[[station]]\nname = \"OBS07\"\n" + station + kLine);
    return ReadSurveyFile(path);
  }

  // Keeps only the paths of the fingerprint's input stamps, in their order, so tests can compare
  // lists of names.
  static std::vector<std::string> InputPaths(const JobFingerprint& fingerprint) {
    std::vector<std::string> paths;
    for (const FileStamp& stamp : fingerprint.inputs) {
      paths.push_back(stamp.path);
    }
    return paths;
  }

  static ScratchDir* dir_;
};

ScratchDir* MiniseedStationTest::dir_ = nullptr;

// The glob picks only the HHZ files, of both days; the request holds absolute paths, while the
// command and the record keep them relative to the survey file.
TEST_F(MiniseedStationTest, AGlobOfDayFilesGoesIntoTheRequestCommandAndRecord) {
  const Result<Survey> survey =
      Read("miniseed = \"mseed/*.HHZ.*\"\nseed_id = \"XX.OBS07.00\"\nchannels = [\"HHZ\"]\n");
  ASSERT_TRUE(survey.ok()) << survey.message();
  const Survey& s = survey.value();
  const SurveyJob& job = s.jobs[0];
  const RunRequest request = JobRunRequest(s, job, "out");
  EXPECT_EQ(request.recorderFiles,
            (std::vector<std::string>{dir_->File("mseed/XX.OBS07.00.HHZ.D.2024.001"),
                                      dir_->File("mseed/XX.OBS07.00.HHZ.D.2024.002")}));
  EXPECT_EQ(request.miniseed.station, "XX.OBS07.00");
  EXPECT_EQ(request.miniseed.channels, std::vector<std::string>{"HHZ"});
  EXPECT_TRUE(request.miniseed.sdsRoot.empty());
  const std::vector<std::string> command = JobBatchCommand(s, job);
  const std::vector<std::string> tail{"--station",
                                      "XX.OBS07.00",
                                      "--channels",
                                      "HHZ",
                                      "--",
                                      "mseed/XX.OBS07.00.HHZ.D.2024.001",
                                      "mseed/XX.OBS07.00.HHZ.D.2024.002"};
  ASSERT_GE(command.size(), tail.size());
  // Compares the command's last seven words with tail; the cast gives the iterator arithmetic a
  // signed offset.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), command.end() - static_cast<long>(tail.size())));
  const JobFingerprint fingerprint = CurrentFingerprint(s, job);
  EXPECT_EQ(fingerprint.miniseed, "XX.OBS07.00 HHZ");
  EXPECT_EQ(InputPaths(fingerprint),
            (std::vector<std::string>{"mseed/XX.OBS07.00.HHZ.D.2024.001",
                                      "mseed/XX.OBS07.00.HHZ.D.2024.002", "shots/P1/OBS07.txt"}));
}

TEST_F(MiniseedStationTest, AnArchiveGivesItsRootAndTheRecordListsEveryDayFileOfTheStation) {
  const Result<Survey> survey = Read("sds = \"sds\"\nseed_id = \"XX.OBS07.00\"\n");
  ASSERT_TRUE(survey.ok()) << survey.message();
  const Survey& s = survey.value();
  const RunRequest request = JobRunRequest(s, s.jobs[0], "out");
  // With an archive no files are listed up front; the run searches below sdsRoot instead.
  EXPECT_TRUE(request.recorderFiles.empty());
  EXPECT_EQ(request.miniseed.sdsRoot, dir_->File("sds"));
  EXPECT_TRUE(request.miniseed.channels.empty());  // every channel, in code order
  const std::vector<std::string> command = JobBatchCommand(s, s.jobs[0]);
  const std::vector<std::string> tail{"--station", "XX.OBS07.00", "--sds", "sds"};
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), command.end() - static_cast<long>(tail.size())));
  const JobFingerprint fingerprint = CurrentFingerprint(s, s.jobs[0]);
  // With no channels chosen the record says all and names the archive as written; its inputs are
  // every day file of the station, in path order with HDH before HHZ, and then the shot table.
  EXPECT_EQ(fingerprint.miniseed, "XX.OBS07.00 all sds=sds");
  EXPECT_EQ(InputPaths(fingerprint),
            (std::vector<std::string>{"sds/2024/XX/OBS07/HDH.D/XX.OBS07.00.HDH.D.2024.001",
                                      "sds/2024/XX/OBS07/HDH.D/XX.OBS07.00.HDH.D.2024.002",
                                      "sds/2024/XX/OBS07/HHZ.D/XX.OBS07.00.HHZ.D.2024.001",
                                      "sds/2024/XX/OBS07/HHZ.D/XX.OBS07.00.HHZ.D.2024.002",
                                      "shots/P1/OBS07.txt"}));
}

// Uses its own scratch folder because it rewrites and adds day files, which would change what the
// shared fixture's other tests read.
TEST_F(MiniseedStationTest, AChangedAddedOrUnchosenDayFileOrOtherChannelsMakeTheRecordStale) {
  ScratchDir own;
  MakeSmallSurvey(own);
  const std::string folder = own.File("sds/2024/XX/OBS07/HHZ.D");
  fs::create_directories(folder);
  WriteText(folder + "/XX.OBS07.00.HHZ.D.2024.001", "records");
  const std::string path = own.File("case.toml");
  const auto read = [&](const std::string& channels) {
    WriteText(path,
              std::string(kHead) +
                  "[[station]]\nname = \"OBS07\"\nsds = \"sds\"\nseed_id = \"XX.OBS07.00\"\n" +
                  channels + kLine);
    Result<Survey> survey = ReadSurveyFile(path);
    EXPECT_TRUE(survey.ok()) << survey.message();
    return survey.value();
  };
  // An empty string adds no channels line, so the station reads every channel of the archive.
  const Survey survey = read("");
  const JobFingerprint was = CurrentFingerprint(survey, survey.jobs[0]);
  // Two fingerprints taken with nothing changed in between compare as no change: an empty string.
  EXPECT_EQ(FingerprintChange(survey, was, CurrentFingerprint(survey, survey.jobs[0])), "");

  // Rewriting the day file with different contents changes its stamp, and the change text names
  // the file by its path relative to the survey file.
  WriteText(folder + "/XX.OBS07.00.HHZ.D.2024.001", "more records");
  std::string change = FingerprintChange(survey, was, CurrentFingerprint(survey, survey.jobs[0]));
  EXPECT_NE(change.find("sds/2024/XX/OBS07/HHZ.D/XX.OBS07.00.HHZ.D.2024.001"), std::string::npos)
      << change;
  // Taken after the rewrite, so the next comparison shows only the day file added next.
  const JobFingerprint grown = CurrentFingerprint(survey, survey.jobs[0]);

  // A day file the archive receives later may fill a window the run found empty.
  WriteText(folder + "/XX.OBS07.00.HHZ.D.2024.002", "records");
  change = FingerprintChange(survey, grown, CurrentFingerprint(survey, survey.jobs[0]));
  EXPECT_NE(change.find("new input sds/2024/XX/OBS07/HHZ.D/XX.OBS07.00.HHZ.D.2024.002"),
            std::string::npos)
      << change;

  // Reading the same archive with channels chosen changes the miniseed part of the record even
  // though no file changed.
  const Survey chosen = read("channels = [\"HHZ\"]\n");
  change = FingerprintChange(chosen, CurrentFingerprint(survey, survey.jobs[0]),
                             CurrentFingerprint(chosen, chosen.jobs[0]));
  EXPECT_NE(change.find("miniseed"), std::string::npos) << change;
}

// A job record keeps what each channel's windows lack, and only where something is missing.
TEST(MiniseedJobRecord, KeepsTheMissingDataOfEachChannel) {
  // The first write has no missing data, so job.json must not contain the key at all.
  ScratchDir dir;
  JobRecord record;
  record.job = "P1/OBS07";
  record.outcome = JobOutcome::kFinished;
  ASSERT_TRUE(WriteJobRecord(dir.path(), record).ok());
  EXPECT_EQ(ReadText(dir.File("job.json")).find("missing_data"), std::string::npos);
  // Fields in the order the test reads them back: channel, windows, empty windows, then the
  // leading, inside and trailing missing samples.
  record.missingData = {{"XX.OBS07.00.HHZ", 14, 13, {40000, 12, 300}, "warned"},
                        {"XX.OBS07.00.HDH", 1, 0, {0, 0, 5}, ""}};
  ASSERT_TRUE(WriteJobRecord(dir.path(), record).ok());
  const std::optional<JobRecord> read = ReadJobRecord(dir.path());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->missingData.size(), 2u);
  EXPECT_EQ(read->missingData[0].channel, "XX.OBS07.00.HHZ");
  EXPECT_EQ(read->missingData[0].windows, 14);
  EXPECT_EQ(read->missingData[0].emptyWindows, 13);
  EXPECT_EQ(read->missingData[0].samples.leading, 40000);
  EXPECT_EQ(read->missingData[0].samples.inside, 12);
  EXPECT_EQ(read->missingData[0].samples.trailing, 300);
  EXPECT_EQ(read->missingData[1].samples.trailing, 5);
}

// Each case gives the line:column the message must start with, after the file's path, and a part
// of the message itself.
TEST_F(MiniseedStationTest, EveryBadStationIsRefusedAtItsLineAndColumn) {
  struct Case {
    std::string station;  // from line 6 on
    const char* place;
    const char* message;
  };
  const std::vector<Case> cases{
      {"", "4:1", "[[station]] OBS07 has no recorder_files, miniseed or sds"},
      {"recorder_files = \"raw/OBS07/*.001\"\nsds = \"sds\"\nseed_id = \"XX.OBS07.00\"\n", "7:7",
       "gives both recorder_files and sds"},
      {"miniseed = \"mseed/*\"\nsds = \"sds\"\n", "7:7", "gives both miniseed and sds"},
      {"recorder_files = \"raw/OBS07/*.001\"\nchannels = [\"HHZ\"]\n", "7:12",
       "channels of [[station]] OBS07 is for miniSEED data"},
      {"miniseed = \"mseed/*.xyz\"\n", "6:12",
       "miniseed \"mseed/*.xyz\" of station OBS07 matches no file"},
      {"miniseed = \"mseed/*\"\nseed_id = \"XX.OBS0007.00\"\n", "7:11",
       "seed_id \"XX.OBS0007.00\" of [[station]] OBS07 is not NET.STA.LOC"},
      {"miniseed = \"mseed/*\"\nchannels = [\"HHZ\", \"Z\"]\n", "7:20",
       "must list channel codes of three letters or digits"},
      {"miniseed = \"mseed/*\"\nchannels = [\"HHZ\", \"HHZ\"]\n", "7:20",
       "channel HHZ is listed twice"},
      {"miniseed = \"mseed/*\"\nchannels = []\n", "7:12", "channels in [[station]] OBS07 must be"},
      {"sds = \"sds\"\n", "4:1", "has no seed_id: an SDS archive is searched by NET.STA.LOC"},
      {"sds = \"nowhere\"\nseed_id = \"XX.OBS07.00\"\n", "6:7", "nowhere is not a folder"},
      {"sds = \"sds\"\nseed_id = \"XX.OBS09.00\"\n", "6:7", "holds no day file of XX.OBS09.00"},
      {"sds = \"sds\"\nseed_id = \"XX.OBS07.00\"\nchannels = [\"HH1\"]\n", "6:7",
       "holds no day file of XX.OBS07.00 for channels HH1"},
  };
  // ASSERT_FALSE ends the test at the first case that reads without an error, and prints that
  // case's station text.
  for (const Case& c : cases) {
    const Result<Survey> survey = Read(c.station);
    ASSERT_FALSE(survey.ok()) << c.station;
    const std::string prefix = dir_->File("case.toml") + ":" + c.place + ": ";
    EXPECT_EQ(survey.message().substr(0, prefix.size()), prefix) << survey.message();
    EXPECT_NE(survey.message().find(c.message), std::string::npos) << survey.message();
  }
  // The native format holds the recorder's unsigned counts, not miniSEED's samples.
  WriteText(dir_->File("native.toml"),
            "[survey]\noutput = \"out\"\n[[station]]\nname = \"OBS07\"\nminiseed = \"mseed/*\"\n" +
                std::string(kLine));
  const Result<Survey> native = ReadSurveyFile(dir_->File("native.toml"));
  ASSERT_FALSE(native.ok());
  EXPECT_NE(native.message().find(":5:12: miniseed of [[station]] OBS07: miniSEED is written only "
                                  "in the standard SEG-Y format"),
            std::string::npos)
      << native.message();
}

}  // namespace
}  // namespace obscut
