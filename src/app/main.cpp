// obscut: the desktop program. Its whole life is the main dialog; it takes no arguments but
// --help and --version, which answer on the terminal without opening a window.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <string_view>

#include "app/app_icon.h"
#include "app/main_dialog.h"
#include "app/qt_user_prompts.h"
#include "cli/command_line.h"

namespace {
constexpr char kHelp[] =
    "Usage: obscut\n"
    "The desktop program: cuts, for every shot of a shot table, the window of an\n"
    "ocean-bottom seismometer's recording that follows it into SEG-Y files, one per\n"
    "channel, with a processing log. Everything is chosen in its dialogs; obscut-batch\n"
    "does the same from the command line.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kHelp, stdout);
    return obscut::cli::kExitDone;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    obscut::cli::PrintVersion(stdout, "obscut");
    return obscut::cli::kExitDone;
  }
  QApplication application(argc, argv);
  // The title of the program, and the caption of every message box, is its executable's name.
  QApplication::setApplicationName(
      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  QApplication::setWindowIcon(obscut::AppIcon());

  obscut::QtUserPrompts prompts;
  obscut::MainDialog dialog(prompts);
  dialog.exec();
  return 0;
}
