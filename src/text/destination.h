#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace repr {

// Where the lines of write statements go. A line is handed over either terminated or left open
// (a prompt); an open line is continued by whatever the next statement writes.
class Destination {
 public:
  Destination() = default;
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  virtual ~Destination() = default;

  void put_line(std::string_view chars, bool terminate);
  bool line_open() const { return line_open_; }

 protected:
  virtual void write(std::string_view chars) = 0;
  virtual void end_line() = 0;

 private:
  bool line_open_ = false;
};

// A byte stream: the console (standard output, lines end with "\n") or the report file (opened in
// binary mode, lines end with "\r\n"). Any failed write or flush is a fatal I/O error naming the
// stream or file.
class StreamOutput : public Destination {
 public:
  StreamOutput(std::FILE* stream, std::string name, std::string_view line_end);
  // Opens (creating or truncating) a file in binary mode; a failure is a fatal I/O error.
  static StreamOutput open_file(const std::string& path, std::string_view line_end);
  StreamOutput(StreamOutput&& other) noexcept;
  ~StreamOutput() override;

  void flush();
  // Flushes and closes an owned file, reporting a failure; the destructor closes silently.
  void close();

 protected:
  void write(std::string_view chars) override;
  void end_line() override;

 private:
  StreamOutput(std::FILE* stream, std::string name, std::string_view line_end, bool owned);
  [[noreturn]] void fail_write() const;

  std::FILE* stream_;
  std::string name_;
  std::string line_end_;
  bool owned_;
};

// A text variable written as exactly one line: the statement fills it from column 1 and the
// columns beyond the line's length become blanks. Its length is the size the string has.
class InternalText : public Destination {
 public:
  explicit InternalText(std::string& text) : text_(text) {}

 protected:
  void write(std::string_view chars) override;
  void end_line() override;

 private:
  std::string& text_;
  std::size_t written_ = 0;
  bool line_ended_ = false;
};

}  // namespace repr
