#include "cli/command_parser.h"

#include <algorithm>
#include <memory>

#include "cli/command_line.h"
#include "cli/help_layout.h"
#include "cli/option_values.h"

namespace obscut::cli {
namespace {

// Thrown by the --help and --version flags the moment they are read, so that they win over
// whatever follows them but not over a wrong argument before them.
struct HelpAsked {};
struct VersionAsked {};

bool LooksLikeOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

// "--speed=3" names the option --speed.
std::string OptionName(const std::string& argument) {
  return argument.substr(0, argument.find('='));
}

// "a, b or c".
std::string ListOfNames(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return list;
}

// The names of `app`'s commands, in the order they were declared.
std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) {
    if (!command->get_name().empty()) {
      names.push_back(command->get_name());
    }
  }
  return names;
}

// --help and --version, answered the moment they are read.
void AddHelpAndVersionTo(CLI::App& app) {
  app.set_help_flag();
  app.add_flag_callback(
         "-h,--help", [] { throw HelpAsked{}; }, "show this help and exit")
      ->trigger_on_parse();
  app.add_flag_callback(
         "--version", [] { throw VersionAsked{}; }, "show the version and exit")
      ->trigger_on_parse();
}

}  // namespace

CommandParser::CommandParser(std::string program, HelpTexts texts)
    : program_(std::move(program)), app_(std::make_unique<CLI::App>("", program_)) {
  // Unknown arguments are kept to be named in our words, in the order of the command line.
  app_->allow_extras();
  app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddHelpAndVersionTo(*app_);
  const std::shared_ptr<const HelpTexts> shared = std::make_shared<HelpTexts>(std::move(texts));
  app_->formatter_fn([shared](const CLI::App* app, const std::string&, CLI::AppFormatMode) {
    return LayOutHelp(*app, *shared);
  });
}

CLI::App* CommandParser::AddCommand(const std::string& name, const std::string& help) {
  CLI::App* command = app_->add_subcommand(name, help);
  command->allow_extras();
  AddHelpAndVersionTo(*command);
  app_->require_subcommand(0, 1);
  return command;
}

CLI::Option* CommandParser::AddValue(CLI::App& on, const std::string& names,
                                     const std::string& label, ValueReader reader,
                                     const std::string& help, const std::string& defaultText) {
  CLI::Option* option = on.add_option_function<std::string>(
      names,
      [reader = std::move(reader)](const std::string& text) {
        if (std::optional<std::string> problem = reader(text)) {
          throw Refusal(*problem);
        }
      },
      help);
  option->option_text(label);
  if (!defaultText.empty()) {
    option->default_str(defaultText);
  }
  return option;
}

CLI::Option* CommandParser::AddChoice(CLI::App& on, const std::string& names,
                                      const std::string& label, std::vector<std::string> choices,
                                      std::function<void(std::size_t)> chosen,
                                      const std::string& help) {
  std::string oneOf = "one of ";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    oneOf += i == 0 ? "" : ", ";
    oneOf += choices[i];
  }
  // Named as CLI11 names it (the first long name), once it is declared.
  const auto name = std::make_shared<std::string>();
  CLI::Option* option = AddValue(
      on, names, label,
      [choices, chosen = std::move(chosen), oneOf,
       name](const std::string& text) -> std::optional<std::string> {
        const auto found = std::find(choices.begin(), choices.end(), text);
        if (found == choices.end()) {
          return IsNot(*name, text, oneOf);
        }
        chosen(static_cast<std::size_t>(found - choices.begin()));
        return std::nullopt;
      },
      help);
  *name = option->get_name();
  choices_.emplace_back(option, std::move(choices));
  return option;
}

void CommandParser::AddArguments(const CLI::App& on) {
  takesArguments_.push_back(&on);
}

bool CommandParser::TakesArguments(const CLI::App& on) const {
  return std::find(takesArguments_.begin(), takesArguments_.end(), &on) != takesArguments_.end();
}

// The app whose arguments stand last: the command given, else the program.
const CLI::App& CommandParser::Innermost() const {
  const CLI::App* command = GivenCommand();
  return command != nullptr ? *command : *app_;
}

std::vector<std::string> CommandParser::Arguments(const CLI::App& on) const {
  // CLI11 keeps what no option took, in order; the options among them are unknown ones.
  std::vector<std::string> arguments;
  for (const std::string& argument : on.remaining(false)) {
    if (!LooksLikeOption(argument)) {
      arguments.push_back(argument);
    }
  }
  if (&on == &Innermost()) {
    arguments.insert(arguments.end(), afterOptions_.begin(), afterOptions_.end());
  }
  return arguments;
}

// Whether `argument` is an option whose value is the next argument.
bool CommandParser::ValueFollows(std::string_view argument) const {
  std::string name;
  if (argument.starts_with("--") && argument.find('=') == std::string_view::npos) {
    name = std::string(argument);
  } else if (argument.size() == 2 && argument[0] == '-' && argument[1] != '-') {
    name = std::string(argument);
  } else {
    return false;
  }
  const CLI::App& app = *app_;
  std::vector<const CLI::App*> apps = app.get_subcommands({});
  apps.push_back(&app);
  for (const CLI::App* on : apps) {
    const CLI::Option* option = on->get_option_no_throw(name);
    if (option != nullptr && option->get_items_expected_max() > 0) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> CommandParser::ReversedArguments(
    std::span<const std::string_view> arguments) {
  std::vector<std::string> texts;
  afterOptions_.clear();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // "--" ends the options (unless it is an option's value): CLI11 sees none of what follows.
    if (argument == "--") {
      afterOptions_.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    // CLI11 reads "--name=" as "--name" and takes the next argument as its value; an empty
    // value after '=' is a value all the same.
    if (argument.starts_with("--") && argument.ends_with("=") &&
        ValueFollows(argument.substr(0, argument.size() - 1))) {
      texts.emplace_back(argument.substr(0, argument.size() - 1));
      texts.emplace_back();
      continue;
    }
    texts.emplace_back(argument);
    if (ValueFollows(argument) && i + 1 < arguments.size()) {
      texts.emplace_back(arguments[++i]);
    }
  }
  std::reverse(texts.begin(), texts.end());
  return texts;
}

// The first argument no option or command took: an unknown option, or an argument where none
// is expected.
std::optional<std::string> CommandParser::FirstStrayArgument() const {
  const CLI::App* command = GivenCommand();
  for (const CLI::App* on : {static_cast<const CLI::App*>(app_.get()), command}) {
    if (on == nullptr) {
      continue;
    }
    for (const std::string& argument : on->remaining(false)) {
      if (LooksLikeOption(argument)) {
        return "unknown option " + OptionName(argument);
      }
      if (TakesArguments(*on)) {
        continue;
      }
      const std::vector<std::string> commands = CommandNames(*on);
      if (!commands.empty() && command == nullptr) {
        return "unknown command " + argument + " (" + ListOfNames(commands) + ")";
      }
      return "unexpected argument " + argument;
    }
  }
  if (!afterOptions_.empty() && !TakesArguments(Innermost())) {
    return "unexpected argument " + afterOptions_.front();
  }
  return std::nullopt;
}

// CLI11 refuses the first required option missing, the program's before the command's, in
// the order they were declared: when it is one of AddChoice, its values are named too.
std::optional<std::string> CommandParser::MissingChoice() const {
  for (const CLI::App* on : {static_cast<const CLI::App*>(app_.get()), GivenCommand()}) {
    if (on == nullptr) {
      continue;
    }
    for (const CLI::Option* option : on->get_options()) {
      if (!option->get_required() || option->count() != 0) {
        continue;
      }
      for (const auto& [choiceOption, choices] : choices_) {
        if (choiceOption == option) {
          return option->get_name() + " is required: " + ListOfNames(choices);
        }
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

Parsed CommandParser::Parse(std::span<const std::string_view> arguments) {
  Parsed parsed;
  auto refused = [&](std::string problem) {
    parsed.action = Action::kUsageError;
    parsed.problem = FirstStrayArgument().value_or(std::move(problem));
    return parsed;
  };
  std::vector<std::string> reversed = ReversedArguments(arguments);
  const std::string last = reversed.empty() ? std::string() : reversed.front();
  try {
    app_->parse(reversed);
  } catch (const HelpAsked&) {
    if (auto stray = FirstStrayArgument()) {
      return refused(*stray);
    }
    parsed.action = Action::kHelp;
    return parsed;
  } catch (const VersionAsked&) {
    if (auto stray = FirstStrayArgument()) {
      return refused(*stray);
    }
    parsed.action = Action::kVersion;
    return parsed;
  } catch (const Refusal& refusal) {
    return refused(refusal.what());
  } catch (const CLI::RequiredError& missing) {
    return refused(MissingChoice().value_or(missing.what()));
  } catch (const CLI::ArgumentMismatch& mismatch) {
    // A value can only be missing at the end of the line: the option is the last argument.
    if (LooksLikeOption(last) && !FirstStrayArgument()) {
      parsed.valueMissingFor = OptionName(last);
      return refused("option " + parsed.valueMissingFor + " needs a value");
    }
    return refused(mismatch.what());
  } catch (const CLI::ParseError& error) {
    return refused(error.what());
  }
  if (auto stray = FirstStrayArgument()) {
    return refused(*stray);
  }
  const std::vector<std::string> commands = CommandNames(*app_);
  if (!commands.empty() && app_->get_subcommands().empty()) {
    return refused("a command is needed: " + ListOfNames(commands));
  }
  return parsed;
}

const CLI::App* CommandParser::GivenCommand() const {
  const std::vector<CLI::App*> given = app_->get_subcommands();
  return given.empty() ? nullptr : given.front();
}

std::string CommandParser::Help() const {
  return app_->help();
}

}  // namespace obscut::cli
