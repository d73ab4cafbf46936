// obscut-view: look at record sections of SEG-Y files and pick the arrivals.
#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <cstring>

#include "view/view_window.h"

namespace {

void Describe(QCommandLineParser& parser) {
  QCoreApplication::setOrganizationName(QStringLiteral("obscut"));
  QCoreApplication::setApplicationName(QStringLiteral("obscut-view"));
  QCoreApplication::setApplicationVersion(QStringLiteral(OBSCUT_VERSION));
  parser.setApplicationDescription(QStringLiteral(
      "Shows record sections of SEG-Y files (obscut's native files and standard SEG-Y) and\n"
      "picks arrivals. The picks of FILE.sgy are kept in FILE.picks.csv beside it. The\n"
      "display and picking settings are remembered from one start to the next."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("SEG-Y files, or a survey file (.toml), to open"),
                               QStringLiteral("[FILE...]"));
}

// Whether the command line only asks for the help or the version: answered without a
// display (a terminal on a cluster's login node, a packaging script).
bool AsksForTextOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
      if (std::strcmp(argv[i], option) == 0) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForTextOnly(argc, argv)) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    Describe(parser);
    parser.process(application);  // prints and exits
    return 0;
  }
  QApplication application(argc, argv);
  QCommandLineParser parser;
  Describe(parser);
  parser.process(application);

  QSettings remembered;
  obscut::ViewWindow window;
  window.RememberSettings(&remembered);
  window.show();
  if (!parser.positionalArguments().isEmpty()) {
    window.OpenFiles(parser.positionalArguments());
  }
  return QApplication::exec();
}
