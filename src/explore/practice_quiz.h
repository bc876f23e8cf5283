#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "explore/catalogue.h"
#include "explore/practice.h"

namespace repr {

// The set as a quiz to import into a learning platform, in its XML question format: one cloze
// question per exercise, whose text embeds one sub-question per field, graded on its own (a short
// answer with the notations the checker takes as alternatives, or a choice among the field's
// words), and whose general feedback is the exercise's worked conversion.
std::string practice_quiz_xml(const PracticeRequest& request,
                              const std::vector<Exercise>& exercises, const Catalogue& words);

// The notations of an expected value that a short answer lists, each of which the checker takes:
// the plain decimal, and p/2^k for a number with a fraction (p odd; 2^-k when p is 1) or 2^k for
// an integer power of two; the words of an infinity or a NaN.
std::vector<std::string> value_notations(const std::string& answer);

// A text inside a cloze sub-question (an answer or its feedback), its special characters escaped
// with a backslash: } # ~ / " and the backslash itself.
std::string cloze_escaped(std::string_view text);

}  // namespace repr
