// Text as the EBCDIC card images of a standard SEG-Y text header: code page 037, the one
// SEG-Y readers decode.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace obscut {

// Writes `text` into `out` (one byte per character, out.size() >= text.size()). Printable
// ASCII keeps its meaning; every other byte, which a card has no use for, becomes a question
// mark, except NUL, tab, line feed and carriage return, which become spaces.
void EncodeEbcdic(std::string_view text, std::span<std::uint8_t> out);

// The printable ASCII character of the code page 037 byte `code`, or 0 for a byte that is not
// one of them.
char DecodeEbcdic(std::uint8_t code);

}  // namespace obscut
