#include "dialogue/run_dialogue.h"

#include <optional>
#include <string>

#include "dialogue/console.h"
#include "dialogue/enter_value.h"
#include "dialogue/legend.h"
#include "dialogue/limits_banner.h"
#include "representation/represent_value.h"
#include "text/fatal_io_error.h"
#include "text/fields.h"
#include "text/format_io.h"
#include "text/free_form.h"

namespace repr {

namespace {

// The state of one run.
struct RunState {
  RealKind kind = RealKind::binary32;
  std::string C = std::string(8, ' ');
  std::string kind_text = std::string(1, ' ');
  KindValues x;
  // Blanks: a first answer that gives no value converts to "no value" and shows x = 1.
  std::string value_text = std::string(20, ' ');
  std::int32_t status = 0;
  std::string answer = std::string(1, ' ');
};

void ask_kind(RunState& state, CharSource& input, Destination& console) {
  format_write(console, "(A, $)"_fmt, {" REAL(kind). Introdu \"kind\" (4;8;16): "});
  // Outside 4, 8 and 16, so that an answer that gives no value takes the invalid-kind path.
  std::int32_t answer = 0;
  free_read(input, &answer, OnFailure::stop_run);
  if (const std::optional<RealKind> kind = real_kind(answer)) {
    state.kind = *kind;
  } else {
    state.kind = RealKind::binary32;
    free_write(console, {" \"kind\" invalid!"});
    free_write(console, {" S-a luat kind =4."});
  }
}

void ask_suffix(RunState& state, CharSource& input, Destination& console) {
  format_write(console, "(/, A)"_fmt, {" Nume fisier de iesire = \"Repr-C.rez\""});
  format_write(console, "(A, $)"_fmt, {" Introdu C (<=8 char): "});
  format_read(input, "(A)"_fmt, {&state.C});
}

// "Repr.rez" for a blank suffix, else "Repr-" + the suffix without its trailing blanks + ".rez".
std::string report_file_name(const RunState& state) {
  const std::string_view suffix = without_trailing_blanks(state.C);
  return suffix.empty() ? "Repr.rez" : "Repr-" + std::string(suffix) + ".rez";
}

// The report file always lands in the current directory: a name holding a path separator or a NUL
// byte is refused like a name that cannot be opened.
StreamOutput open_report(const std::string& name) {
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    throw FatalIoError(exit_cannot_open,
                       "cannot open the report file \"" + name +
                           "\": the suffix may not hold a path separator or a NUL byte");
  }
  return StreamOutput::open_file(name, "\r\n");
}

void write_title(RunState& state, Destination& report) {
  format_write(report, "(A)"_fmt, {" Reprezentarea numerelor reale"});
  // The kind's number in a one-character text: the two-digit 16 is written out.
  if (state.kind != RealKind::binary128) {
    format_write(state.kind_text, "(I1)"_fmt, {static_cast<std::int32_t>(state.kind)});
    format_write(report, "(A, /)"_fmt, {" Tipul: REAL(" + state.kind_text + ")"});
  } else {
    format_write(report, "(A, /)"_fmt, {" Tipul: REAL(16)"});
  }
}

// Values until the answer to the continue prompt is neither "Y" nor "y".
void value_loop(RunState& state, CharSource& input, Outputs outputs) {
  for (;;) {
    state.status = enter_value(state.kind, state.x, state.value_text, input, outputs);
    if (state.status > 0) {
      announce_refused_value(state.kind, state.value_text);
      continue;
    }
    represent_value(state.kind, state.x, outputs);
    announce_value(state.kind, state.x, state.value_text);
    format_write(outputs.console, "(/, /, A, $)"_fmt, {" Alt \"x\" (Y,y,/char): "});
    format_read(input, "(A1)"_fmt, {&state.answer});
    if (state.answer != "Y" && state.answer != "y") return;
    free_write(outputs.report, {});
  }
}

}  // namespace

void run_dialogue(std::FILE* console_in, std::FILE* console_out,
                  const std::function<void()>& wait_for_key) {
  RunState state;
  StreamOutput console(console_out, "standard output", "\n");
  std::optional<StreamOutput> report;
  // The report first: once a prompt shows, the report already holds every line before it, and a
  // console write that ends the process (SIGPIPE) or a signal at the prompt loses none of them.
  StreamInput input(console_in, "standard input", [&] {
    if (report) report->flush();
    console.flush();
  });

  ask_kind(state, input, console);
  ask_suffix(state, input, console);
  report.emplace(open_report(report_file_name(state)));
  const Outputs outputs{console, *report};
  write_title(state, *report);
  print_limits_banner(state.kind, outputs);
  print_legend(state.kind, *report);
  value_loop(state, input, outputs);
  format_write(console, "(A)"_fmt, {" Apasa orice tasta"});
  console.flush();
  report->close();
  wait_for_key();
}

}  // namespace repr
