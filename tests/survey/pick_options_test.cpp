// obscut-survey pick's command line read into its own settings: what each option sets, what the
// commands share (--only, --job, -j), and the combinations refused once the line is read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "survey/survey_command.h"

namespace obscut {
namespace {

// Options come in any order, with the survey file first here, and -j3 gives its value in the same
// word.
TEST(SurveyPickCommand, ReadsItsOptionsIntoItsOwnSettings) {
  using Command = SurveyArguments::Command;
  const std::vector<std::string_view> line = {
      "pick",   "s.toml",       "--phase",   "PmP",       "--first-arrival",
      "--only", "P1",           "--only",    "P2/OBS03",  "--channel",
      "2",      "--max-offset", "2.5",       "--reduced", "6,1,3",
      "--band", "3,12",         "--min-snr", "4",         "--min-correlation",
      "-0.5",   "-j3"};
  const SurveyArguments parsed = ParseSurveyArguments(line);
  ASSERT_EQ(parsed.action, cli::Action::kRun) << parsed.problem;
  EXPECT_EQ(parsed.command, Command::kPick);
  const PickCommandOptions& p = parsed.pickOptions;
  EXPECT_EQ(p.surveyFile, "s.toml");
  EXPECT_EQ(p.phase, "PmP");
  EXPECT_EQ(p.mode, PickMode::kFirstArrival);
  EXPECT_EQ(p.only, (std::vector<std::string>{"P1", "P2/OBS03"}));
  EXPECT_TRUE(p.job.empty());
  EXPECT_EQ(p.threads, 3);
  EXPECT_EQ(p.channel, 2);
  EXPECT_EQ(p.maxOffsetKm, 2.5);
  // Earliest gets -12 and Latest gets 12, so the window depends on the offset's size and not its
  // sign: 12 / 6 = 2 s, plus 1 is 3 s and plus 3 is 5 s.
  ASSERT_TRUE(p.window.has_value());
  // 6 km/s reduced, 1 s to 3 s: at 12 km from 3 s to 5 s.
  EXPECT_DOUBLE_EQ(p.window->Earliest(-12.0), 3.0);
  EXPECT_DOUBLE_EQ(p.window->Latest(12.0), 5.0);
  ASSERT_TRUE(p.band.has_value());
  EXPECT_EQ(p.band->lowHz, 3.0);
  EXPECT_EQ(p.band->highHz, 12.0);
  EXPECT_EQ(p.minSnr, 4.0);
  // A negative minimum correlation is accepted, unlike a negative --min-snr, which is refused
  // below.
  EXPECT_EQ(p.minCorrelation, -0.5);

  // A scheduler's task: one job, one thread; nothing else set but the phase and the mode.
  const std::vector<std::string_view> taskLine = {"pick",     "--guided",   "--job",
                                                  "P1/OBS01", "--phase=Pg", "s.toml"};
  const SurveyArguments task = ParseSurveyArguments(taskLine);
  ASSERT_EQ(task.action, cli::Action::kRun) << task.problem;
  const PickCommandOptions& t = task.pickOptions;
  EXPECT_EQ(t.mode, PickMode::kGuided);
  EXPECT_EQ(t.job, "P1/OBS01");
  EXPECT_TRUE(t.only.empty());
  // Without -j the pick runs on one thread.
  EXPECT_EQ(t.threads, 1);
  // Every unset optional setting tests false, so one expression checks that none was filled in.
  EXPECT_FALSE(t.channel || t.maxOffsetKm || t.window || t.band || t.minSnr || t.minCorrelation);

  // Velocities: from |x|/8 to |x|/6, 0.5 s later.
  const std::vector<std::string_view> velocityLine = {
      "pick", "s.toml", "--phase", "Pg", "--first-arrival", "--velocities", "8,6,0.5"};
  const SurveyArguments velocities = ParseSurveyArguments(velocityLine);
  ASSERT_EQ(velocities.action, cli::Action::kRun) << velocities.problem;
  ASSERT_TRUE(velocities.pickOptions.window.has_value());
  // At 24 km: 24 / 8 = 3 s plus the 0.5 s delay gives 3.5 s, and 24 / 6 = 4 s plus 0.5 gives 4.5
  // s.
  EXPECT_DOUBLE_EQ(velocities.pickOptions.window->Earliest(24.0), 3.5);
  EXPECT_DOUBLE_EQ(velocities.pickOptions.window->Latest(24.0), 4.5);

  // Each refused line must be a usage error with exactly this problem text; giving both --guided
  // and --first-arrival counts as giving neither, since exactly one is required.
  const struct {
    std::vector<std::string_view> arguments;
    std::string problem;
  } refused[] = {
      {{"pick", "s.toml", "--first-arrival"}, "--phase is required"},
      {{"pick", "s.toml", "--phase", "Pw"}, "one of --first-arrival and --guided is required"},
      {{"pick", "s.toml", "--phase", "Pw", "--guided", "--first-arrival"},
       "one of --first-arrival and --guided is required"},
      {{"pick", "s.toml", "--phase", "Pw", "--guided", "--reduced", "6,1,3"},
       "--velocities and --reduced set the first arrival's window; --guided follows the hand "
       "picks instead"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--channel", "0"},
       "--channel: '0' is not one of 1 to 4"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--max-offset", "inf"},
       "--max-offset: 'inf' is not a distance in km above 0"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--velocities", "8,6,1,2"},
       "--velocities: '8,6,1,2' is not FAST,SLOW[,DELAY] in km/s and s, FAST >= SLOW > 0"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--band", "12,3"},
       "--band: '12,3' is not LOW,HIGH in Hz, 0 < LOW < HIGH"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--min-snr", "-1"},
       "--min-snr: '-1' is not a ratio of 0 or more"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "-j", "0"},
       "-j: '0' is not a number of jobs (1 or more)"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--job", "P1/A", "--only", "P1"},
       "--job and --only do not go together"},
      {{"pick", "s.toml", "--phase", "Pw", "--first-arrival", "--force"}, "unknown option --force"},
      {{"pick", "s.toml", "--phase"}, "option --phase needs a value"},
  };
  // EXPECT rather than ASSERT, so every refused line is checked even after one of them fails.
  for (const auto& c : refused) {
    const SurveyArguments wrong = ParseSurveyArguments(c.arguments);
    EXPECT_EQ(wrong.action, cli::Action::kUsageError) << c.problem;
    EXPECT_EQ(wrong.problem, c.problem);
  }
}

}  // namespace
}  // namespace obscut
