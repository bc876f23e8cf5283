/*
 * Holds what the faces share: the choice of language, writing to standard output and standard
 * error, and the out-of-memory path. On that path end_on_out_of_memory installs memory_ran_out and
 * writes an English message into a fixed buffer of its own, and word_out_of_memory later points
 * the handler at the catalogue's wording.
 */
#include "explore/command_face.h"

#include <cstdlib>
#include <new>

namespace repr {

namespace {

// What memory_ran_out writes: first "PROGRAM: memory ran out" in a buffer of its own, then the
// catalogue's words for it, each made while memory was still there.
char english_out_of_memory[128] = "memory ran out\n";
const char* out_of_memory_message = english_out_of_memory;

// Runs as the new-handler, so it allocates nothing; std::_Exit runs no destructors or atexit
// handlers, which is why standard output is flushed first.
[[noreturn]] void memory_ran_out() {
  std::fflush(stdout);
  std::fputs(out_of_memory_message, stderr);
  std::_Exit(exit_internal_error);
}

}  // namespace

bool has_catalogue(std::string_view language) {
  for (const CatalogueSource& source : catalogue_sources()) {
    if (source.language == language) return true;
  }
  return false;
}

std::string_view environment_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      // "ro_RO.UTF-8" gives "ro"; "C" or "de_DE" gives "en".
      return std::string_view(value).starts_with("ro") ? "ro" : "en";
    }
  }
  return "en";
}

void write_out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void write_error(const CommandFace& face, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(face.program.size()), face.program.data(),
               message.c_str());
}

void word_out_of_memory(const CommandFace& face, const Catalogue& words) {
  // Static so that the pointer stored in out_of_memory_message stays valid after this returns.
  static std::string message;
  message = std::string(face.program) + ": " +
            words.say(std::string(face.section) + ".out_of_memory") + "\n";
  out_of_memory_message = message.c_str();
}

void end_on_out_of_memory(const CommandFace& face) {
  std::set_new_handler(memory_ran_out);
  std::snprintf(english_out_of_memory, sizeof english_out_of_memory, "%.*s: memory ran out\n",
                static_cast<int>(face.program.size()), face.program.data());
}

void report_fault(const CommandFace& face, const char* what) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(face.program.size()), face.program.data(),
               what);
}

}  // namespace repr
