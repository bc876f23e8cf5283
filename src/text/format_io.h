#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "text/destination.h"
#include "text/items.h"
#include "text/line_format.h"
#include "text/source.h"

namespace repr {

using namespace line_format_literals;

// One write statement: walks `format` over `items`, writing one or more lines to `destination`.
// `widths` supplies the braced parameters of the format in the order they appear.
void format_write(Destination& destination, const LineFormat& format,
                  std::span<const WriteItem> items, std::span<const int> widths = {});
void format_write(Destination& destination, const LineFormat& format,
                  std::initializer_list<WriteItem> items, std::initializer_list<int> widths = {});
// A write into a text variable, which receives exactly one line (blank-padded to its length).
void format_write(std::string& text, const LineFormat& format,
                  std::initializer_list<WriteItem> items, std::initializer_list<int> widths = {});

// One read statement: takes exactly one line from `source` and fills the targets (texts with A,
// integers with B). No line left in the source is a fatal end-of-input error.
void format_read(CharSource& source, const LineFormat& format,
                 std::initializer_list<ReadTarget> targets, std::initializer_list<int> widths = {});
// A read from a text variable taken as one line.
void format_read(std::string_view text, const LineFormat& format,
                 std::initializer_list<ReadTarget> targets, std::initializer_list<int> widths = {});

}  // namespace repr
