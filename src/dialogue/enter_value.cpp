/*
 * Prompts on the console, reads the whole answer as the value text, then reads that text again as
 * a record into the member of x that the kind selects. A conversion failure is written to both the
 * console and the report, and its status is returned to the caller.
 */
#include "dialogue/enter_value.h"

#include "numeric/assert.h"
#include "text/fields.h"
#include "text/format_io.h"
#include "text/free_form.h"

namespace repr {

namespace {

ReadTarget member_target(RealKind kind, KindValues& x) {
  switch (kind) {
    case RealKind::binary32:
      return &x.x4;
    case RealKind::binary64:
      return &x.x8;
    case RealKind::binary128:
      return &x.x16;
  }
  unreachable();
}

}  // namespace

std::int32_t enter_value(RealKind kind, KindValues& x, std::string& value_text, CharSource& input,
                         Outputs outputs) {
  format_write(outputs.console, "(A, $)"_fmt, {" Introdu x: "});
  free_read(input, &value_text, OnFailure::stop_run);
  TextSource record(value_text, "the value text");
  // Reading the text a second time, with a status instead of a stop, lets an invalid value come
  // back to the caller rather than end the run.
  const std::int32_t status = free_read(record, member_target(kind, x), OnFailure::report_status);
  if (status > 0) {
    free_write(outputs.console, {" Valoare invalida!"});
    const std::string quoted = " x = " + std::string(without_trailing_blanks(value_text));
    format_write(outputs.report, "(A, A, /)"_fmt, {quoted, ": Valoare invalida!"});
  }
  return status;
}

}  // namespace repr
