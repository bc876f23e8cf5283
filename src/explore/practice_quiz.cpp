/*
 * Writes a set of exercises as a cloze quiz in XML: each exercise becomes one question whose HTML
 * text holds the task and one embedded blank per answer field, with the exercise's worked
 * conversion as general feedback. Bit, bits, hex and value fields become short-answer blanks
 * listing every accepted spelling; other fields become multiple-choice blanks of the field's
 * words. value_notations widens a value's answer with a 2^k form when the exact decimal is a power
 * of two or an odd number over one, and cloze_escaped and html_escaped keep answers and texts from
 * being read as syntax.
 */
#include "explore/practice_quiz.h"

#include <algorithm>
#include <optional>

#include "explore/practice_text.h"
#include "numeric/assert.h"
#include "numeric/big_uint.h"

namespace repr {

namespace {

// Text for HTML: the characters that would start markup written as references.
std::string html_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A CDATA section holds anything but its own end, which the texts of the practice never contain.
std::string cdata(const std::string& text) {
  REPR_ASSERT(text.find("]]>") == std::string::npos);
  return "<![CDATA[" + text + "]]>";
}

// ---- The alternatives of a value

// |x| = p / 2^k with p odd, for a plain decimal x with digits after its point ("0.375" is 3/2^3):
// n / 10^d = (n / 5^d) / 2^d, n / 5^d exact for every value of a binary format. None for a zero
// ("0.0"), which has no odd p.
std::optional<std::string> as_fraction_of_power(std::string_view magnitude) {
  // Worked for "0.375": digits "0375", exponent 3, p = 375 / 5^3 = 3, already odd, giving "3/2^3";
  // for "0.25", p = 25 / 25 = 1, giving "2^-2".
  const std::size_t point = magnitude.find('.');
  std::string digits(magnitude.substr(0, point));
  digits += magnitude.substr(point + 1);
  auto exponent = static_cast<std::int64_t>(magnitude.size() - point - 1);
  BigUint p = BigUint::from_decimal(digits);
  // By 5^27, the largest power of five in a limb, while it goes, then by the fives left: one pass
  // over the digits of a long exact value for every 27 digits after its point.
  constexpr std::int64_t limb_fives = 27;
  // With 30 digits after the point the divisors are 5^27 and then 5^3.
  for (std::int64_t left = exponent; left > 0; left -= limb_fives) {
    BigUint::Limb divisor = 1;
    for (std::int64_t i = 0; i < std::min(left, limb_fives); ++i) divisor *= 5;
    const BigUint::Limb remainder = p.divide_small(divisor);
    REPR_ASSERT(remainder == 0);
  }
  if (p.is_zero()) return std::nullopt;
  // Each factor of two moved out of p lowers the power by one, so p ends odd.
  while (!p.bit(0)) {
    p.shift_right(1);
    --exponent;
  }
  const std::string power = "2^" + std::to_string(exponent);
  // A p of 1 is written as a bare power, "0.5" as "2^-1"; any other as "p/2^k".
  return p == BigUint(1) ? "2^-" + std::to_string(exponent) : p.to_decimal() + "/" + power;
}

// 2^k for an integer that is a power of two, else none.
std::optional<std::string> as_power(std::string_view magnitude) {
  BigUint n = BigUint::from_decimal(magnitude);
  if (n.is_zero()) return std::nullopt;
  const std::size_t bits = n.bit_length();
  // A power of two has only its top bit set: "8" has bit length 4 and its low three bits zero,
  // giving "2^3", while "6" gives none.
  if (!n.low_bits_zero(bits - 1)) return std::nullopt;
  return "2^" + std::to_string(bits - 1);
}

}  // namespace

std::vector<std::string> value_notations(const std::string& answer) {
  // Non-finite answers take fixed spellings; a finite one keeps its own text first and adds the
  // power form with its sign, "-0.375" giving "-0.375" and "-3/2^3".
  if (answer == "nan") return {"nan"};
  if (answer == "inf") return {"inf", "infinity", "+inf"};
  if (answer == "-inf") return {"-inf", "-infinity"};
  std::vector<std::string> alternatives = {answer};
  const bool negative = answer.starts_with('-');
  const std::string_view magnitude = std::string_view(answer).substr(negative ? 1 : 0);
  const std::string sign = negative ? "-" : "";
  const std::optional<std::string> power = magnitude.find('.') != std::string_view::npos
                                               ? as_fraction_of_power(magnitude)
                                               : as_power(magnitude);
  if (power) alternatives.push_back(sign + *power);
  return alternatives;
}

namespace {

// ---- Sub-questions

std::string short_answer(const std::vector<std::string>& alternatives) {
  // Every alternative gets full credit: each is written as "=" and its escaped text, split by "~",
  // after the weight 1.
  std::string blank = "{1:SHORTANSWER:";
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    if (i != 0) blank += "~";
    blank.append("=").append(cloze_escaped(alternatives[i]));
  }
  return blank + "}";
}

std::string multiple_choice(const ExerciseField& field, const Catalogue& words) {
  std::string blank = "{1:MULTICHOICE:";
  bool first = true;
  for (const auto& [key, word] : field_choices(field, words)) {
    if (!first) blank += "~";
    first = false;
    // Only the choice whose key equals the stored answer is marked right; the rest are listed
    // unmarked in field_choices' order.
    if (key == field.answer) blank += "=";
    blank += cloze_escaped(word);
  }
  return blank + "}";
}

std::string sub_question(const ExerciseField& field, const Catalogue& words) {
  switch (field.kind) {
    case AnswerKind::bit:
    case AnswerKind::bits:
      return short_answer({field.answer});
    case AnswerKind::hex:
      // Hex is accepted with or without its first two characters, the "0x" of a text such as
      // "0x3dcccccd".
      return short_answer({field.answer, field.answer.substr(2)});
    case AnswerKind::value:
      return short_answer(value_notations(field.answer));
    default:
      return multiple_choice(field, words);
  }
}

std::string question_text(const Exercise& exercise, const Catalogue& words) {
  // Task and labels are HTML-escaped but the blanks are not, since they carry cloze syntax with
  // its own escapes.
  std::string text = "<p>" + html_escaped(task_text(exercise, words)) + "</p>\n";
  for (const ExerciseField& field : exercise.fields) {
    text += "<p>" + html_escaped(field_label(exercise, field, words)) + ": " +
            sub_question(field, words) + "</p>\n";
  }
  return text;
}

std::string question_name(const PracticeRequest& request, const Exercise& exercise,
                          const Catalogue& words) {
  const std::string kind = words.say("practice.kind." + std::string(key_name(exercise.kind)));
  return words.say("practice.quiz_name", {{"kind", kind},
                                          {"number", std::int64_t{exercise.number}},
                                          {"format", std::string(exercise.format.name)},
                                          {"level", std::int64_t{exercise.level}},
                                          {"seed", std::to_string(request.seed)}});
}

std::string question_xml(const PracticeRequest& request, const Exercise& exercise,
                         const Catalogue& words) {
  // The worked conversion goes under the practice.working heading inside pre, so its layout holds.
  const std::string feedback = "<p>" + html_escaped(words.say("practice.working")) + "</p>\n<pre>" +
                               html_escaped(exercise_working(exercise, words)) + "</pre>";
  return "  <question type=\"cloze\">\n"
         "    <name>\n"
         "      <text>" +
         html_escaped(question_name(request, exercise, words)) +
         "</text>\n"
         "    </name>\n"
         "    <questiontext format=\"html\">\n"
         "      <text>" +
         cdata(question_text(exercise, words)) +
         "</text>\n"
         "    </questiontext>\n"
         "    <generalfeedback format=\"html\">\n"
         "      <text>" +
         cdata(feedback) +
         "</text>\n"
         "    </generalfeedback>\n"
         "    <penalty>0.3333333</penalty>\n"
         "    <hidden>0</hidden>\n"
         "  </question>\n";
}

}  // namespace

std::string cloze_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // A backslash goes before each character cloze syntax gives a meaning, so "3/2^3" is written
    // "3\/2^3".
    if (c == '}' || c == '#' || c == '~' || c == '/' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string practice_quiz_xml(const PracticeRequest& request,
                              const std::vector<Exercise>& exercises, const Catalogue& words) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (const Exercise& exercise : exercises) xml += question_xml(request, exercise, words);
  return xml + "</quiz>\n";
}

}  // namespace repr
