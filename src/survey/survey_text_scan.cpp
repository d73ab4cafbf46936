/*
 * Walks a survey file's bytes once, tracking line and column for messages, and stops at the first
 * fault. Strings and comments are skipped as whole units, so brackets and dots inside them do not
 * count. Every other byte goes through Structure, which keeps track of the open brackets and
 * braces, whether the scan is within a key, and how many dots the current key has. The depth is
 * the number of open brackets plus the dots of the current key and of the key that came before
 * each open bracket.
 */
#include "survey/survey_text_scan.h"

#include <vector>

namespace obscut {
namespace {

// Holds references to the path and the text, so it must not outlive them; ScanSurveyText creates
// and uses it within one expression.
class Scanner {
 public:
  Scanner(const std::string& path, const std::string& text) : path_(path), text_(text) {}

  Status Scan() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\0') {
        return Problem("the file holds a NUL byte; a survey file is text");
      }
      if (c == '"' || c == '\'') {
        if (Status string = SkipString(c); !string.ok()) {
          return string;
        }
        continue;
      }
      // A comment runs up to the newline and leaves it unconsumed, so Structure handles that
      // newline like any other line end.
      if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') {
          if (text_[at_] == '\0') {
            return Problem("the file holds a NUL byte; a survey file is text");
          }
          Advance();
        }
        continue;
      }
      if (Status nested = Structure(c); !nested.ok()) {
        return nested;
      }
      Advance();
    }
    return Status::Ok();
  }

 private:
  // Line and column refer to the current byte and both count from 1; the column counts bytes, not
  // characters.
  Status Problem(const std::string& what) const {
    return Status::Failed(path_ + ":" + std::to_string(line_) + ":" + std::to_string(column_) +
                          ": " + what);
  }

  // The only place the position moves, so line and column stay in step with it; callers make sure
  // a byte remains.
  void Advance() {
    if (text_[at_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++at_;
  }

  // For a.b.c = [[1]], the key has two dots, which the first bracket saves. Depth is then 1 + 2 =
  // 3 at the first bracket and 2 + 2 = 4 at the second.
  int Depth() const {
    int depth = static_cast<int>(open_.size()) + keyDots_;
    for (const int dots : enclosingDots_) {
      depth += dots;
    }
    return depth;
  }

  Status Deeper() const {
    if (Depth() > kDeepestSurveyNesting) {
      return Problem("keys, tables or arrays nested more than " +
                     std::to_string(kDeepestSurveyNesting) + " levels deep");
    }
    return Status::Ok();
  }

  // Brackets, braces, dots of keys, '=' and ',' and the ends of lines, outside strings.
  Status Structure(char c) {
    switch (c) {
      // A line end starts a new key at the top level and ends the key state inside an inline
      // table; inside an array it changes nothing.
      case '\n':
        if (open_.empty() || open_.back() == '{') {
          key_ = open_.empty();
          keyDots_ = 0;
        }
        return Status::Ok();
      // A header bracket is one at the start of a top-level line, or the second of "[[" directly
      // after the first. Other brackets are arrays, whose dots are not keys. Either way, the key's
      // dots are saved and the count restarts for the new level.
      case '[':
      case '{': {
        // A table header's brackets hold a key ("[a.b]", "[[a.b]]"), as an inline table does.
        const bool header =
            c == '[' &&
            ((open_.empty() && key_) ||
             (header_ && open_.size() == 1 && keyDots_ == 0 && at_ > 0 && text_[at_ - 1] == '['));
        enclosingDots_.push_back(keyDots_);
        keyDots_ = 0;
        open_.push_back(c);
        if (open_.size() == 1) {
          header_ = header;
        }
        key_ = header || c == '{';
        return Deeper();
      }
      case ']':
      case '}':
        if (!open_.empty()) {
          open_.pop_back();
          keyDots_ = enclosingDots_.back();
          enclosingDots_.pop_back();
        }
        // Leaving the outermost bracket ends any header.
        if (open_.empty()) {
          header_ = false;
        }
        key_ = false;
        return Status::Ok();
      case '=':
        key_ = false;
        return Status::Ok();
      case ',':
        // A comma inside an inline table starts the next key; a comma inside an array does not.
        key_ = !open_.empty() && open_.back() == '{';
        if (key_) {
          keyDots_ = 0;
        }
        return Status::Ok();
      case '.':
        // Dots count only in keys, so a value such as 1.5 adds no depth.
        if (key_) {
          ++keyDots_;
          return Deeper();
        }
        return Status::Ok();
      default:
        return Status::Ok();
    }
  }

  // From the opening quote past the closing one; one or three quotes, escapes in basic strings.
  Status SkipString(char quote) {
    // Three quotes open a multi-line string; "" is one empty string, because its third byte is not
    // a quote.
    const bool triple = text_.compare(at_, 3, std::string(3, quote)) == 0;
    const std::size_t quotes = triple ? 3 : 1;
    for (std::size_t i = 0; i < quotes; ++i) {
      Advance();
    }
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\0') {
        return Problem("the file holds a NUL byte; a survey file is text");
      }
      // Only basic strings have escapes: the backslash and the byte after it are passed over
      // together, so \" does not close the string.
      if (c == '\\' && quote == '"' && at_ + 1 < text_.size()) {
        Advance();
        Advance();
        continue;
      }
      if (c == quote && (!triple || text_.compare(at_, 3, std::string(3, quote)) == 0)) {
        for (std::size_t i = 0; i < quotes; ++i) {
          Advance();
        }
        return Status::Ok();
      }
      // The newline is not consumed, so Structure still sees it.
      if (c == '\n' && !triple) {
        return Status::Ok();  // the parser reports the unterminated string
      }
      Advance();
    }
    return Status::Ok();
  }

  const std::string& path_;
  const std::string& text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::vector<char> open_;          // the brackets and braces open now
  std::vector<int> enclosingDots_;  // the dots of the key before each of them
  int keyDots_ = 0;
  bool key_ = true;      // within a key: dots nest
  bool header_ = false;  // within a table header's brackets
};

}  // namespace

Status ScanSurveyText(const std::string& path, const std::string& text) {
  // Checked before scanning and reported at 1:1, since no single byte is at fault; 4 << 20 shifted
  // back by 20 shows as 4 MB.
  if (text.size() > kLargestSurveyFile) {
    return Status::Failed(path + ":1:1: the file is larger than " +
                          std::to_string(kLargestSurveyFile >> 20) +
                          " MB; a survey file is a few kilobytes of text");
  }
  return Scanner(path, text).Scan();
}

}  // namespace obscut
