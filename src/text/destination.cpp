/*
 * Puts output lines onto two kinds of destination, with put_line as the shared path: it writes the
 * characters, ends the line only when asked, and records whether the line stays open. StreamOutput
 * writes to a C stream and turns every failed write, flush or close into a FatalIoError carrying
 * the errno text; it closes only a stream it opened itself. InternalText fills a fixed-length
 * string as a single line, dropping characters that do not fit and blanking whatever is left.
 */
#include "text/destination.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "text/fatal_io_error.h"

namespace repr {

void Destination::put_line(std::string_view chars, bool terminate) {
  write(chars);
  if (terminate) end_line();
  line_open_ = !terminate;
}

StreamOutput::StreamOutput(std::FILE* stream, std::string name, std::string_view line_end)
    : StreamOutput(stream, std::move(name), line_end, false) {}

StreamOutput::StreamOutput(std::FILE* stream, std::string name, std::string_view line_end,
                           bool owned)
    : stream_(stream), name_(std::move(name)), line_end_(line_end), owned_(owned) {}

// The moved-from object is left with a null stream and no ownership, so its destructor closes
// nothing.
StreamOutput::StreamOutput(StreamOutput&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      name_(std::move(other.name_)),
      line_end_(std::move(other.line_end_)),
      owned_(std::exchange(other.owned_, false)) {}

StreamOutput StreamOutput::open_file(const std::string& path, std::string_view line_end) {
  // errno is cleared first so that a failure that sets no errno gives a message without stale
  // error text.
  errno = 0;
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (stream == nullptr) {
    const int error = errno;
    throw FatalIoError(exit_cannot_open,
                       "cannot open the report file \"" + path + "\"" +
                           (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()));
  }
  return StreamOutput(stream, path, line_end, true);
}

StreamOutput::~StreamOutput() {
  // Errors are not reported here; close() is the checked path, and after it stream_ is null, so
  // this closes nothing twice.
  if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

void StreamOutput::write(std::string_view chars) {
  if (chars.empty()) return;
  if (std::fwrite(chars.data(), 1, chars.size(), stream_) != chars.size()) fail_write();
}

void StreamOutput::end_line() {
  write(line_end_);
}

void StreamOutput::flush() {
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) fail_write();
}

void StreamOutput::close() {
  if (!owned_ || stream_ == nullptr) return;
  std::FILE* stream = std::exchange(stream_, nullptr);
  // The error flag is read before fclose, because the stream may not be used once closed.
  const bool failed = std::ferror(stream) != 0;
  errno = 0;
  if (std::fclose(stream) != 0 || failed) {
    const int error = errno;
    throw FatalIoError(exit_write_failed,
                       "write error on \"" + name_ + "\"" +
                           (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()));
  }
}

void StreamOutput::fail_write() const {
  const int error = errno;
  // The name is quoted only for an owned stream, whose name is the opened path.
  throw FatalIoError(exit_write_failed,
                     "write error on " + (owned_ ? "\"" + name_ + "\"" : name_) +
                         (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()));
}

void InternalText::write(std::string_view chars) {
  if (line_ended_) throw FatalIoError(exit_format_error, "an internal text holds only one line");
  // Characters past the string's length are dropped. For example, with text_ of size 5, written_ 3
  // and chars "abcd", room is 2, "ab" is written and written_ becomes 5.
  const std::size_t room = text_.size() > written_ ? text_.size() - written_ : 0;
  const std::size_t taken = chars.size() < room ? chars.size() : room;
  text_.replace(written_, taken, chars.substr(0, taken));
  written_ += taken;
}

void InternalText::end_line() {
  // Blanks fill the rest of the string, so text_ keeps its length.
  text_.replace(written_, text_.size() - written_, text_.size() - written_, ' ');
  line_ended_ = true;
}

}  // namespace repr
