/*
 * Holds one language's message catalogue as parsed JSON and turns a dotted key plus named
 * parameters into text. Catalogue::of parses the matching source, and copies of the catalogue
 * share that tree through a shared_ptr. say finds the message, picks a plural form by the
 * language's category, splits it into text and placeholder pieces, and puts each parameter's text
 * or number in place. A missing key, form or parameter, or a malformed message, throws
 * invalid_argument naming the key.
 */
#include "explore/catalogue.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace repr {

struct Catalogue::Words {
  nlohmann::json json;
};

namespace {

[[noreturn]] void fail(std::string_view key, const std::string& what) {
  throw std::invalid_argument("catalogue message \"" + std::string(key) + "\": " + what);
}

const nlohmann::json* find_key(const nlohmann::json& words, std::string_view key) {
  const nlohmann::json* node = &words;
  for (std::size_t start = 0;;) {
    const std::size_t dot = key.find('.', start);
    // For the last part dot is npos, and substr clamps the huge count to the rest of the key;
    // "a.b" looks up "a", then "b".
    const std::string part(key.substr(start, dot - start));
    if (!node->is_object() || !node->contains(part)) return nullptr;
    node = &(*node)[part];
    if (dot == std::string_view::npos) return node;
    start = dot + 1;
  }
}

std::string text_of(const MessageParameter& parameter) {
  return parameter.is_number ? std::to_string(parameter.number) : parameter.text;
}

// The string of a message: a string as it is, of a plural object the form its count selects.
std::string form_of(const nlohmann::json& message, std::string_view key, std::string_view language,
                    const MessageParameters& parameters) {
  // A plural message is an object whose "plural" names the count parameter and whose members
  // "one", "few" or "other" hold the forms.
  if (message.is_string()) return message.get<std::string>();
  if (!message.is_object() || !message.contains("plural") || !message["plural"].is_string()) {
    fail(key, "neither a message nor a plural message");
  }
  const auto count_name = message["plural"].get<std::string>();
  const MessageParameter* count = find_parameter(parameters, count_name);
  if (count == nullptr || !count->is_number) {
    fail(key, "its count {" + count_name + "} is not a number");
  }
  const std::string category(plural_category(language, count->number));
  if (!message.contains(category) || !message[category].is_string()) {
    fail(key, "no form \"" + category + "\"");
  }
  return message[category].get<std::string>();
}

std::vector<MessagePiece> pieces_of(const std::string& form, std::string_view key) {
  try {
    return message_pieces(form);
  } catch (const std::invalid_argument& error) {
    // Rethrows the piece error with the message key added.
    fail(key, error.what());
  }
}

}  // namespace

std::string_view plural_category(std::string_view language, std::int64_t n) {
  // For Romanian, 0 or a count whose last two digits are 1 to 19 is "few": 2, 19 and 101 are few,
  // while 20 and 100 are other; 1 is "one" in every language.
  if (n == 1) return "one";
  if (language == "ro" && (n == 0 || (n % 100 >= 1 && n % 100 <= 19))) return "few";
  return "other";
}

std::vector<MessagePiece> message_pieces(std::string_view message) {
  std::vector<MessagePiece> pieces;
  const auto add_text = [&](std::string_view text) {
    // Consecutive text characters join one piece, and a new text piece starts only after a
    // placeholder.
    if (pieces.empty() || pieces.back().placeholder) pieces.push_back({false, ""});
    pieces.back().text += text;
  };
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    // Doubled braces stand for one literal brace: "{n} of {{x}}" gives placeholder n and the text
    // " of {x}".
    if ((c == '{' || c == '}') && i + 1 < message.size() && message[i + 1] == c) {
      add_text(message.substr(i++, 1));
    } else if (c == '{') {
      const std::size_t end = message.find_first_of("{}", i + 1);
      // A '{' reached before the closing brace throws too, so "{a{b}" is refused.
      if (end == std::string_view::npos || message[end] != '}') {
        throw std::invalid_argument("a \"{\" without its \"}\" in \"" + std::string(message) +
                                    "\"");
      }
      pieces.push_back({true, std::string(message.substr(i + 1, end - i - 1))});
      i = end;
    } else if (c == '}') {
      throw std::invalid_argument("a lone \"}\" in \"" + std::string(message) + "\"");
    } else {
      add_text(message.substr(i, 1));
    }
  }
  return pieces;
}

// An unknown language gives nullopt; JSON that nlohmann cannot parse throws its parse error.
std::optional<Catalogue> Catalogue::of(std::string_view language) {
  for (const CatalogueSource& source : catalogue_sources()) {
    if (source.language == language) {
      return Catalogue(source.language,
                       std::make_shared<const Words>(Words{nlohmann::json::parse(source.json)}));
    }
  }
  return std::nullopt;
}

Catalogue::Catalogue(std::string_view language, std::shared_ptr<const Words> words)
    : language_(language), words_(std::move(words)) {}

std::string Catalogue::say(std::string_view key, const MessageParameters& parameters) const {
  const nlohmann::json* message = find_key(words_->json, key);
  if (message == nullptr) fail(key, "not in the " + std::string(language_) + " catalogue");
  std::string said;
  for (const MessagePiece& piece : pieces_of(form_of(*message, key, language_, parameters), key)) {
    if (!piece.placeholder) {
      said += piece.text;
      continue;
    }
    // Only placeholders look up parameters, so parameters that no placeholder names are ignored.
    const MessageParameter* parameter = find_parameter(parameters, piece.text);
    if (parameter == nullptr) fail(key, "no parameter for {" + piece.text + "}");
    said += text_of(*parameter);
  }
  return said;
}

}  // namespace repr
