// repr-practice: exercises on the IEEE 754 binary formats on the command line, generated from a
// seed and checked field by field: asked one by one at a terminal (or from piped lines), or written
// out as a sheet to print, its key, or a quiz to import into a learning platform.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "explore/catalogue.h"
#include "explore/command_face.h"
#include "explore/display_text.h"
#include "explore/practice.h"
#include "explore/practice_quiz.h"
#include "explore/practice_text.h"

namespace {

using repr::exit_internal_error;
using repr::exit_output_failed;
using repr::exit_usage;
using repr::UsageError;

constexpr repr::CommandFace face{"repr-practice", "practice"};

enum class Output { asked, sheet, key, quiz };

struct Options {
  repr::PracticeRequest request;
  std::optional<std::string_view> language;  // none: the environment's
  std::optional<Output> output;              // none: asked one by one
  bool help = false;
  bool version = false;
  std::optional<UsageError> error;  // the first thing wrong, if any
};

void set_error(Options& options, std::string key, repr::MessageParameters parameters = {}) {
  if (!options.error) options.error = UsageError{std::move(key), std::move(parameters)};
}

std::string shown(std::string_view text) {
  return repr::display_text(text).text;
}

void set_output(Options& options, Output output) {
  if (options.output && *options.output != output) set_error(options, "practice.one_output");
  options.output = output;
}

void set_language(Options& options, std::string_view language) {
  if (repr::has_catalogue(language)) {
    options.language = language;
  } else {
    set_error(options, "practice.unknown_language", {{"language", shown(language)}});
  }
}

// The options that take a value, by name without the dashes: the parts of the request, and the
// language.
constexpr std::string_view valued_options[] = {"kind", "format", "level", "seed", "count", "lang"};

std::optional<std::string_view> valued_option(std::string_view argument) {
  for (const std::string_view name : valued_options) {
    const std::string_view rest = argument.substr(2);
    if (rest == name || (rest.starts_with(name) && rest[name.size()] == '=')) return name;
  }
  return std::nullopt;
}

// "--NAME VALUE" or "--NAME=VALUE".
void read_valued_option(std::string_view name, int argc, char** argv, int& i, Options& options) {
  const std::string_view argument = argv[i];
  std::string_view value;
  if (argument.size() > name.size() + 2) {
    value = argument.substr(name.size() + 3);
  } else if (i + 1 < argc) {
    value = argv[++i];
  } else {
    set_error(options, "practice.option_needs_value", {{"option", std::string(argument)}});
    return;
  }
  if (name == "lang") {
    set_language(options, value);
  } else if (auto refusal = repr::set_request_part(options.request, name, value)) {
    set_error(options, "practice.request." + std::string(repr::key_name(refusal->key)),
              std::move(refusal->parameters));
  }
}

void read_argument(std::string_view argument, int argc, char** argv, int& i, Options& options) {
  if (argument == "--sheet") {
    set_output(options, Output::sheet);
  } else if (argument == "--key") {
    set_output(options, Output::key);
  } else if (argument == "--moodle") {
    set_output(options, Output::quiz);
  } else if (argument == "--help" || argument == "-h") {
    options.help = true;
  } else if (argument == "--version") {
    options.version = true;
  } else if (!argument.starts_with("--")) {
    set_error(options, "practice.stray_argument", {{"argument", shown(argument)}});
  } else if (const std::optional<std::string_view> name = valued_option(argument)) {
    read_valued_option(*name, argc, argv, i, options);
  } else {
    set_error(options, "practice.unknown_option", {{"option", shown(argument)}});
  }
}

// Every argument is read, so that a --lang after a mistake still words the message about it.
Options parse_arguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) read_argument(argv[i], argc, argv, i, options);
  return options;
}

void write(std::string_view text) {
  repr::write_out(text);
}

void write_error(const std::string& message) {
  repr::write_error(face, message);
}

// ---- Asked one by one

bool input_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(fileno(stdin)) != 0;
#endif
}

// A line of standard input without its line end, or none at its end.
std::optional<std::string> read_line() {
  std::string line;
  int c = 0;
  while ((c = std::getc(stdin)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Each line of `text` after the indent of the exercise's fields.
std::string indented(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    out.append("   ").append(text, start, end - start + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

class Session {
 public:
  Session(const repr::PracticeRequest& request, const repr::Catalogue& words)
      : request_(request),
        words_(words),
        exercises_(repr::make_exercises(request)),
        echo_(!input_is_terminal()) {}

  // Asks every field of every exercise, or those before the input ends, and gives the score.
  void run() {
    write(repr::practice_heading(request_, words_));
    write(say("intro").append("\n"));
    for (const repr::Exercise& exercise : exercises_) {
      if (!ask(exercise)) break;
    }
    write("\n");
    write(repr::score_text(right_, asked_, words_).append("\n"));
  }

  // The results file's name: repr-practice-KIND-FORMAT-LEVEL-SEED.txt.
  std::string results_name() const {
    return "repr-practice-" + std::string(repr::key_name(request_.kind)) + "-" +
           std::string(request_.format.name) + "-" + std::to_string(request_.level) + "-" +
           std::to_string(request_.seed) + ".txt";
  }

  // Writes the results file in the current directory (CR LF line ends, as written, on every
  // system); false when it could not be written whole.
  bool write_results() const {
    const std::string text = repr::practice_results(request_, exercises_, outcomes_, words_);
    std::FILE* file = std::fopen(results_name().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
  }

 private:
  std::string say(std::string_view key, const repr::MessageParameters& parameters = {}) const {
    return words_.say("practice." + std::string(key), parameters);
  }

  bool ask(const repr::Exercise& exercise) {
    std::string task = std::to_string(exercise.number);
    task.append(". ").append(repr::task_text(exercise, words_)).append("\n");
    write("\n");
    write(task);
    outcomes_.emplace_back(exercise.fields.size());
    asked_ += static_cast<int>(exercise.fields.size());
    repr::GivenAnswers given;
    for (std::size_t i = 0; i < exercise.fields.size(); ++i) {
      if (!ask_field(exercise, exercise.fields[i], outcomes_.back()[i], given)) return false;
    }
    return true;
  }

  // Asks one field until an answer is read; false when the input ends first.
  bool ask_field(const repr::Exercise& exercise, const repr::ExerciseField& field,
                 repr::FieldOutcome& outcome, repr::GivenAnswers& given) {
    const std::string prompt =
        "   " + say("prompt", {{"field", repr::field_label(exercise, field, words_)}});
    for (;;) {
      write(prompt);
      std::fflush(stdout);
      const std::optional<std::string> line = read_line();
      if (!line) {
        write("\n");
        return false;
      }
      // As if typed; in display form, so that no byte read can act on a terminal.
      if (echo_) write(shown(*line) + "\n");
      if (is_hint_request(*line)) {
        write(indented(repr::hint_text(exercise, repr::field_hint(exercise, field.key), words_)));
        continue;
      }
      repr::AnswerCheck check = repr::check_answer(exercise, field.key, *line, given);
      if (check.verdict == repr::Verdict::refused) {
        write("   " + repr::answer_refusal_text(*check.refusal, words_) + "\n");
        continue;
      }
      say_verdict(field, check);
      if (check.verdict == repr::Verdict::right) ++right_;
      given.emplace_back(field.key, *line);
      outcome = {*line, std::move(check)};
      return true;
    }
  }

  static bool is_hint_request(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '?' &&
           line.find_first_not_of(" \t", first + 1) == std::string_view::npos;
  }

  void say_verdict(const repr::ExerciseField& field, const repr::AnswerCheck& check) const {
    const std::string verdict = say("verdict." + std::string(repr::key_name(check.verdict)));
    if (check.verdict == repr::Verdict::right) {
      write("   " + verdict + "\n");
      return;
    }
    write("   " +
          say("wrong_because", {{"verdict", verdict},
                                {"diagnosis", repr::diagnosis_text(*check.diagnosis, words_)}}) +
          "\n   " + say("answer", {{"answer", repr::answer_words(field, words_)}}) + "\n");
  }

  const repr::PracticeRequest& request_;
  const repr::Catalogue& words_;
  std::vector<repr::Exercise> exercises_;
  std::vector<std::vector<repr::FieldOutcome>> outcomes_;
  bool echo_;
  int right_ = 0;
  int asked_ = 0;  // the fields of the exercises shown
};

int ask_one_by_one(const repr::PracticeRequest& request, const repr::Catalogue& words) {
  Session session(request, words);
  session.run();
  const repr::MessageParameters file{{"file", session.results_name()}};
  if (!session.write_results()) {
    write_error(words.say("practice.cannot_write_results", file));
    return exit_output_failed;
  }
  write(words.say("practice.results_written", file) + "\n");
  return 0;
}

int run(const Options& options, const repr::Catalogue& words) {
  if (options.help) {
    write(words.say("practice.usage"));
    return 0;
  }
  if (options.version) {
    write("repr-practice " REPR_VERSION "\n");
    return 0;
  }
  const repr::PracticeRequest& request = options.request;
  switch (options.output.value_or(Output::asked)) {
    case Output::sheet:
      write(repr::practice_sheet(request, repr::make_exercises(request), words));
      return 0;
    case Output::key:
      write(repr::practice_key(request, repr::make_exercises(request), words));
      return 0;
    case Output::quiz:
      write(repr::practice_quiz_xml(request, repr::make_exercises(request), words));
      return 0;
    case Output::asked:
      break;
  }
  return ask_one_by_one(request, words);
}

}  // namespace

int main(int argc, char** argv) {
  return repr::command_face_main(
      face, [&] { return repr::run_command_face(face, parse_arguments(argc, argv), run); });
}
