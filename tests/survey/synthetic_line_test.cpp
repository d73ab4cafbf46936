// obscut-synth --station-along: stations made with one seed at different places on the line
// record the same shots (times and positions) with ranges from their own places.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "survey/survey_fixture.h"

namespace obscut {
namespace {

using testing::ProcessRequest;
using testing::ReadText;
using testing::RunProcess;
using testing::ScratchDir;

// Splits the text at each newline with std::getline, which leaves out the newline itself and gives
// no final empty entry when the text ends in a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Runs the obscut-synth program in the scratch folder and returns the text of the shots.txt it
// wrote into the station's own subfolder. EXPECT_EQ rather than ASSERT_EQ lets the helper return a
// value, so a failed run still goes on to read the file.
std::string MakeStation(const ScratchDir& dir, const std::string& name, const char* along) {
  ProcessRequest synth;
  synth.program = OBSCUT_SYNTH_PATH;
  // One 600 s file at 50 samples/s keeps each run small; the two stations differ only in
  // --station-along.
  synth.arguments = {"--out",           dir.File(name), "--files",       "1",
                     "--file-seconds",  "600",          "--sample-rate", "50",
                     "--station-along", along};
  synth.folder = dir.path();
  EXPECT_EQ(RunProcess(synth).exitCode, 0);
  return ReadText(dir.File(name + "/shots.txt"));
}

TEST(SyntheticLineTest, StationsAlongALineShareTheShotsWithTheirOwnRanges) {
  ScratchDir dir;
  const auto middle = Lines(MakeStation(dir, "middle", "0"));
  const auto east = Lines(MakeStation(dir, "east", "5"));
  ASSERT_EQ(middle.size(), east.size());
  // More than nine lines leaves at least three shot lines after the seven header lines.
  ASSERT_GT(middle.size(), 9u);
  EXPECT_NE(middle[1], east[1]) << "the station's own position";
  // Shot lines start at index 7, after the header lines.
  for (std::size_t i = 7; i < middle.size(); ++i) {
    std::istringstream a(middle[i]);
    std::istringstream b(east[i]);
    std::string numberA, dayA, hA, mA, sA, yA, xA, numberB, dayB, hB, mB, sB, yB, xB;
    double rangeA = 0.0;
    double rangeB = 0.0;
    a >> numberA >> dayA >> hA >> mA >> sA >> yA >> xA >> rangeA;
    b >> numberB >> dayB >> hB >> mB >> sB >> yB >> xB >> rangeB;
    // The first seven fields are compared as text, so shot number, day, time and shot position
    // must match character for character, with no float rounding.
    EXPECT_EQ(numberA + dayA + hA + mA + sA + yA + xA, numberB + dayB + hB + mB + sB + yB + xB)
        << "shot line " << i;
    // The middle station is at 0 and the east one at 5 on the line, so every range from the middle
    // is 5 more than from the east.
    EXPECT_NEAR(rangeA - rangeB, 5.0, 1e-4) << "shot line " << i;
  }
}

}  // namespace
}  // namespace obscut
