// repr-explore: lays open values of an IEEE 754 binary format on the command line, as the page's
// explorer panel does: bits and fields, the exact value, the shortest text, the neighbours, and for
// a typed value the error and the rounding.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "explore/catalogue.h"
#include "explore/display_text.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/explore_text.h"
#include "explore/message.h"
#include "explore/worked_conversion.h"
#include "explore/working_text.h"

namespace {

constexpr int exit_refused_value = 1;
constexpr int exit_usage = 2;
constexpr int exit_output_failed = 3;
constexpr int exit_internal_error = 4;

// A wrong command line: the key of the catalogue's message that says what is wrong, and what it
// names.
using UsageError = repr::KeyedMessage<std::string>;

struct Options {
  repr::ExploreFormat format = repr::explore_formats[3];
  std::optional<std::string_view> language;  // none: the environment's
  bool json = false;
  bool steps = false;      // the working after each value
  bool all_steps = false;  // and its runs whole, up to working_text's limit
  bool limits = false;
  bool help = false;
  bool version = false;
  std::vector<std::string_view> values;
  std::optional<UsageError> error;  // the first thing wrong, if any
};

void set_error(Options& options, std::string key, repr::MessageParameters parameters = {}) {
  if (!options.error) options.error = UsageError{std::move(key), std::move(parameters)};
}

void set_format(Options& options, std::string_view name) {
  if (const std::optional<repr::ExploreFormat> format = repr::find_explore_format(name)) {
    options.format = *format;
  } else {
    set_error(options, "refusal.unknown_format", repr::unknown_format_refusal(name).parameters);
  }
}

bool has_catalogue(std::string_view language) {
  for (const repr::CatalogueSource& source : repr::catalogue_sources()) {
    if (source.language == language) return true;
  }
  return false;
}

void set_language(Options& options, std::string_view language) {
  if (has_catalogue(language)) {
    options.language = language;
  } else {
    set_error(options, "explore.unknown_language",
              {{"language", repr::display_text(language).text}});
  }
}

// An option that takes a word, as "--NAME WORD" or "--NAME=WORD": the word, or none with the error
// `missing` recorded when the command line ends first.
std::optional<std::string_view> option_word(std::string_view name, int argc, char** argv, int& i,
                                            Options& options, const char* missing) {
  const std::string_view argument = argv[i];
  if (argument.size() > name.size() && argument[name.size()] == '=') {
    return argument.substr(name.size() + 1);
  }
  if (i + 1 < argc) return std::string_view(argv[++i]);
  set_error(options, missing);
  return std::nullopt;
}

bool is_option_named(std::string_view argument, std::string_view name) {
  return argument == name || (argument.starts_with(name) && argument[name.size()] == '=');
}

void read_option(std::string_view argument, int argc, char** argv, int& i, Options& options) {
  if (argument == "--json") {
    options.json = true;
  } else if (argument == "--steps") {
    options.steps = true;
  } else if (argument == "--all-steps") {
    options.steps = true;
    options.all_steps = true;
  } else if (argument == "--limits") {
    options.limits = true;
  } else if (argument == "--help" || argument == "-h") {
    options.help = true;
  } else if (argument == "--version") {
    options.version = true;
  } else if (is_option_named(argument, "--format")) {
    const auto name = option_word("--format", argc, argv, i, options, "explore.format_needs_name");
    if (name) set_format(options, *name);
  } else if (is_option_named(argument, "--lang")) {
    const auto code = option_word("--lang", argc, argv, i, options, "explore.lang_needs_language");
    if (code) set_language(options, *code);
  } else {
    set_error(options, "explore.unknown_option", {{"option", repr::display_text(argument).text}});
  }
}

// Options start with "--" (and -h); every other argument is a value, so "-0.5" and "-inf" are
// values. "--" ends the options. Every argument is read, so that a --lang after a mistake still
// words the message about it.
Options parse_arguments(int argc, char** argv) {
  Options options;
  bool only_values = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (only_values || !(argument.starts_with("--") || argument == "-h")) {
      options.values.push_back(argument);
    } else if (argument == "--") {
      only_values = true;
    } else {
      read_option(argument, argc, argv, i, options);
    }
  }
  if (!options.help && !options.version) {
    if (options.limits && !options.values.empty())
      set_error(options, "explore.limits_take_no_value");
    if (options.limits && options.steps) set_error(options, "explore.limits_take_no_steps");
    if (!options.limits && options.values.empty()) set_error(options, "explore.no_value");
  }
  return options;
}

void write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void write_error(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "repr-explore: %s\n", message.c_str());
}

std::string json_of(const Options& options, const repr::Exploration& exploration) {
  if (!options.steps) return repr::exploration_json(exploration);
  return repr::exploration_json(exploration, repr::work_conversion(options.format, exploration));
}

std::string text_of(const Options& options, const repr::Exploration& exploration,
                    const repr::Catalogue& words) {
  std::string text = repr::exploration_text(exploration, words);
  if (!options.steps) return text;
  const repr::WorkingDetail detail =
      options.all_steps ? repr::WorkingDetail::all_steps : repr::WorkingDetail::folded;
  const repr::Working working = repr::work_conversion(options.format, exploration);
  return text + "\n" + repr::working_text(options.format, exploration, working, words, detail);
}

int explore_values(const Options& options, const repr::Catalogue& words) {
  int status = 0;
  bool first_block = true;
  for (const std::string_view value : options.values) {
    const auto result = repr::explore(options.format, value);
    if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
      write_error(repr::refusal_text(*refusal, words));
      status = exit_refused_value;
      continue;
    }
    const auto& exploration = std::get<repr::Exploration>(result);
    if (options.json) {
      write(json_of(options, exploration) + "\n");
    } else {
      if (!first_block) write("\n");
      write(text_of(options, exploration, words));
      first_block = false;
    }
  }
  return status;
}

int run(const Options& options, const repr::Catalogue& words) {
  if (options.help) {
    write(words.say("explore.usage"));
    return 0;
  }
  if (options.version) {
    write("repr-explore " REPR_VERSION "\n");
    return 0;
  }
  if (options.limits) {
    const repr::FormatFacts facts = repr::format_facts(options.format);
    write(options.json ? repr::format_json(facts) + "\n" : repr::format_text(facts, words));
    return 0;
  }
  return explore_values(options, words);
}

// What memory_ran_out writes, made while memory was still there.
const char* out_of_memory_message = "repr-explore: memory ran out\n";

// Called when an allocation fails. An exception may need memory of its own (and then the run
// ends in std::terminate), so the run ends here, allocating nothing: the blocks already written
// stay whole on standard output, the message goes out unbuffered, and the status says why.
[[noreturn]] void memory_ran_out() {
  std::fflush(stdout);
  std::fputs(out_of_memory_message, stderr);
  std::_Exit(exit_internal_error);
}

void word_out_of_memory(const repr::Catalogue& words) {
  static const std::string message = "repr-explore: " + words.say("explore.out_of_memory") + "\n";
  out_of_memory_message = message.c_str();
}

// The language of the environment's messages: LC_ALL, then LC_MESSAGES, then LANG, the first that
// is set and not empty; Romanian for a value that starts with "ro", else English.
std::string_view environment_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return std::string_view(value).starts_with("ro") ? "ro" : "en";
    }
  }
  return "en";
}

int run_command(int argc, char** argv) {
  const Options options = parse_arguments(argc, argv);
  const repr::Catalogue words =
      *repr::Catalogue::of(options.language.value_or(environment_language()));
  word_out_of_memory(words);
  if (options.error) {
    write_error(words.say(options.error->key, options.error->parameters));
    std::fputs(words.say("explore.usage").c_str(), stderr);
    return exit_usage;
  }
  const int status = run(options, words);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    write_error(words.say("explore.cannot_write"));
    return exit_output_failed;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(memory_ran_out);
  // Anything else that goes wrong inside is a message and a status, not an abort.
  try {
    return run_command(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "repr-explore: %s\n", error.what());
    return exit_internal_error;
  }
}
