#pragma once

#include <string>
#include <utility>

namespace repr {

// An entry of a page's WebAssembly module answers with JSON text in the module's heap: the last
// answer is kept until the next call, long enough for the page to decode it. One answer for the
// whole module, whichever file its entry is in.
inline const char* web_answer(std::string json) {
  static std::string answer;
  answer = std::move(json);
  return answer.c_str();
}

}  // namespace repr
