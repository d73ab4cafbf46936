// obscut-section: a record-section picture of one SEG-Y file written by obscut.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "section/offscreen_gui.h"
#include "section/prepared_section.h"
#include "section/section_options.h"
#include "section/section_picture.h"
#include "section/segy_section_reader.h"

namespace {
using obscut::cli::kExitUsage;
constexpr int kExitWritten = obscut::cli::kExitDone;
constexpr int kExitFileProblem = obscut::cli::kExitFailed;
constexpr char kProgram[] = "obscut-section";

// Prints "obscut-section: message" on stderr and returns `status`, so that a caller can stop with
// `return Fail(...)`.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace obscut;
  // Drops argv[0]; the parser sees only the options and the file.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const SectionArguments parsed = ParseSectionArguments(arguments);
  const auto help = [] { return SectionUsage(kProgram); };
  // A value here means parsing has settled the exit status, either by answering the command line
  // or by refusing it, and the program stops with that status.
  if (const auto answered =
          cli::Answer({parsed.action, parsed.problem, {}}, kProgram, help, stdout, stderr)) {
    return *answered;
  }
  const SectionSettings& settings = parsed.settings;

  auto read = ReadSegySection(settings.inputPath);
  if (const auto* problem = std::get_if<std::string>(&read)) {
    // An unreadable file is a file problem, exit status 1.
    return Fail(kExitFileProblem, *problem);
  }
  const auto prepared = PrepareSection(std::get<SegySection>(read), settings);
  if (const auto* problem = std::get_if<std::string>(&prepared)) {
    // PrepareSection refuses only band corners that do not fit the file, so this counts as a wrong
    // command line, exit status 2.
    return Fail(kExitUsage, "--band: " + *problem);
  }

  // The platform must be chosen before the QGuiApplication below is built, which is why this call
  // comes first.
  UseOffscreenPlatformUnlessChosen();
  // Qt gets only the program name, so it never sees obscut's own options. qtArgc is held by
  // reference and lives to the end of main.
  int qtArgc = 1;
  QGuiApplication application(qtArgc, argv);
  const QImage picture = DrawSection(std::get<PreparedSection>(prepared), settings.style,
                                     settings.width, settings.height);
  // Coded in memory, then written whole: the picture's name never holds a cut PNG (a full
  // disk leaves the earlier picture, or none), and a failure names the system's cause.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(picture)) {
    return Fail(kExitFileProblem,
                "cannot write " + settings.outputPath + ": " + writer.errorString().toStdString());
  }
  try {
    ReplaceFileWhole(settings.outputPath,
                     std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  } catch (const FileError& error) {
    return Fail(kExitFileProblem, error.what());
  }
  // On success the written picture's path goes to stdout.
  std::printf("%s\n", settings.outputPath.c_str());
  return kExitWritten;
}
