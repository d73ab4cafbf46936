// obscut-view: look at record sections of SEG-Y files and pick the arrivals.
#include <QApplication>
#include <QCommandLineParser>

#include "view/view_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("obscut-view"));
  QApplication::setApplicationVersion(QStringLiteral(OBSCUT_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Shows record sections of SEG-Y files (obscut's native files and standard SEG-Y) and\n"
      "picks arrivals. The picks of FILE.sgy are kept in FILE.picks.csv beside it."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("SEG-Y files to open"),
                               QStringLiteral("[FILE...]"));
  parser.process(application);

  obscut::ViewWindow window;
  window.show();
  if (!parser.positionalArguments().isEmpty()) {
    window.OpenFiles(parser.positionalArguments());
  }
  return QApplication::exec();
}
