#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace repr {

// A source of lines read character by character, so that a reader keeps only what its targets
// need however long a line is.
class CharSource {
 public:
  static constexpr int end_of_line = -2;
  static constexpr int end_of_source = -1;

  CharSource() = default;
  CharSource(const CharSource&) = delete;
  CharSource& operator=(const CharSource&) = delete;
  virtual ~CharSource() = default;

  // The next character (0 to 255), end_of_line, or end_of_source once nothing is left.
  virtual int next() = 0;
  // Called once at the start of every read statement.
  virtual void begin_read() {}
  // How error reports name this source.
  virtual std::string_view name() const = 0;

  // Takes one whole line and keeps at most `keep` of its characters; nullopt when no line is left.
  std::optional<std::string> read_line(std::size_t keep);
  // Discards the rest of the current line.
  void skip_line();
};

// A byte stream such as standard input. A carriage return right before a line feed belongs to the
// line end. Before every read statement the given action runs (the dialogue flushes its outputs
// there, so that a prompt is visible and the report file is safe before the program waits).
class StreamInput : public CharSource {
 public:
  StreamInput(std::FILE* stream, std::string name, std::function<void()> before_read = {});
  int next() override;
  void begin_read() override;
  std::string_view name() const override { return name_; }

 private:
  std::FILE* stream_;
  std::string name_;
  std::function<void()> before_read_;
};

// A text in memory taken as exactly one line of its full length; past its end the source is
// exhausted.
class TextSource : public CharSource {
 public:
  explicit TextSource(std::string_view text, std::string name = "internal text")
      : text_(text), name_(std::move(name)) {}
  int next() override;
  std::string_view name() const override { return name_; }

 private:
  std::string_view text_;
  std::string name_;
  std::size_t position_ = 0;
  bool line_ended_ = false;
};

}  // namespace repr
