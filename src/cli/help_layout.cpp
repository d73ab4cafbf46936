#include "cli/help_layout.h"

#include <set>
#include <sstream>

namespace obscut::cli {
namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kNameColumn = 24;  // where the descriptions start

// "-j, --jobs N": short names first, then long ones, then the value's name.
std::string OptionColumn(const CLI::Option& option) {
  std::string names;
  for (const std::string& name : option.get_snames()) {
    names += (names.empty() ? "-" : ", -") + name;
  }
  for (const std::string& name : option.get_lnames()) {
    names += (names.empty() ? "--" : ", --") + name;
  }
  if (!option.get_option_text().empty()) {
    names += " " + option.get_option_text();
  }
  return names;
}

// The description's lines, with "(default X)" after the last one, or on a line of its own
// where it would not fit.
std::vector<std::string> DescriptionLines(const std::string& description,
                                          const std::string& defaultText, std::size_t column) {
  std::vector<std::string> lines;
  std::istringstream text(description);
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  if (!defaultText.empty()) {
    const std::string shown = "(default " + defaultText + ")";
    if (lines.empty()) {
      lines.push_back(shown);
    } else if (column + lines.back().size() + 1 + shown.size() < kLineWidth) {
      lines.back() += " " + shown;
    } else {
      lines.push_back(shown);
    }
  }
  return lines;
}

// Two commands declare an option alike when it has the same names and says the same.
std::string OptionKey(const CLI::Option& option) {
  return OptionColumn(option) + "\n" + option.get_description();
}

void WriteEntry(std::ostringstream& out, std::size_t indent, const std::string& name,
                const std::string& description, const std::string& defaultText) {
  const std::string head = std::string(indent, ' ') + name;
  const std::vector<std::string> lines = DescriptionLines(description, defaultText, kNameColumn);
  out << head;
  if (lines.empty()) {
    out << "\n";
    return;
  }
  if (head.size() + 2 > kNameColumn) {
    out << "\n" << std::string(kNameColumn, ' ');
  } else {
    out << std::string(kNameColumn - head.size(), ' ');
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out << (i > 0 ? std::string(kNameColumn, ' ') : "") << lines[i] << "\n";
  }
}

// The options of `app` but those whose key (see OptionKey) is in `left`.
void WriteOptions(std::ostringstream& out, const CLI::App& app, std::size_t indent,
                  const std::set<std::string>& left = {}) {
  for (const CLI::Option* option : app.get_options([&left](const CLI::Option* o) {
         return o->nonpositional() && !left.contains(OptionKey(*o));
       })) {
    WriteEntry(out, indent, OptionColumn(*option), option->get_description(),
               option->get_default_str());
  }
}

}  // namespace

std::string LayOutHelp(const CLI::App& app, const HelpTexts& texts) {
  std::ostringstream out;
  out << "Usage: " << texts.usage << "\n" << texts.about;
  const std::vector<const CLI::App*> commands =
      app.get_subcommands([](const CLI::App* command) { return !command->get_name().empty(); });
  // An option that several commands declare alike, or one declare as the program does
  // (--help and --version), is listed once, with the program's; one that a single command
  // has, or declares its own way, under its command.
  std::set<std::string> seen;
  for (const CLI::Option* option : app.get_options()) {
    seen.insert(OptionKey(*option));
  }
  std::set<std::string> alike;
  for (const CLI::App* command : commands) {
    for (const CLI::Option* option : command->get_options()) {
      if (!seen.insert(OptionKey(*option)).second) {
        alike.insert(OptionKey(*option));
      }
    }
  }
  if (!commands.empty()) {
    out << "\nCommands:\n";
    for (const CLI::App* command : commands) {
      WriteEntry(out, 2, command->get_name(), command->get_description(), "");
      WriteOptions(out, *command, 4, alike);
    }
  }
  out << "\nOptions:\n";
  WriteOptions(out, app, 2);
  // Those several commands declare alike, in the order they first appear, but the program's
  // own --help and --version.
  std::set<std::string> written;
  for (const CLI::Option* option : app.get_options()) {
    written.insert(OptionKey(*option));
  }
  for (const CLI::App* command : commands) {
    std::set<std::string> left;
    for (const CLI::Option* option : command->get_options()) {
      const std::string key = OptionKey(*option);
      if (!alike.contains(key) || !written.insert(key).second) {
        left.insert(key);
      }
    }
    WriteOptions(out, *command, 2, left);
  }
  if (!texts.endOfOptions.empty()) {
    WriteEntry(out, 2, "--", "end of options: every later argument is " + texts.endOfOptions, "");
  }
  if (!texts.closing.empty()) {
    out << "\n" << texts.closing;
  }
  return out.str();
}

}  // namespace obscut::cli
