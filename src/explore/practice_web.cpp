// The practice's entries for the page (the browser edition), in a WebAssembly module of their own
// that the page loads when the practice view is first shown: most readers never open it, and the
// tool's module, which every page loads, leaves the exercises, the reading of answers and their
// checks out. The practice view calls these through its module and reads JSON (practice_json.h),
// which it words from the catalogue's section "practice"; its hints are the explorer's working,
// from the same module (explore_web.cpp).

#include <string>

#include "explore/practice_json.h"
#include "explore/web_answer.h"

extern "C" {

// The exercises of a practice request (a link's query, "kind=encode&format=binary32&level=2&seed=
// 2026&count=10"), without their answers, or the request's refusal (see practice_json.h).
const char* repr_practice_json(const char* request) {
  return repr::web_answer(repr::practice_set_json(request));
}

// The check of `typed` to the field `field` of exercise `number` of the request's set, with the
// hint; `given` is the student's answers to the exercise's other fields as a JSON object, or null
// (a caller that passes four arguments) for none.
const char* repr_check_answer_json(const char* request, int number, const char* field,
                                   const char* typed, const char* given) {
  return repr::web_answer(
      repr::answer_check_json(request, number, field, typed, given == nullptr ? "" : given));
}

// The expected answers of the request's set, for the key and the results.
const char* repr_practice_key_json(const char* request) {
  return repr::web_answer(repr::practice_key_json(request));
}
}
