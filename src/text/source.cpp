/*
 * Reads lines from any character source through next() alone, so read_line and skip_line work over
 * both a stdio stream, which folds a carriage return before a line feed into one line end, and an
 * in-memory text, which yields its bytes, one line end, then end of source.
 */
#include "text/source.h"

#include <utility>

namespace repr {

std::optional<std::string> CharSource::read_line(std::size_t keep) {
  int c = next();
  if (c == end_of_source) return std::nullopt;
  std::string line;
  while (c != end_of_line && c != end_of_source) {
    // Characters past `keep` are still read, only not stored, so the whole line is consumed.
    if (line.size() < keep) line.push_back(static_cast<char>(c));
    c = next();
  }
  return line;
}

void CharSource::skip_line() {
  int c = next();
  while (c != end_of_line && c != end_of_source) c = next();
}

StreamInput::StreamInput(std::FILE* stream, std::string name, std::function<void()> before_read)
    : stream_(stream), name_(std::move(name)), before_read_(std::move(before_read)) {}

int StreamInput::next() {
  const int c = std::getc(stream_);
  if (c == EOF) return end_of_source;
  if (c == '\n') return end_of_line;
  if (c == '\r') {
    const int following = std::getc(stream_);
    if (following == '\n') return end_of_line;
    // A lone carriage return stays an ordinary character.
    if (following != EOF) std::ungetc(following, stream_);
  }
  return c;
}

void StreamInput::begin_read() {
  if (before_read_) before_read_();
}

int TextSource::next() {
  // The unsigned char cast keeps bytes in 0 to 255, apart from the negative end markers.
  if (position_ < text_.size()) return static_cast<unsigned char>(text_[position_++]);
  if (!line_ended_) {
    line_ended_ = true;
    return end_of_line;
  }
  return end_of_source;
}

}  // namespace repr
