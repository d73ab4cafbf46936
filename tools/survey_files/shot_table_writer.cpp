/*
 * Turns a header record and shot records into the text lines of a shot table and streams them to a
 * file as bytes. The constructor writes the header at once, so each later Write appends one shot
 * line after it, and WriteText is the one path to the file for both.
 */
#include "survey_files/shot_table_writer.h"

#include <vector>

#include "base/string_printf.h"
#include "survey_files/survey_calendar.h"

namespace obscut {
namespace {

// Appends the note three blanks after the values when there is one, then the line feed; with an
// empty note the line holds the values alone.
std::string WithNote(std::string values, const std::string& note) {
  if (!note.empty()) {
    values += "   " + note;
  }
  return values + "\n";
}

}  // namespace

std::string FormatShotTableHeader(const ShotTableHeaderLines& header) {
  const auto& v3 = header.line3Values;
  return header.title + "\n" +
         WithNote(StringPrintf("%.4f %.4f", header.stationY, header.stationX), header.notes[0]) +
         WithNote(StringPrintf("%d %d %d %d", v3[0], v3[1], v3[2], v3[3]), header.notes[1]) +
         WithNote(StringPrintf("%.1f", header.line4Value), header.notes[2]) +
         WithNote(StringPrintf("%d", header.line5Value), header.notes[3]) +
         WithNote(StringPrintf("%d", header.line6Value), header.notes[4]) + header.caption + "\n";
}

std::string FormatShotLine(const ShotLine& shot) {
  const ShotTableTime clock = ShotTableTimeAt(shot.timeMs);
  // The second field prints millisecond as whole seconds and a zero-padded fraction, so 7250 comes
  // out as " 7.250".
  return StringPrintf("%5d %3d %2d %2d %2d.%03d %10.4f %10.4f %9.4f %7.1f\n", shot.shotNumber,
                      clock.day, clock.hour, clock.minute, clock.millisecond / 1000,
                      clock.millisecond % 1000, shot.shotY, shot.shotX, shot.range,
                      shot.waterDepth);
}

ShotTableWriter::ShotTableWriter(std::string path, const ShotTableHeaderLines& header)
    : file_(BinaryFile::Create(std::move(path))) {
  WriteText(FormatShotTableHeader(header));
}

void ShotTableWriter::Write(const ShotLine& shot) {
  WriteText(FormatShotLine(shot));
}

void ShotTableWriter::WriteText(const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  file_.Write(bytes);
}

}  // namespace obscut
