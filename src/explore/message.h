#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace repr {

// What the explorer has to say (why a value rounded as it did, why a text was refused) leaves it
// as data, never as a sentence: a key and the numbers and texts that fill the placeholders of the
// catalogue's message of that key. Each face words it in its own language (repr-explore from the
// catalogue, the page from the same catalogue), and the JSON carries it as an object, the key
// first: {"key": "tie_even", "format": "binary16", "chosen": "below"}.

// A placeholder's name and its value: a whole number or a text.
struct MessageParameter {
  MessageParameter(std::string_view parameter_name, std::int64_t value)
      : name(parameter_name), number(value) {}
  MessageParameter(std::string_view parameter_name, std::string value)
      : name(parameter_name), text(std::move(value)), is_number(false) {}

  std::string_view name;  // always a literal of the code, or a name that outlives the parameter
  std::int64_t number = 0;
  std::string text;
  bool is_number = true;
};

using MessageParameters = std::vector<MessageParameter>;

// The parameter `name`, or none.
inline const MessageParameter* find_parameter(const MessageParameters& parameters,
                                              std::string_view name) {
  for (const MessageParameter& parameter : parameters) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

// A key (of one of the explorer's enumerations, a reason or a refusal, or of the catalogue itself)
// and what its message names.
template <typename Key>
struct KeyedMessage {
  Key key{};
  MessageParameters parameters;
};

}  // namespace repr
