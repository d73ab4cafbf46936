// Which conversion a file made on a SEG-Y file (a picks file) belongs to: a line that names the
// SEG-Y file as that conversion left it, its modification time to the nanosecond and its size.
// A redo rewrites the file, so picks whose line no longer matches were made on traces that
// have changed since, and are not silently trusted.
#pragma once

#include <string>
#include <vector>

namespace obscut {

// "# made on P1_OBS07ch1.sgy as written 2026-12-13T03:42:03.123456789Z, 123456 bytes"; empty
// when the file cannot be looked at.
std::string ConversionStampLine(const std::string& segyPath);

// `comments` (a picks file's '#' lines) with its stamp lines replaced by one for `segyPath` as
// it is now, first; the other comments keep their order.
std::vector<std::string> WithConversionStamp(const std::vector<std::string>& comments,
                                             const std::string& segyPath);

// The stamp line among the first '#' lines of `text`; empty when there is none.
std::string StampLineOf(const std::string& text);

enum class StampMatch {
  kSameConversion,     // the stamp names the file as it is now
  kEarlierConversion,  // the file was rewritten since the stamp was made
  kUnstamped,          // no stamp: a file written before the stamps were kept
};

// How the picks text `picksText` stands to the SEG-Y file at `segyPath` now.
StampMatch MatchStamp(const std::string& picksText, const std::string& segyPath);

// Whether the picks file at `picksPath` was made on an earlier conversion of `segyPath`: its
// stamp no longer matches, or it has none and is older than the SEG-Y file. Reads only the
// first lines of the picks file.
bool PicksPredateConversion(const std::string& picksPath, const std::string& segyPath);

}  // namespace obscut
