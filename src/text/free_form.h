#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "text/destination.h"
#include "text/items.h"
#include "text/real_syntax.h"
#include "text/source.h"

namespace repr {

// What a free-form read does when it fails: give back a status, or stop the run with a fatal I/O
// error (end of input 24, syntax error 59, conversion error 64).
enum class OnFailure { report_status, stop_run };

// Free-form read of one target (a text, a 32-bit integer or a real) from the next value of the
// source: blanks, tabs and empty lines before it are skipped; a comma first is a null value and a
// slash ends the read, both leaving the target unchanged; "r*" is a repeat count; a value in
// apostrophes or quotation marks may hold blanks, commas and slashes. The rest of the line is then
// discarded. Returns status_ok, status_end_of_source, status_syntax_error or
// status_conversion_error (always status_ok when failures stop the run).
int free_read(CharSource& source, const ReadTarget& target, OnFailure on_failure);

// The free-form field of a numeric item: I12, I22 or the general layout of its kind.
std::string free_field(const WriteItem& item);

// Free-form write of one line: a text that comes first gets one blank before it, numeric items take
// their fields; no items write an empty line.
void free_write(Destination& destination, std::span<const WriteItem> items);
void free_write(Destination& destination, std::initializer_list<WriteItem> items);

}  // namespace repr
