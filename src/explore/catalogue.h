#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "explore/message.h"

namespace repr {

// The explorer's words, one catalogue per language: src/explore/words/LANGUAGE.json, built into
// the command-line faces (never into the page's WebAssembly: the page bundles the same files into
// its script and words the explorer's keys itself).
//
// A catalogue is nested JSON objects; a message is addressed by its dotted path
// ("reason.tie_even") and is either a string or a plural object. A string's placeholders are
// {name}, filled from the parameter of that name; "{{" and "}}" stand for "{" and "}". A plural
// object {"plural": "NAME", "one": "...", "few": "...", "other": "..."} takes the form that the
// number of the parameter NAME selects by plural_category.

struct CatalogueSource {
  std::string_view language;  // "en", "ro"
  std::string_view json;      // the file's text
};

// The catalogue files as they were at build time, in the order of their languages' codes.
std::span<const CatalogueSource> catalogue_sources();

// CLDR's cardinal plural category of a whole number n >= 0 in `language`: English has "one"
// (n = 1) and "other"; Romanian "one" (n = 1), "few" (n = 0, or n % 100 in 1..19) and "other"
// (20 biți is "20 de biți", as are 100 and 120).
std::string_view plural_category(std::string_view language, std::int64_t n);

// A message cut into its literal text and its placeholders, "{{" and "}}" already made single.
// Throws std::invalid_argument for a lone "{" or "}".
struct MessagePiece {
  bool placeholder = false;
  std::string text;  // the literal text, or the placeholder's name
};
std::vector<MessagePiece> message_pieces(std::string_view message);

class Catalogue {
 public:
  // The catalogue of `language`, or none for a language without one.
  static std::optional<Catalogue> of(std::string_view language);

  std::string_view language() const { return language_; }

  // The message at `key` with its placeholders filled. Throws std::invalid_argument when `key`
  // names no message, a placeholder has no parameter, or a plural message's count is missing,
  // not a number or selects a form the message does not have: the catalogue's tests rule out each
  // one for the messages the explorer uses.
  std::string say(std::string_view key, const MessageParameters& parameters = {}) const;

 private:
  struct Words;
  Catalogue(std::string_view language, std::shared_ptr<const Words> words);

  std::string_view language_;
  std::shared_ptr<const Words> words_;
};

}  // namespace repr
