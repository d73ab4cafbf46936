// A command's options read by CLI11 the way every obscut command reads them:
//  - values follow their option as the next argument (even one that starts with '-') or
//    after '=' (even an empty one); a later occurrence replaces an earlier one; "--" ends the
//    options, and a lone "-" is an argument;
//  - --help (-h) and --version are answered where they stand, unless an unknown option came
//    before them: they win over refused values and missing ones;
//  - a problem is one line in our words, the first of: an unknown option or argument (in the
//    order of the command line), a value missing at the end, a refused value (in the order the
//    options are declared), a required option missing, what the command checks once
//    everything is read (its final callback, or a command's).
// Commands declare their options on app() with CLI11's own calls and the helpers below.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_line.h"

namespace obscut::cli {

// Thrown by an option's reader or a command's final check: the whole message the user reads.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads one option's text into the command's settings; the whole message when it is refused.
using ValueReader = std::function<std::optional<std::string>(const std::string& text)>;

// Help texts as we lay them out: the usage lines, what the command does, the commands and
// options with their value names and defaults, "--", then the closing text (exit status).
struct HelpTexts {
  std::string usage;         // after "Usage: ", lines after the first start with "  or:  "
  std::string about;         // what the command does, lines of at most 80 characters
  std::string endOfOptions;  // what every argument after "--" is; empty: no arguments
  std::string closing;       // after the options: notes and the exit status
};

class CommandParser {
 public:
  CommandParser(std::string program, HelpTexts texts);
  CommandParser(const CommandParser&) = delete;
  CommandParser& operator=(const CommandParser&) = delete;

  CLI::App& app() { return *app_; }

  // A subcommand: its options are declared on the returned app; --help and --version still
  // work after its name. `help` says in one or more lines what it does.
  CLI::App* AddCommand(const std::string& name, const std::string& help);

  // An option with a value on `on` (app() or a command). `reader` checks the text and stores
  // it once the whole line is read; only the last occurrence counts.
  // `label` names the value in the help ("FILE"); `defaultText` is shown as its default.
  CLI::Option* AddValue(CLI::App& on, const std::string& names, const std::string& label,
                        ValueReader reader, const std::string& help,
                        const std::string& defaultText = "");

  // An option on `on` whose value is one of `choices`, named in this order by its messages:
  // another value is refused as "--format: 'segy' is not one of txin, tomo2d, fast", and when
  // the option is made required its absence as "--format is required: txin, tomo2d or fast".
  // `chosen` gets the index of the value given, once the whole line is read.
  CLI::Option* AddChoice(CLI::App& on, const std::string& names, const std::string& label,
                         std::vector<std::string> choices, std::function<void(std::size_t)> chosen,
                         const std::string& help);
  // The same with each value's text beside what it stores into `into`.
  template <typename Value>
  CLI::Option* AddChoice(CLI::App& on, const std::string& names, const std::string& label,
                         std::vector<std::pair<std::string, Value>> choices, Value& into,
                         const std::string& help) {
    std::vector<std::string> texts;
    for (const auto& choice : choices) {
      texts.push_back(choice.first);
    }
    return AddChoice(
        on, names, label, std::move(texts),
        [choices = std::move(choices), &into](std::size_t chosen) {
          into = choices[chosen].second;
        },
        help);
  }

  // `on` (app() or a command) takes arguments, any number: the command checks how many.
  void AddArguments(const CLI::App& on);
  // The arguments given to `on`, in order: those among its options, then all after "--".
  // Available to the final callbacks.
  std::vector<std::string> Arguments(const CLI::App& on) const;

  // `arguments` without the program name.
  Parsed Parse(std::span<const std::string_view> arguments);

  // The command that was given (nullptr when none or the app has no commands).
  const CLI::App* GivenCommand() const;

  std::string Help() const;

 private:
  std::vector<std::string> ReversedArguments(std::span<const std::string_view> arguments);
  bool ValueFollows(std::string_view argument) const;
  bool TakesArguments(const CLI::App& on) const;
  const CLI::App& Innermost() const;
  std::optional<std::string> FirstStrayArgument() const;
  std::optional<std::string> MissingChoice() const;

  std::string program_;
  std::unique_ptr<CLI::App> app_;
  std::vector<const CLI::App*> takesArguments_;
  std::vector<std::string> afterOptions_;  // every argument after "--"
  // The options of AddChoice and their values, for the message of a missing one.
  std::vector<std::pair<const CLI::Option*, std::vector<std::string>>> choices_;
};

}  // namespace obscut::cli
