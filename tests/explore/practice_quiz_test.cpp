// The quiz export: its XML read by a reader of well-formed XML written here, and every blank of
// its cloze questions read by a checker of the embedded-answers syntax written from the learning
// platform's documentation of it:
//   {WEIGHT:TYPE:ANSWER~ANSWER~...}  a sub-question; WEIGHT an optional whole number, TYPE one of
//                                    the sub-question types;
//   ANSWER                           an optional mark of the grade ("=" for a right answer, or
//                                    %PERCENT%), the answer's text, then optionally "#" and its
//                                    feedback;
//   \} \# \~ \/ \" \\                the special characters written in an answer or a feedback.
// Each blank's right answers must be right for the practice's own checker too.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explore/practice.h"
#include "explore/practice_quiz.h"
#include "explore/practice_text.h"
#include "numeric/decimal_digits.h"

namespace repr {
namespace {

// ---- Well-formed XML

struct Element {
  std::string name;
  // Kept in document order; a repeated attribute name is not refused.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the character data directly inside, references and CDATA resolved
  // Child elements in document order.
  std::vector<Element> children;
};

// Recursive-descent reader for a subset of XML. at_ is the byte offset that every step reads and
// advances, and error_ keeps the message of the first failure. Only the five predefined entities
// are known. After the declaration, anything that starts with '<' and is not an end tag or CDATA
// is read as an element, so comments and processing instructions are refused.
class XmlReader {
 public:
  // Holds a view, so the caller's string must outlive the reader.
  explicit XmlReader(std::string_view xml) : xml_(xml) {}

  // The root element, or none with `error()` saying what is wrong.
  std::optional<Element> read() {
    // The declaration must match these exact bytes, double quotes and newline included.
    constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!xml_.starts_with(declaration)) return fail("no XML declaration on the first line");
    // The whole input is checked before parsing; on failure at_ has been set to the bad byte, so
    // the message points at it.
    if (!valid_characters()) return std::nullopt;
    at_ = declaration.size();
    skip_blanks();
    std::optional<Element> root = element();
    if (!root) return std::nullopt;
    skip_blanks();
    // Only blanks may follow the root, so a second root element fails here.
    if (at_ != xml_.size()) return fail("something after the root element");
    return root;
  }

  const std::string& error() const { return error_; }

 private:
  // Returns nullopt so that any optional-returning step can return it directly. The first message
  // is never overwritten, so the earliest failure and its offset are kept.
  std::nullopt_t fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    return std::nullopt;
  }

  // UTF-8, and no control character but tab and the line ends.
  bool valid_characters() {
    for (std::size_t i = 0; i < xml_.size();) {
      const auto byte = static_cast<unsigned char>(xml_[i]);
      std::size_t length = 1;
      if (byte >= 0xf0) {
        length = 4;
      } else if (byte >= 0xe0) {
        length = 3;
      } else if (byte >= 0xc2) {
        length = 2;
      } else if (byte >= 0x80 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')) {
        at_ = i;
        fail("a byte that no XML character starts with");
        return false;
      }
      for (std::size_t k = 1; k < length; ++k) {
        // The bounds test catches a sequence cut off by the end of the input.
        if (i + k >= xml_.size() || (static_cast<unsigned char>(xml_[i + k]) & 0xc0) != 0x80) {
          at_ = i;
          fail("malformed UTF-8");
          return false;
        }
      }
      i += length;
    }
    return true;
  }

  // Names use ASCII letters and underscore only; a colon is not a name character, so prefixed
  // names are refused.
  static bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
  static bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }

  void skip_blanks() {
    while (at_ < xml_.size() &&
           (xml_[at_] == ' ' || xml_[at_] == '\n' || xml_[at_] == '\t' || xml_[at_] == '\r')) {
      ++at_;
    }
  }

  // Leaves at_ just after the last name character.
  std::optional<std::string> name() {
    if (at_ >= xml_.size() || !is_name_start(xml_[at_])) return fail("a name expected");
    const std::size_t start = at_;
    while (at_ < xml_.size() && is_name_char(xml_[at_])) ++at_;
    return std::string(xml_.substr(start, at_ - start));
  }

  // A reference after its "&": the character it stands for is appended to `out`.
  bool reference(std::string& out) {
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& [entity, character] : entities) {
      if (xml_.substr(at_).starts_with(entity)) {
        out += character;
        at_ += entity.size();
        return true;
      }
    }
    fail("an unknown reference");
    return false;
  }

  // Either quote may open the value, and only the same quote closes it. An unquoted value such as
  // a=b fails here.
  std::optional<std::string> attribute_value() {
    if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) {
      return fail("a quoted attribute value expected");
    }
    const char quote = xml_[at_++];
    std::string value;
    while (at_ < xml_.size() && xml_[at_] != quote) {
      const char c = xml_[at_++];
      if (c == '<') return fail("'<' in an attribute value");
      if (c == '&') {
        if (!reference(value)) return std::nullopt;
      } else {
        value += c;
      }
    }
    if (at_ >= xml_.size()) return fail("an attribute value without its end");
    ++at_;
    return value;
  }

  // The start tag after its "<": false when it closes itself ("/>").
  std::optional<bool> start_tag(Element& element) {
    std::optional<std::string> tag = name();
    if (!tag) return std::nullopt;
    element.name = *tag;
    for (;;) {
      skip_blanks();
      if (xml_.substr(at_).starts_with("/>")) {
        at_ += 2;
        return false;
      }
      if (xml_.substr(at_).starts_with(">")) {
        ++at_;
        return true;
      }
      std::optional<std::string> attribute = name();
      if (!attribute) return std::nullopt;
      skip_blanks();
      // at_ advances even when the character is not '=', but that path returns the failure anyway.
      if (at_ >= xml_.size() || xml_[at_++] != '=') return fail("'=' expected");
      skip_blanks();
      std::optional<std::string> value = attribute_value();
      if (!value) return std::nullopt;
      element.attributes.emplace_back(*attribute, *value);
    }
  }

  // at_ is just past "<![CDATA[". The text up to "]]>" is copied as it stands, with no references
  // resolved; with no "]]>" at all the element fails.
  bool cdata(Element& element) {
    const std::size_t end = xml_.find("]]>", at_);
    if (end == std::string_view::npos) return fail("a CDATA section without its end"), false;
    element.text.append(xml_.substr(at_, end - at_));
    at_ = end + 3;
    return true;
  }

  // The content of an element up to its end tag.
  bool content(Element& element) {
    for (;;) {
      if (at_ >= xml_.size()) return fail("an element without its end tag"), false;
      const std::string_view rest = xml_.substr(at_);
      // "</" is tested before CDATA and plain '<' because all three start with '<'.
      if (rest.starts_with("</")) {
        at_ += 2;
        const std::optional<std::string> end = name();
        if (!end || *end != element.name) return fail("an end tag of another element"), false;
        skip_blanks();
        if (at_ >= xml_.size() || xml_[at_++] != '>') return fail("'>' expected"), false;
        return true;
      }
      if (rest.starts_with("<![CDATA[")) {
        at_ += 9;
        if (!cdata(element)) return false;
      } else if (rest.starts_with("<")) {
        std::optional<Element> child = this->element();
        if (!child) return false;
        element.children.push_back(std::move(*child));
      } else if (rest.starts_with("]]>")) {
        return fail("\"]]>\" in character data"), false;
      } else if (xml_[at_] == '&') {
        ++at_;
        if (!reference(element.text)) return false;
      } else {
        // Any other byte is text. A raw '<' never gets here: "a < b" goes to element(), where
        // name() fails on the blank.
        element.text += xml_[at_++];
      }
    }
  }

  // Called with at_ on the '<'; a self-closing tag ends the element with no content.
  std::optional<Element> element() {
    if (at_ >= xml_.size() || xml_[at_] != '<') return fail("'<' expected");
    ++at_;
    Element element;
    const std::optional<bool> open = start_tag(element);
    if (!open) return std::nullopt;
    if (*open && !content(element)) return std::nullopt;
    return element;
  }

  std::string_view xml_;
  std::size_t at_ = 0;
  std::string error_;
};

// ---- The embedded answers of a cloze question

constexpr std::string_view sub_question_types[] = {
    "SHORTANSWER", "SA",          "MW", "SHORTANSWER_C", "SAC", "MWC",           "NUMERICAL",
    "NM",          "MULTICHOICE", "MC", "MULTICHOICE_V", "MCV", "MULTICHOICE_H", "MCH"};

// One blank: answers counts every answer read, right or not.
struct SubQuestion {
  std::string type;
  std::vector<std::string> right;  // the texts of the answers graded 100%, unescaped
  int answers = 0;
};

// The only characters a backslash may precede. '{' is not among them and may not stand unescaped
// either, so no answer can contain it.
constexpr std::string_view escapable = "}#~/\"\\";

// The sub-questions of a question's text, or an error. Every "{" starts one.
struct Cloze {
  // Holds the blanks read before any error; an empty error means the text was well formed.
  std::vector<SubQuestion> sub_questions;
  std::string error;
};

// Walks the text once. Bytes outside braces are skipped, except a stray '}', which is an error.
class ClozeReader {
 public:
  explicit ClozeReader(std::string_view text) : text_(text) {}

  Cloze read() {
    Cloze cloze;
    // Stops at the first error.
    while (at_ < text_.size() && cloze.error.empty()) {
      if (text_[at_] == '}') {
        cloze.error = "a '}' outside a sub-question";
      } else if (text_[at_] != '{') {
        ++at_;
      } else {
        ++at_;
        SubQuestion sub;
        // Entered with at_ just past the '{'.
        if (sub_question(sub, cloze.error)) cloze.sub_questions.push_back(std::move(sub));
      }
    }
    return cloze;
  }

 private:
  // The weight digits are optional, so "{:MC:n~=m}" is accepted. "{SHORTANSWER:=a}" fails because
  // 'S' is not ':'.
  bool sub_question(SubQuestion& sub, std::string& error) {
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ >= text_.size() || text_[at_++] != ':') return (error = "':' expected"), false;
    // The type runs to the next ':' anywhere after it and must be one of the listed types; "SHORT"
    // is refused.
    const std::size_t end = text_.find(':', at_);
    if (end == std::string_view::npos) return (error = "no type"), false;
    sub.type = std::string(text_.substr(at_, end - at_));
    if (std::find(std::begin(sub_question_types), std::end(sub_question_types), sub.type) ==
        std::end(sub_question_types)) {
      return (error = "an unknown type " + sub.type), false;
    }
    at_ = end + 1;
    for (;;) {
      if (!answer(sub, error)) return false;
      if (at_ >= text_.size()) return (error = "a sub-question without its '}'"), false;
      // answer() stops only at '~', '}' or the end, and the end is caught above.
      if (text_[at_++] == '}') break;  // else the '~' before the next answer
    }
    // A blank with no right answer fails, as in "{1:SHORTANSWER:a}".
    if (sub.right.empty()) return (error = "no right answer"), false;
    return true;
  }

  // One answer, up to the unescaped '~' or '}' after it.
  bool answer(SubQuestion& sub, std::string& error) {
    ++sub.answers;
    bool right = false;
    if (at_ < text_.size() && text_[at_] == '=') {
      right = true;
      ++at_;
    } else if (at_ < text_.size() && text_[at_] == '%') {
      const std::size_t end = text_.find('%', at_ + 1);
      if (end == std::string_view::npos) return (error = "a grade without its '%'"), false;
      right = text_.substr(at_, end + 1 - at_) == "%100%";
      at_ = end + 1;
    }
    std::string answer_text;
    bool feedback = false;
    while (at_ < text_.size() && text_[at_] != '~' && text_[at_] != '}') {
      const char c = text_[at_++];
      if (c == '\\') {
        // "=a\\b" fails because 'b' is not special.
        if (at_ >= text_.size() || escapable.find(text_[at_]) == std::string_view::npos) {
          return (error = "a backslash before a character that is not special"), false;
        }
        // The escaped character is kept without its backslash: "1\\/2" gives "1/2".
        if (!feedback) answer_text += text_[at_];
        ++at_;
      } else if (c == '#') {
        if (feedback) return (error = "a second '#' unescaped"), false;
        feedback = true;
      } else if (c == '{' || c == '/' || c == '"') {
        return (error = std::string("an unescaped '") + c + "'"), false;
      } else if (!feedback) {
        answer_text += c;
      }
    }
    // Catches a grade with no text, as in "{1:MULTICHOICE:=}".
    if (answer_text.empty()) return (error = "an empty answer"), false;
    if (right) sub.right.push_back(answer_text);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

TEST(PracticeQuiz, TheReadersRefuseWhatIsNotWellFormed) {
  const std::string_view start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string bad_xml[] = {
      "<quiz></quiz>",
      std::string(start) + "<quiz><a></quiz>",
      std::string(start) + "<quiz>a & b</quiz>",
      std::string(start) + "<quiz>a < b</quiz>",
      std::string(start) + "<quiz a=b></quiz>",
      std::string(start) + "<quiz><![CDATA[x</quiz>",
      std::string(start) + "<quiz>x]]>y</quiz>",
      std::string(start) + "<quiz></quiz><quiz></quiz>",
      std::string(start) + "<quiz>\xff</quiz>",
      std::string(start) + "<quiz>\x01</quiz>",
  };
  // A refusal must also leave a message.
  for (const std::string& xml : bad_xml) {
    XmlReader reader(xml);
    EXPECT_FALSE(reader.read()) << xml;
    EXPECT_FALSE(reader.error().empty()) << xml;
  }
  // Accepted input: a single-quoted attribute, a reference and CDATA joined in one text, a
  // self-closing child, and a newline after the root.
  const std::string good_xml =
      std::string(start) + "<quiz a='1'><b>x &amp; <![CDATA[<p>]]></b><c/></quiz>\n";
  XmlReader good(good_xml);
  const std::optional<Element> root = good.read();
  ASSERT_TRUE(root) << good.error();
  // The "<p>" read from CDATA is text, not a child element.
  EXPECT_EQ(root->children.at(0).text, "x & <p>");

  const std::string_view bad_cloze[] = {"{1:SHORTANSWER:=a",
                                        "{1:SHORT:=a}",
                                        "{1:SHORTANSWER:a}",
                                        "{1:SHORTANSWER:=1/2}",
                                        "{1:SHORTANSWER:=a\\b}",
                                        "{1:SHORTANSWER:=a#b#c}",
                                        "x } y",
                                        "{SHORTANSWER:=a}",
                                        "{1:MULTICHOICE:=}",
                                        "{1:SHORTANSWER:=\"a\"}"};
  for (const std::string_view text : bad_cloze) {
    EXPECT_FALSE(ClozeReader(text).read().error.empty()) << text;
  }
  // The first blank has three answers, "=1\\/2", "%100%x#ok" and "%50%y", so its right answers are
  // "1/2" and "x". The second blank has no weight and uses the short type MC.
  const Cloze cloze = ClozeReader("a {1:SHORTANSWER:=1\\/2~%100%x#ok~%50%y} b {:MC:n~=m}").read();
  ASSERT_EQ(cloze.error, "");
  ASSERT_EQ(cloze.sub_questions.size(), 2u);
  EXPECT_EQ(cloze.sub_questions[0].right, (std::vector<std::string>{"1/2", "x"}));
  EXPECT_EQ(cloze.sub_questions[1].right, (std::vector<std::string>{"m"}));
}

// The first child with that name, or nullptr.
const Element* child(const Element& element, std::string_view name) {
  for (const Element& c : element.children) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// A missing attribute and an empty one both give "".
std::string attribute(const Element& element, std::string_view name) {
  for (const auto& [key, value] : element.attributes) {
    if (key == name) return value;
  }
  return "";
}

// Every kind at every level, in both languages: a question per exercise, a blank per field, each
// blank's right answers right for the checker, the working as the general feedback.
TEST(PracticeQuiz, EveryBlankIsACheckedSubQuestion) {
  for (const std::string_view language : {"en", "ro"}) {
    // Dereferenced without a check, so a catalogue must exist for both languages.
    const Catalogue words = *Catalogue::of(language);
    for (const ExerciseKind kind :
         {ExerciseKind::encode, ExerciseKind::decode, ExerciseKind::neighbours,
          ExerciseKind::rounding, ExerciseKind::limits}) {
      for (const int level : {1, 2, 3}) {
        PracticeRequest request;
        request.kind = kind;
        // Level 3 uses binary16; levels 1 and 2 use binary32.
        request.format = *find_explore_format(level == 3 ? "binary16" : "binary32");
        request.level = level;
        request.count = 6;
        const std::vector<Exercise> exercises = make_exercises(request);
        const std::string xml = practice_quiz_xml(request, exercises, words);
        XmlReader reader(xml);
        const std::optional<Element> quiz = reader.read();
        ASSERT_TRUE(quiz) << reader.error() << "\n" << xml;
        ASSERT_EQ(quiz->name, "quiz");
        // One question element per exercise, in order, and nothing else in the quiz.
        ASSERT_EQ(quiz->children.size(), exercises.size());
        for (std::size_t i = 0; i < exercises.size(); ++i) {
          const Exercise& exercise = exercises[i];
          const Element& question = quiz->children[i];
          const std::string where =
              std::string(language) + " " + exercise.input + " " + std::string(key_name(kind));
          EXPECT_EQ(attribute(question, "type"), "cloze") << where;
          ASSERT_NE(child(question, "name"), nullptr) << where;
          const Element* text = child(question, "questiontext");
          const Element* feedback = child(question, "generalfeedback");
          // Asserted before the pointers are dereferenced below.
          ASSERT_TRUE(text && feedback && child(*text, "text") && child(*feedback, "text"));
          EXPECT_EQ(attribute(*text, "format"), "html");
          const Cloze cloze = ClozeReader(child(*text, "text")->text).read();
          ASSERT_EQ(cloze.error, "") << where << "\n" << child(*text, "text")->text;
          // Blank f is paired with field f, so the blanks must come in the order of the fields.
          ASSERT_EQ(cloze.sub_questions.size(), exercise.fields.size()) << where;
          for (std::size_t f = 0; f < exercise.fields.size(); ++f) {
            const SubQuestion& sub = cloze.sub_questions[f];
            // A quiz may never grade as right an answer that the practice's own checker would not
            // accept.
            for (const std::string& right : sub.right) {
              EXPECT_EQ(check_answer(exercise, exercise.fields[f].key, right).verdict,
                        Verdict::right)
                  << where << " " << exercise.fields[f].key << " " << right;
            }
            if (sub.type == "MULTICHOICE") {
              EXPECT_EQ(sub.right.size(), 1u) << where;
            }
          }
          const std::string& working = child(*feedback, "text")->text;
          // The working's first 20 bytes, cut again at the first '<', must appear in the feedback.
          // If there is no '<', find gives npos and all 20 bytes are searched.
          const std::string first_line = exercise_working(exercise, words).substr(0, 20);
          EXPECT_NE(working.find(first_line.substr(0, first_line.find('<'))), std::string::npos)
              << where;
        }
      }
    }
  }
}

TEST(PracticeQuiz, ClozeSpecialCharactersAreEscaped) {
  // Each special character gets a backslash and '{' is left as it is; in the expected text "\\\\"
  // is one escaped backslash.
  EXPECT_EQ(cloze_escaped("a}b#c~d/e\"f\\g{h"), "a\\}b\\#c\\~d\\/e\\\"f\\\\g{h");
  EXPECT_EQ(cloze_escaped("-13421773/2^27"), "-13421773\\/2^27");
}

// A value's other notations. The long ones are exact values 2^-k and -3 * 2^-k, k digits after the
// point, written from powers of five; k on both sides of the 27 fives a limb holds, and as long as
// binary64's and binary128's smallest subnormals.
TEST(PracticeQuiz, AValueIsAlsoItsFractionOfAPowerOfTwo) {
  struct Case {
    std::string answer;
    std::vector<std::string> notations;
  };
  // For "0", "-0.000" and "12" only the text itself is expected; infinity also gets its other
  // spellings.
  std::vector<Case> cases = {
      {"0.375", {"0.375", "3/2^3"}},
      {"-0.5", {"-0.5", "-2^-1"}},
      {"8", {"8", "2^3"}},
      {"-1", {"-1", "-2^0"}},
      {"12", {"12"}},
      {"0", {"0"}},
      {"-0.000", {"-0.000"}},
      {"inf", {"inf", "infinity", "+inf"}},
      {"nan", {"nan"}},
  };
  // Example for k = 3: decimal_power gives "125", so power is "0.125" with notation "2^-3", and
  // three_fives "375" gives "-0.375" with "-3/2^3".
  for (const std::uint32_t k : {26u, 27u, 28u, 54u, 55u, 1074u, 16494u}) {
    const std::string fives = decimal_power(5, k);
    const std::string three_fives = decimal_product("3", fives);
    const std::string exponent = std::to_string(k);
    // 5^k has fewer than k digits, so padding with k minus its length zeros gives exactly k digits
    // after the point.
    const std::string power = "0." + std::string(k - fives.size(), '0') + fives;
    const std::string three = "-0." + std::string(k - three_fives.size(), '0') + three_fives;
    cases.push_back({power, {power, "2^-" + exponent}});
    cases.push_back({three, {three, "-3/2^" + exponent}});
  }
  for (const Case& c : cases) {
    // Only the first 30 characters go into a failure message, since some answers run to thousands
    // of digits.
    EXPECT_EQ(value_notations(c.answer), c.notations) << c.answer.substr(0, 30);
  }
}

}  // namespace
}  // namespace repr
