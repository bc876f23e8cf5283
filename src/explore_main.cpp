// repr-explore: lays open values of a binary floating-point format on the command line, as the
// page's explorer panel does: bits and fields, the exact value, the shortest text, the neighbours,
// and for a typed value the error and the rounding; a value in every format side by side, every
// code of a small format, and the list of the formats.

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
#include "explore/command_face.h"
#include "explore/display_text.h"
#include "explore/every_format.h"
#include "explore/every_format_text.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/explore_text.h"
#include "explore/message.h"
#include "explore/worked_conversion.h"
#include "explore/working_text.h"

namespace {

using repr::exit_internal_error;
using repr::exit_output_failed;
using repr::exit_usage;
using repr::UsageError;

// The command's name and face, passed to error output and to the shared main wrapper.
constexpr repr::CommandFace face{"repr-explore", "explore"};

// Returned when a value is refused, after the remaining values have still been explored.
constexpr int exit_refused_value = 1;

struct Options {
  // The fourth entry of explore_formats is used when no --format is given.
  repr::ExploreFormat format = repr::explore_formats[3];
  std::optional<std::string_view> language;  // none: the environment's
  bool json = false;
  bool steps = false;      // the working after each value
  bool all_steps = false;  // and its runs whole, up to working_text's limit
  bool limits = false;
  bool format_given = false;
  bool all = false;                          // --format all: every named format, side by side
  bool formats = false;                      // --formats: the list of the formats
  std::optional<repr::ExploreFormat> table;  // --table NAME: every code of that format
  bool help = false;
  bool version = false;
  std::vector<std::string_view> values;
  // Only the first problem is kept; later ones are dropped by set_error.
  std::optional<UsageError> error;  // the first thing wrong, if any
};

// Recording stops after the first error, so the reported message names the earliest mistake on the
// command line.
void set_error(Options& options, std::string key, repr::MessageParameters parameters = {}) {
  if (!options.error) options.error = UsageError{std::move(key), std::move(parameters)};
}

// The refusal's key is prefixed with "refusal." to form the message key.
void set_refusal(Options& options, const repr::ExploreRefusal& refusal) {
  set_error(options, "refusal." + std::string(repr::key_name(refusal.key)), refusal.parameters);
}

std::optional<repr::ExploreFormat> read_format(Options& options, std::string_view name) {
  std::variant<repr::ExploreFormat, repr::ExploreRefusal> read = repr::read_explore_format(name);
  // A refusal is recorded and nothing is returned, so the caller keeps its earlier format.
  if (auto* format = std::get_if<repr::ExploreFormat>(&read)) return std::move(*format);
  set_refusal(options, std::get<repr::ExploreRefusal>(read));
  return std::nullopt;
}

bool is_all(std::string_view name) {
  // OR with 0x20 folds ASCII capitals to lower case, so "ALL", "All" and "all" all match.
  return name.size() == 3 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'l' &&
         (name[2] | 0x20) == 'l';
}

// The last --format holds, "all" among them.
void set_format(Options& options, std::string_view name) {
  options.format_given = true;
  // A later named format clears an earlier "all"; a name that fails to read still clears it and
  // leaves the previous format in place.
  options.all = is_all(name);
  if (options.all) return;
  if (auto format = read_format(options, name)) options.format = std::move(*format);
}

void set_table(Options& options, std::string_view name) {
  auto format = read_format(options, name);
  if (!format) return;
  // The table is stored even after a refusal; the refusal only becomes the recorded error.
  if (const auto refusal = repr::table_refusal(*format)) set_refusal(options, *refusal);
  options.table = std::move(*format);
}

void set_language(Options& options, std::string_view language) {
  if (repr::has_catalogue(language)) {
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
  // "--format=binary16" yields "binary16" without consuming another argument, and "--format="
  // yields an empty word.
  if (argument.size() > name.size() && argument[name.size()] == '=') {
    return argument.substr(name.size() + 1);
  }
  // The separate form advances i past the word, so the caller's loop does not read it as a value.
  if (i + 1 < argc) return std::string_view(argv[++i]);
  set_error(options, missing);
  return std::nullopt;
}

bool is_option_named(std::string_view argument, std::string_view name) {
  // The length check on the first test means the index is only read when argument is longer than
  // name, so "--formatx" fails here and is reported as unknown.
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
  } else if (argument == "--formats") {
    options.formats = true;
  } else if (argument == "--help" || argument == "-h") {
    options.help = true;
  } else if (argument == "--version") {
    options.version = true;
  } else if (is_option_named(argument, "--format")) {
    const auto name = option_word("--format", argc, argv, i, options, "explore.format_needs_name");
    if (name) set_format(options, *name);
  } else if (is_option_named(argument, "--table")) {
    const auto name = option_word("--table", argc, argv, i, options, "explore.table_needs_name");
    if (name) set_table(options, *name);
  } else if (is_option_named(argument, "--lang")) {
    const auto code = option_word("--lang", argc, argv, i, options, "explore.lang_needs_language");
    if (code) set_language(options, *code);
  } else {
    set_error(options, "explore.unknown_option", {{"option", repr::display_text(argument).text}});
  }
}

// --formats and --table stand alone; --format all explores values, but has no one format's limits
// or working.
void check_combination(Options& options) {
  // --formats refuses even a --format given alongside it, since format_given is set by any
  // --format.
  if (options.formats) {
    if (!options.values.empty() || options.limits || options.steps || options.format_given ||
        options.table) {
      set_error(options, "explore.formats_alone");
    }
    return;
  }
  // Table problems may record two errors; only the first is kept.
  if (options.table) {
    if (!options.values.empty()) set_error(options, "explore.table_takes_no_value");
    if (options.limits || options.steps || options.format_given)
      set_error(options, "explore.table_alone");
    return;
  }
  if (options.all && options.limits) set_error(options, "explore.all_takes_no_limits");
  if (options.all && options.steps) set_error(options, "explore.all_takes_no_steps");
  if (options.limits && !options.values.empty()) set_error(options, "explore.limits_take_no_value");
  if (options.limits && options.steps) set_error(options, "explore.limits_take_no_steps");
  // Without --limits at least one value is required.
  if (!options.limits && options.values.empty()) set_error(options, "explore.no_value");
}

// Options start with "--" (and -h); every other argument is a value, so "-0.5" and "-inf" are
// values. "--" ends the options. Every argument is read, so that a --lang after a mistake still
// words the message about it.
Options parse_arguments(int argc, char** argv) {
  Options options;
  bool only_values = false;
  // Option words are consumed inside read_option by advancing i.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // After "--", every argument is a value, even one starting with "--".
    if (only_values || !(argument.starts_with("--") || argument == "-h")) {
      options.values.push_back(argument);
    } else if (argument == "--") {
      only_values = true;
    } else {
      read_option(argument, argc, argv, i, options);
    }
  }
  // Help and version skip the combination checks, though errors from reading options are still
  // recorded.
  if (!options.help && !options.version) check_combination(options);
  return options;
}

void write(std::string_view text) {
  repr::write_out(text);
}

void write_error(const std::string& message) {
  repr::write_error(face, message);
}

std::string json_of(const Options& options, const repr::Exploration& exploration) {
  // With --steps the JSON also carries the working; without it, no conversion is worked.
  if (!options.steps) return repr::exploration_json(exploration);
  return repr::exploration_json(exploration, repr::work_conversion(options.format, exploration));
}

std::string text_of(const Options& options, const repr::Exploration& exploration,
                    const repr::Catalogue& words) {
  std::string text = repr::exploration_text(exploration, words);
  if (!options.steps) return text;
  // folded unless --all-steps was given; long runs still fold beyond max_whole_run.
  const repr::WorkingDetail detail =
      options.all_steps ? repr::WorkingDetail::all_steps : repr::WorkingDetail::folded;
  const repr::Working working = repr::work_conversion(options.format, exploration);
  // A blank line separates the exploration from its working.
  return text + "\n" + repr::working_text(options.format, exploration, working, words, detail);
}

int explore_values(const Options& options, const repr::Catalogue& words) {
  int status = 0;
  bool first_block = true;
  for (const std::string_view value : options.values) {
    // Each value is explored independently, so a refused value does not stop the ones after it.
    const auto result = repr::explore(options.format, value);
    if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
      write_error(repr::refusal_text(*refusal, words));
      status = exit_refused_value;
      continue;
    }
    const auto& exploration = std::get<repr::Exploration>(result);
    if (options.json) {
      // JSON is written one document per line with no separating blank line.
      write(json_of(options, exploration) + "\n");
    } else {
      // Text blocks are separated by a blank line, but refused values are not counted as blocks.
      if (!first_block) write("\n");
      write(text_of(options, exploration, words));
      first_block = false;
    }
  }
  return status;
}

int explore_every_format(const Options& options, const repr::Catalogue& words) {
  int status = 0;
  bool first_block = true;
  for (const std::string_view value : options.values) {
    // Explores the value in every format at once; --format itself is ignored here.
    const auto result = repr::explore_all(value);
    if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
      write_error(repr::refusal_text(*refusal, words));
      status = exit_refused_value;
      continue;
    }
    const auto& every = std::get<repr::EveryFormat>(result);
    if (options.json) {
      write(repr::every_format_json(every) + "\n");
    } else {
      if (!first_block) write("\n");
      write(repr::every_format_text(every, words));
      first_block = false;
    }
  }
  return status;
}

void write_table(const Options& options, const repr::Catalogue& words) {
  // std::get assumes the table is available; set_table already recorded any table_refusal for this
  // format.
  const auto codes = std::get<std::vector<repr::Exploration>>(repr::code_table(*options.table));
  write(options.json ? repr::code_table_json(codes) + "\n"
                     : repr::code_table_text(*options.table, codes, words));
}

int run(const Options& options, const repr::Catalogue& words) {
  // Checked in a fixed precedence: help, version, format list, table, every format, limits, and
  // only then the values.
  if (options.help) {
    write(words.say("explore.usage"));
    return 0;
  }
  if (options.version) {
    // REPR_VERSION is a string literal macro, pasted into the line at compile time.
    write("repr-explore " REPR_VERSION "\n");
    return 0;
  }
  if (options.formats) {
    write(options.json ? repr::formats_list_json() + "\n" : repr::formats_text(words));
    return 0;
  }
  if (options.table) {
    write_table(options, words);
    return 0;
  }
  if (options.all) return explore_every_format(options, words);
  if (options.limits) {
    const repr::FormatFacts facts = repr::format_facts(options.format);
    write(options.json ? repr::format_json(facts) + "\n" : repr::format_text(facts, words));
    return 0;
  }
  return explore_values(options, words);
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments are parsed inside the lambda, so the wrapper wraps parsing as well as running.
  return repr::command_face_main(
      face, [&] { return repr::run_command_face(face, parse_arguments(argc, argv), run); });
}
