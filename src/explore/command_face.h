#pragma once

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "explore/catalogue.h"
#include "explore/message.h"

namespace repr {

// What the explorer's command-line faces (repr-explore, repr-practice) share: their exit
// statuses, the language of their messages, how they write, and how a run ends on a wrong command
// line, a failed write, memory running out or a fault inside.

inline constexpr int exit_usage = 2;
inline constexpr int exit_output_failed = 3;
inline constexpr int exit_internal_error = 4;

// A wrong command line: the key of the catalogue's message that says what is wrong, and what it
// names.
using UsageError = KeyedMessage<std::string>;

// A face: the program's name, which starts its messages, and the catalogue's section that holds
// its messages "usage", "cannot_write" and "out_of_memory".
struct CommandFace {
  std::string_view program;
  std::string_view section;
};

bool has_catalogue(std::string_view language);

// The language of the environment's messages: LC_ALL, then LC_MESSAGES, then LANG, the first that
// is set and not empty; Romanian for a value that starts with "ro", else English.
std::string_view environment_language();

void write_out(std::string_view text);

// "PROGRAM: MESSAGE" on standard error, after whatever standard output already holds.
void write_error(const CommandFace& face, const std::string& message);

// The message memory running out gives, worded in `words` while memory is still there.
void word_out_of_memory(const CommandFace& face, const Catalogue& words);

// Checks what the parsing of the command line found: a usage error is worded with the usage
// (status exit_usage); otherwise the run's status, or exit_output_failed when standard output
// could not be written. Options has `language` (none: the environment's) and `error`.
template <class Options, class Run>
int run_command_face(const CommandFace& face, const Options& options, Run run) {
  const Catalogue words = *Catalogue::of(options.language.value_or(environment_language()));
  word_out_of_memory(face, words);
  const std::string section(face.section);
  if (options.error) {
    write_error(face, words.say(options.error->key, options.error->parameters));
    std::fputs(words.say(section + ".usage").c_str(), stderr);
    return exit_usage;
  }
  const int status = run(options, words);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    write_error(face, words.say(section + ".cannot_write"));
    return exit_output_failed;
  }
  return status;
}

// From here on memory running out ends the run with "PROGRAM: memory ran out" (worded later by
// word_out_of_memory) and exit_internal_error, allocating nothing: an exception may need memory
// of its own, so the blocks already written stay whole on standard output and the status says
// why.
void end_on_out_of_memory(const CommandFace& face);

// "PROGRAM: WHAT" on standard error.
void report_fault(const CommandFace& face, const char* what);

// A face's main: memory running out ends the run as end_on_out_of_memory says, and anything else
// thrown from `command` is a message and exit_internal_error, not an abort.
template <class Command>
int command_face_main(const CommandFace& face, Command command) {
  end_on_out_of_memory(face);
  try {
    return command();
  } catch (const std::exception& error) {
    report_fault(face, error.what());
    return exit_internal_error;
  }
}

}  // namespace repr
