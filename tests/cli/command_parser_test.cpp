// The rules every command's line is read by (src/cli), on a small command of its own, and the
// help of the five real commands as help2man and a terminal need it.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "section/section_options.h"
#include "segy_tool/segy_tool_command.h"
#include "survey/survey_command.h"
#include "synth/synth_options.h"

namespace obscut {
namespace {

// A command with a value option, a checked number, a flag, a required option, arguments and a
// final check: what it read, or the answer.
struct Outcome {
  // Filled by the option callbacks during Parse. `parsed` holds the action and the one-line
  // problem.
  cli::Parsed parsed;
  std::string name;
  std::optional<int> count;
  bool loud = false;
  std::vector<std::string> files;
};

Outcome ParseSmall(std::vector<std::string_view> arguments) {
  Outcome outcome;
  cli::CommandParser parser("small", {"small --name N [OPTION]... FILE...", "", "a file", ""});
  CLI::App& app = parser.app();
  parser
      .AddValue(
          app, "--name,-n", "N",
          [&outcome](const std::string& text) {
            outcome.name = text;
            return std::optional<std::string>();
          },
          "a name")
      ->required();
  parser.AddValue(
      app, "--count", "K",
      [&outcome](const std::string& text) -> std::optional<std::string> {
        // NumberIn yields nothing outside 1 to 9, so 0 and 10 are refused with the Needs text,
        // "--count needs 1 to 9".
        outcome.count = cli::NumberIn(text, 1, 9);
        return outcome.count ? std::nullopt : std::optional(cli::Needs("--count", "1 to 9"));
      },
      "a count", "1");
  app.add_flag("--loud", outcome.loud, "louder");
  parser.AddArguments(app);
  // The callback runs after the options and arguments are read. A Refusal thrown there becomes a
  // usage error carrying its message.
  app.callback([&] {
    if (parser.Arguments(app).size() > 4) {
      throw cli::Refusal("four files at most");
    }
  });
  outcome.parsed = parser.Parse(arguments);
  // The arguments are read back after Parse, so they include those after "--".
  outcome.files = parser.Arguments(app);
  return outcome;
}

TEST(CommandParser, ReadsValuesArgumentsAndTheEndOfOptions) {
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    // The expected --name value. The trailing underscore keeps it apart from the case's label.
    std::string name_;
    std::vector<std::string> files;
    std::optional<int> count = std::nullopt;
  } cases[] = {
      {"value as the next argument, even with a dash", {"--name", "-x", "f"}, "-x", {"f"}},
      {"value after '='", {"f", "--name=a=b"}, "a=b", {"f"}},
      {"an empty value after '='", {"--name=", "f"}, "", {"f"}},
      {"a short option's value attached", {"-nabc"}, "abc", {}},
      {"the last occurrence counts", {"--count", "x", "--count=3", "-n", "a"}, "a", {}, 3},
      {"'--' ends the options",
       {"-n", "a", "--", "--count", "-x", "--help", "--"},
       "a",
       {"--count", "-x", "--help", "--"}},
      {"'--' as an option's value", {"-n", "--", "f"}, "--", {"f"}},
      {"a lone '-' and an empty argument are arguments", {"-", "-n", "a", ""}, "a", {"-", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = ParseSmall(c.arguments);
    ASSERT_EQ(outcome.parsed.action, cli::Action::kRun) << outcome.parsed.problem;
    EXPECT_EQ(outcome.name, c.name_);
    EXPECT_EQ(outcome.files, c.files);
    // Only the cases that set a count check it. In the others, --count is never given.
    if (c.count) {
      EXPECT_EQ(outcome.count, c.count);
    }
  }
}

TEST(CommandParser, AnswersTheFirstProblemInOneLine) {
  using cli::Action;
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    Action action;
    std::string problem;
  } cases[] = {
      {"help wins over what follows", {"--help", "--colour"}, Action::kHelp, ""},
      {"help wins over a refused value", {"-n", "a", "--count", "0", "-h"}, Action::kHelp, ""},
      {"help wins over a missing value", {"--version", "--count"}, Action::kVersion, ""},
      {"not over an unknown option before it",
       {"--colour", "--help"},
       Action::kUsageError,
       "unknown option --colour"},
      {"an unknown option, named without its value",
       {"-n", "a", "--colour=red"},
       Action::kUsageError,
       "unknown option --colour"},
      {"an unknown short option", {"-n", "a", "-5"}, Action::kUsageError, "unknown option -5"},
      {"unknown options come before refused values",
       {"--count", "0", "-n", "a", "--colour"},
       Action::kUsageError,
       "unknown option --colour"},
      {"a missing value",
       {"-n", "a", "--count"},
       Action::kUsageError,
       "option --count needs a value"},
      {"a refused value",
       {"-n", "a", "--count", "10"},
       Action::kUsageError,
       "--count needs 1 to 9"},
      {"a refused value comes before a missing required option",
       {"--count", "0"},
       Action::kUsageError,
       "--count needs 1 to 9"},
      {"a required option", {"f"}, Action::kUsageError, "--name is required"},
      {"the final check comes last",
       {"a", "b", "c", "d", "e", "-n", "x"},
       Action::kUsageError,
       "four files at most"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = ParseSmall(c.arguments);
    EXPECT_EQ(outcome.parsed.action, c.action);
    EXPECT_EQ(outcome.parsed.problem, c.problem);
  }
  // Besides the message, a missing value names its option in valueMissingFor.
  EXPECT_EQ(ParseSmall({"-n", "a", "--count"}).parsed.valueMissingFor, "--count");
}

TEST(CommandParser, NamesTheCommandsWhenNoneOrAWrongOneIsGiven) {
  // Only "first" takes arguments, so "first second" gives "second" to it as a file. "second"
  // rejects any argument, even one after "--".
  const auto parse = [](std::vector<std::string_view> arguments) {
    cli::CommandParser parser("tool", {"tool COMMAND", "", "", ""});
    CLI::App* first = parser.AddCommand("first", "the first");
    parser.AddArguments(*first);
    parser.AddCommand("second", "the second");
    parser.AddCommand("third", "the third");
    return parser.Parse(arguments);
  };
  EXPECT_EQ(parse({}).problem, "a command is needed: first, second or third");
  EXPECT_EQ(parse({"fourth"}).problem, "unknown command fourth (first, second or third)");
  EXPECT_EQ(parse({"second", "x"}).problem, "unexpected argument x");
  EXPECT_EQ(parse({"second", "--", "x"}).problem, "unexpected argument x");
  EXPECT_EQ(parse({"first", "second"}).action, cli::Action::kRun);  // a file named so
  EXPECT_EQ(parse({"third", "--help"}).action, cli::Action::kHelp);
  EXPECT_EQ(parse({"--version", "third"}).action, cli::Action::kVersion);
}

// An option with a fixed set of values names them when a value is refused and, when it is
// required, when it is missing; a required option missing before it is named as ever.
TEST(CommandParser, NamesTheValuesOfAChoice) {
  enum class Mode { kNone, kFast, kSlow, kExact };
  struct Chosen {
    cli::Parsed parsed;
    Mode mode = Mode::kNone;
  };
  const auto parse = [](std::vector<std::string_view> arguments) {
    Chosen chosen;
    cli::CommandParser parser("tool", {"tool COMMAND", "", "", ""});
    std::string ignored;
    // --user belongs to the top-level parser and is required there. Its absence is reported before
    // the command's own required --mode.
    parser
        .AddValue(
            parser.app(), "--user", "U",
            [&ignored](const std::string& text) -> std::optional<std::string> {
              ignored = text;
              return std::nullopt;
            },
            "who")
        ->required();
    CLI::App* run = parser.AddCommand("run", "run it");
    // The choice matches its names exactly, so "Fast" is refused. The mode stays kNone whenever it
    // is refused or missing.
    parser
        .AddChoice<Mode>(*run, "-m,--mode", "M",
                         {{"fast", Mode::kFast}, {"slow", Mode::kSlow}, {"exact", Mode::kExact}},
                         chosen.mode, "fast, slow or exact")
        ->required();
    chosen.parsed = parser.Parse(arguments);
    return chosen;
  };
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    Mode mode;
    std::string problem;
  } cases[] = {
      {"chosen", {"--user", "u", "run", "--mode", "slow"}, Mode::kSlow, ""},
      {"by its short name, the last counts",
       {"--user", "u", "run", "-m", "fast", "--mode=exact"},
       Mode::kExact,
       ""},
      {"missing", {"--user", "u", "run"}, Mode::kNone, "--mode is required: fast, slow or exact"},
      {"refused",
       {"--user", "u", "run", "--mode", "Fast"},
       Mode::kNone,
       "--mode: 'Fast' is not one of fast, slow, exact"},
      {"an earlier required option missing", {"run"}, Mode::kNone, "--user is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Chosen chosen = parse(c.arguments);
    EXPECT_EQ(chosen.parsed.action,
              c.problem.empty() ? cli::Action::kRun : cli::Action::kUsageError);
    EXPECT_EQ(chosen.parsed.problem, c.problem);
    EXPECT_EQ(chosen.mode, c.mode);
  }
}

// An option that several commands declare alike is listed once among the program's options;
// one that a command declares its own way, or alone, under that command.
TEST(CommandHelp, ListsAnOptionDeclaredAlikeOnceAndAnOwnOneUnderItsCommand) {
  cli::CommandParser parser("tool", {"tool COMMAND", "", "", ""});
  std::string ignored;
  const auto into = [&ignored](const std::string& text) -> std::optional<std::string> {
    ignored = text;
    return std::nullopt;
  };
  // first and second declare --only with the same value name and text. Help therefore lists it
  // once under Options, while third's own --only NAME appears indented under third.
  for (const char* name : {"first", "second"}) {
    CLI::App* command = parser.AddCommand(name, std::string("the ") + name);
    parser.AddValue(*command, "--only", "ID", into, "only job ID");
  }
  CLI::App* third = parser.AddCommand("third", "the third");
  parser.AddValue(*third, "--only", "NAME", into, "only station NAME");
  parser.AddValue(*third, "--seed", "N", into, "seed", "1");
  const std::string help = parser.Help();
  EXPECT_NE(help.find("\n  third                 the third\n"
                      "    --only NAME         only station NAME\n"
                      "    --seed N            seed (default 1)\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("\nOptions:\n"
                      "  -h, --help            show this help and exit\n"
                      "  --version             show the version and exit\n"
                      "  --only ID             only job ID\n"),
            std::string::npos)
      << help;
  // The shared --only ID and the help option must not be repeated under any command.
  EXPECT_EQ(help.find("    --only ID"), std::string::npos) << help;
  EXPECT_EQ(help.find("    -h, --help"), std::string::npos) << help;
}

std::string SegyToolHelp() {
  // The help goes to a temporary file, which is rewound and read back byte by byte, since
  // RunSegyToolCommand writes to FILE streams.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const std::vector<std::string_view> help = {"--help"};
  EXPECT_EQ(RunSegyToolCommand(help, out, err), 0);
  std::rewind(out);
  std::string text;
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
    text.push_back(static_cast<char>(c));
  }
  std::fclose(out);
  std::fclose(err);
  return text;
}

// help2man makes the manual pages from --help: it needs the usage line and option lines that
// start with a dash; a terminal needs lines of at most 80 characters.
TEST(CommandHelp, EveryCommandListsItsOptionsWithDefaultsInEightyColumns) {
  const struct {
    const char* program;
    std::string help;
    std::vector<std::string> lines;  // lines the help must hold
  } cases[] = {
      {"obscut-batch",
       BatchUsage("obscut-batch"),
       {"  --max-time S          window end in seconds after the shot (default 60)",
        "  --channel N           recorder channel 1 to 4, or 0 for all four (default 0)",
        "                        (default native)"}},
      {"obscut-section",
       SectionUsage("obscut-section"),
       {"  -o, --output PNG      where to write the picture",
        "                        (default FILE.png beside FILE)",
        "  --size WxH            picture size in pixels (default 1600x1000)"}},
      {"obscut-synth",
       SynthUsage("obscut-synth"),
       {"  --files K             number of recorder files, 1 to 999 (default 3)",
        "  --station NAME        station name for the file headers (default OBS07)"}},
      {"obscut-survey",
       SurveyUsage("obscut-survey"),
       {"    -j, --jobs N        run N jobs at once (default the number of cores)",
        "  --only ID             only job LINE/STATION, or every job of LINE; may be",
        "  export                a line's picks for RAYINVR (tx.in), TOMO2D or FAST,",
        "    --format F          txin (RAYINVR's tx.in), tomo2d or fast; required",
        "  relocate              each station's place, depth, water velocity and time",
        "    --only STATION      only station STATION, from its picks of every line;",
        "    --resamples N       bootstrap resamples of the picks for the 2-sigma",
        "                        uncertainties (default 1000)",
        "  pick                  automatic picks of a phase on each job's SEG-Y file of",
        "    --min-snr R         no pick where the signal-to-noise ratio is lower",
        "                        (default 1.5)"}},
      {"obscut-segy",
       SegyToolHelp(),
       {"    --min-time S        the window start the native file was cut with, in"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // rfind at position 0 only matches a prefix, so the help must begin with the usage line naming
    // the program.
    EXPECT_EQ(c.help.rfind(std::string("Usage: ") + c.program + " ", 0), 0u) << c.help;
    for (const std::string& line : c.lines) {
      // Each expected line must stand as a whole line between newlines. This also checks where the
      // help wraps its text.
      EXPECT_NE(c.help.find("\n" + line + "\n"), std::string::npos) << line << "\n" << c.help;
    }
    EXPECT_NE(c.help.find("\n  -h, --help            show this help and exit\n"),
              std::string::npos);
    EXPECT_NE(c.help.find("\n  --version             show the version and exit\n"),
              std::string::npos);
    // The help is walked line by line. A final line without a newline stops the test, and every
    // line must fit in 80 columns.
    std::size_t start = 0;
    while (start < c.help.size()) {
      const std::size_t end = c.help.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "the help ends without a newline";
      EXPECT_LE(end - start, 80u) << c.help.substr(start, end - start);
      start = end + 1;
    }
  }
}

}  // namespace
}  // namespace obscut
