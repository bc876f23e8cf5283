// repr-explore: lays open values of an IEEE 754 binary format on the command line, as the page's
// explorer panel does: bits and fields, the exact value, the shortest text, the neighbours, and for
// a typed value the error and the rounding.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/explore_text.h"

namespace {

constexpr int exit_refused_value = 1;
constexpr int exit_usage = 2;
constexpr int exit_output_failed = 3;
constexpr int exit_internal_error = 4;

constexpr std::string_view usage =
    "usage: repr-explore [--format NAME] [--json] VALUE...\n"
    "       repr-explore [--format NAME] [--json] --limits\n"
    "Lays open values of an IEEE 754 binary format: bits, fields, exact value, shortest text,\n"
    "neighbours and spacing, and for a typed value the error and the rounding.\n"
    "  NAME   binary16, bfloat16, binary32, binary64 (the default) or binary128\n"
    "  VALUE  a number in the tool's value syntax (0.1, -2.5e-3, 1d300, 7q-4000, inf, nan)\n"
    "         or a bit pattern: 0x and up to width/4 hexadecimal digits (0x3fb999999999999a)\n"
    "  --json    one JSON object per line instead of a block per value\n"
    "  --limits  the format's constants and exact limits instead of values\n"
    "Exit status: 0, 1 when a value could not be read, 2 for a wrong option, 3 when the output\n"
    "could not be written, 4 when memory ran out.\n";

struct Options {
  repr::ExploreFormat format = repr::explore_formats[3];
  bool json = false;
  bool limits = false;
  bool help = false;
  bool version = false;
  std::vector<std::string_view> values;
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> format_option(Options options, std::string_view name) {
  const std::optional<repr::ExploreFormat> format = repr::find_explore_format(name);
  if (!format) return UsageError{"unknown format \"" + std::string(name) + "\""};
  options.format = *format;
  return options;
}

// Options start with "--" (and -h); every other argument is a value, so "-0.5" and "-inf" are
// values. "--" ends the options.
std::variant<Options, UsageError> parse_arguments(int argc, char** argv) {
  Options options;
  bool only_values = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (only_values || !(argument.starts_with("--") || argument == "-h")) {
      options.values.push_back(argument);
    } else if (argument == "--") {
      only_values = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--limits") {
      options.limits = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.starts_with("--format=")) {
      auto parsed = format_option(options, argument.substr(9));
      if (std::holds_alternative<UsageError>(parsed)) return parsed;
      options = std::get<Options>(parsed);
    } else if (argument == "--format") {
      if (i + 1 == argc) return UsageError{"--format needs a NAME"};
      auto parsed = format_option(options, argv[++i]);
      if (std::holds_alternative<UsageError>(parsed)) return parsed;
      options = std::get<Options>(parsed);
    } else {
      return UsageError{"unknown option \"" + std::string(argument) + "\""};
    }
  }
  if (!options.help && !options.version && !options.limits && options.values.empty()) {
    return UsageError{"no VALUE given"};
  }
  return options;
}

void write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

int explore_values(const Options& options) {
  int status = 0;
  bool first_block = true;
  for (const std::string_view value : options.values) {
    const auto result = repr::explore(options.format, value);
    if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
      std::fflush(stdout);
      std::fprintf(stderr, "repr-explore: %s\n", refusal->message.c_str());
      status = exit_refused_value;
      continue;
    }
    const auto& exploration = std::get<repr::Exploration>(result);
    if (options.json) {
      write(repr::exploration_json(exploration) + "\n");
    } else {
      if (!first_block) write("\n");
      write(repr::exploration_text(exploration));
      first_block = false;
    }
  }
  return status;
}

int run(const Options& options) {
  if (options.help) {
    write(usage);
    return 0;
  }
  if (options.version) {
    write("repr-explore " REPR_VERSION "\n");
    return 0;
  }
  if (options.limits) {
    const repr::FormatFacts facts = repr::format_facts(options.format);
    write(options.json ? repr::format_json(facts) + "\n" : repr::format_text(facts));
    return 0;
  }
  return explore_values(options);
}

int run_command(int argc, char** argv) {
  const auto parsed = parse_arguments(argc, argv);
  if (std::holds_alternative<UsageError>(parsed)) {
    const UsageError& error = std::get<UsageError>(parsed);
    std::fprintf(stderr, "repr-explore: %s\n%.*s", error.message.c_str(),
                 static_cast<int>(usage.size()), usage.data());
    return exit_usage;
  }
  const int status = run(std::get<Options>(parsed));
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "repr-explore: cannot write standard output\n");
    return exit_output_failed;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The explorer's memory is bounded, but an allocation may still fail: say so rather than abort.
  try {
    return run_command(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "repr-explore: %s\n", error.what());
    return exit_internal_error;
  }
}
