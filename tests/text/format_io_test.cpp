/*
 * Tests formatted writing and reading against a parsed line format. Write cases pass a format, the
 * items and the values for braced parameters to format_write, then compare what a
 * RecordingDestination collected. The format is parsed at run time by parse_line_format or at
 * compile time by the _fmt literal. Reads come from a stream over fixed bytes, where each
 * format_read call takes one line, or from an internal text that is itself the only record.
 * Failures surface as a FatalIoError carrying an exit status, which the tests check.
 */
#include "text/format_io.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "support/recording_destination.h"
#include "text/fatal_io_error.h"

namespace repr {
namespace {

using testing::RecordingDestination;

// One write: the format text, the items in order, and in widths the values for its braced
// parameters, one per brace index (two unnamed braces take two values, as "(B{}.{})" with {32, 32}
// shows).
struct WriteCase {
  const char* format;
  std::vector<WriteItem> items;
  std::vector<int> widths;
  std::string expected;  // every line end shown as "\n"; no "\n" at the end: the line is left open
};

class FormatWrite : public ::testing::TestWithParam<WriteCase> {};

// The whole format is one statement. Unless it stops at $, the line is ended after the last item,
// which is the trailing "\n" in each expected text.
TEST_P(FormatWrite, WritesExactCharacters) {
  const WriteCase& c = GetParam();
  RecordingDestination out;
  format_write(out, parse_line_format(c.format), c.items, c.widths);
  EXPECT_EQ(out.text, c.expected);
}

// A B field without a digit count writes zero as the single digit "0", right-justified in 32
// columns after 31 blanks.
const std::string blanks31(31, ' ');

// A without a width takes the item's length; a wider field right-justifies with blanks, and a
// narrower one keeps the leftmost characters ("abc" in A2 gives "ab"). With $ the line stays open,
// so no "\n" is recorded.
INSTANTIATE_TEST_SUITE_P(Texts, FormatWrite,
                         ::testing::Values(WriteCase{"(A)", {"abc"}, {}, "abc\n"},
                                           WriteCase{"(A5)", {"abc"}, {}, "  abc\n"},
                                           WriteCase{"(A2)", {"abc"}, {}, "ab\n"},
                                           WriteCase{"(A, A)", {" x = ", "abc"}, {}, " x = abc\n"},
                                           WriteCase{
                                               "(A, $)", {" Introdu x: "}, {}, " Introdu x: "},
                                           WriteCase{"(A{})", {"abc"}, {6}, "   abc\n"}));

// A value needing more than w columns fills the field with asterisks, as 12 or -5 in I1 do. A
// braced width of 0 writes just the digits and sign, so -126 and 0 still fit. The last case puts
// the 20 characters of the most negative 64-bit value in 22 columns.
INSTANTIATE_TEST_SUITE_P(
    Integers, FormatWrite,
    ::testing::Values(
        WriteCase{"(I4)", {127}, {}, " 127\n"}, WriteCase{"(I4)", {-126}, {}, "-126\n"},
        WriteCase{"(I5)", {-1022}, {}, "-1022\n"}, WriteCase{"(I6)", {-16382}, {}, "-16382\n"},
        WriteCase{"(I1)", {4}, {}, "4\n"}, WriteCase{"(I1)", {12}, {}, "*\n"},
        WriteCase{"(I1)", {-5}, {}, "*\n"}, WriteCase{"(I1)", {0}, {}, "0\n"},
        WriteCase{"(I{})", {-126}, {4}, "-126\n"}, WriteCase{"(I{})", {-126}, {0}, "-126\n"},
        WriteCase{"(I{})", {0}, {0}, "0\n"},
        WriteCase{
            "(I22)", {std::int64_t{-9223372036854775807 - 1}}, {}, "  -9223372036854775808\n"}));

// The item's bit pattern is written, not its value. With a digit count of 32, 1.0f shows all 32
// bits with leading zeros; without one the two leading zeros are dropped, leaving 30 digits after
// two blanks. -0.0f keeps its sign bit. A Binary128 gives its high word first: {0, 5} is 101 in
// the low bits, and {0x8000..., 1} sets the top and bottom bits. B4 of 1.0f overflows into four
// asterisks, while B6.4 pads the digits 10 to "0010".
INSTANTIATE_TEST_SUITE_P(
    Bits, FormatWrite,
    ::testing::Values(
        WriteCase{"(B{}.{})", {1.0f}, {32, 32}, "00111111100000000000000000000000\n"},
        WriteCase{"(B{}.{})", {-2.5f}, {32, 32}, "11000000001000000000000000000000\n"},
        WriteCase{"(B{})", {1.0f}, {32}, "  111111100000000000000000000000\n"},
        WriteCase{"(B{})", {0.0f}, {32}, blanks31 + "0\n"},
        WriteCase{"(B{}.{})", {0.0f}, {32, 32}, std::string(32, '0') + "\n"},
        WriteCase{"(B{})", {-0.0f}, {32}, "1" + std::string(31, '0') + "\n"},
        WriteCase{"(B{}.{})",
                  {0.1},
                  {64, 64},
                  "0011111110111001100110011001100110011001100110011001100110011010\n"},
        WriteCase{"(B{})", {Binary128{0, 5}}, {128}, std::string(125, ' ') + "101\n"},
        WriteCase{"(B{}.{})",
                  {Binary128{0x8000000000000000u, 1}},
                  {128, 128},
                  "1" + std::string(126, '0') + "1\n"},
        WriteCase{"(B4)", {1.0f}, {}, "****\n"},
        WriteCase{"(B6.4)", {Binary128{0, 2}}, {}, "  0010\n"}));

// / ends a line, T moves to an absolute column and TR skips right. T2 moves back over written
// text, so "X" replaces the "b" of "abc". A T past the last character adds nothing. A repeated
// group reuses its descriptors for the next items, so "(2(A, I2), A)" takes five items. With 1P, E
// keeps one digit before the point. A D field with a three-digit exponent drops the letter, as in
// 2.225-308.
INSTANTIATE_TEST_SUITE_P(
    ControlItems, FormatWrite,
    ::testing::Values(
        WriteCase{"(/, A)", {"x"}, {}, "\nx\n"}, WriteCase{"(A, /)", {"x"}, {}, "x\n\n"},
        WriteCase{"(/, /, A, $)", {"p: "}, {}, "\n\np: "},
        WriteCase{"(A, T6, A)", {"ab", "c"}, {}, "ab   c\n"},
        WriteCase{"(A, TR2, A)", {"ab", "c"}, {}, "ab  c\n"},
        WriteCase{"(A, T2, A)", {"abc", "X"}, {}, "aXc\n"},
        WriteCase{"(A, T9)", {"ab"}, {}, "ab\n"},
        // The statement ends at a data descriptor without an item: the rest is not used.
        WriteCase{"(/, A, I{}, A)", {"only"}, {3}, "\nonly\n"},
        WriteCase{"(8(A8, A1, $))", {"00111111", " "}, {}, "00111111 "},
        WriteCase{"(2(A, I2), A)", {"a", 1, "b", 2, "c"}, {}, "a 1b 2c\n"},
        WriteCase{"(A, 1P, E11.3, T49, A, I4)",
                  {" xmax:", FLT_MAX, "Emax =", 127},
                  {},
                  " xmax:  3.403E+38" + std::string(31, ' ') + "Emax = 127\n"},
        WriteCase{"(A, 1P, D13.3, TR4, 1P, D11.3, A, /)",
                  {" xmin:", DBL_MIN, 4.9406564584124654e-324, " (denormal)"},
                  {},
                  " xmin:    2.225-308      4.941-324 (denormal)\n\n"},
        // The scale factor lasts until the statement ends or another P changes it.
        WriteCase{"(1P, E11.3, E11.3, 0P, E11.3)",
                  {1.0f, 2.0f, 3.0f},
                  {},
                  "  1.000E+00  2.000E+00  0.300E+01\n"}));

// Each format_write is a separate statement, and one that stops at $ leaves the line open for the
// next. The four group writes therefore append to the "bx:" prompt. In the last statement the
// leading / ends that open line, and the statement's own end closes the "  S:0" line.
TEST(FormatWriteOpenLine, BitGroupsContinueThePromptLine) {
  RecordingDestination out;
  format_write(out, "(A, $)"_fmt, {"bx:"});
  EXPECT_TRUE(out.line_open());
  for (const char* group : {"00111111", "10000000", "00000000", "00000000"}) {
    format_write(out, "(8(A8, A1, $))"_fmt, {group, " "});
  }
  format_write(out, "(/, A, A)"_fmt, {"  S:", "0"});
  EXPECT_FALSE(out.line_open());
  EXPECT_EQ(out.text, "bx:00111111 10000000 00000000 00000000 \n  S:0\n");
}

// For an internal text the string's length is the record length. The written characters fill it
// from the left and the rest is blanked, so "ab" in six columns gives "ab    ". In a one-character
// text, 16 in I1 overflows to "*". The named brace {nBits} is one parameter, so the single value
// 32 sets both width and digit count.
TEST(FormatWriteInternalText, FillsTheTextAsOneBlankPaddedLine) {
  std::string kind_text(1, '?');
  format_write(kind_text, "(I1)"_fmt, {8});
  EXPECT_EQ(kind_text, "8");
  format_write(kind_text, "(I1)"_fmt, {16});
  EXPECT_EQ(kind_text, "*");

  std::string bx(32, '?');
  format_write(bx, "(B{nBits}.{nBits})"_fmt, {-2.5f}, {32});
  EXPECT_EQ(bx, "11000000001000000000000000000000");

  std::string wide(6, '?');
  format_write(wide, "(A)"_fmt, {"ab"});
  EXPECT_EQ(wide, "ab    ");
}

// Each case ends in a FatalIoError with exit_format_error: a negative braced width, digit count or
// repeat count, or a braced repeat count of 0. A braced integer width of 0, by contrast, is
// accepted by the Integers cases.
TEST(FormatWriteErrors, BadBracedParametersStopTheRun) {
  struct Case {
    const char* format;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"(I{})", {-1}}, {"({}(A))", {0}}, {"({}(A))", {-3}}, {"(B{}.{})", {8, -1}}};
  for (const Case& c : cases) {
    RecordingDestination out;
    // The letter after "(" picks an item the descriptor can take (a float for B, an integer for I,
    // a text otherwise), so only the braced value can be at fault.
    const std::vector<WriteItem> items = {c.format[1] == 'B'   ? WriteItem{1.0f}
                                          : c.format[1] == 'I' ? WriteItem{1}
                                                               : WriteItem{"a"}};
    try {
      format_write(out, parse_line_format(c.format), items, c.widths);
      ADD_FAILURE() << c.format << " was accepted";
    } catch (const FatalIoError& error) {
      EXPECT_EQ(error.status(), exit_format_error) << c.format;
    }
  }
}

// ---- Reading ----------------------------------------------------------------------------------

// Standard input stand-in: a stream over fixed bytes.
class InputFixture : public ::testing::Test {
 protected:
  // The memory stream reads bytes_ in place, so the copy is kept as a member while the stream is
  // open. The name given to StreamInput is what the end-of-input test finds in the error message.
  StreamInput& input(const std::string& bytes) {
    bytes_ = bytes;
    stream_ = fmemopen(bytes_.data(), bytes_.size(), "r");
    source_ = std::make_unique<StreamInput>(stream_, "standard input");
    return *source_;
  }
  void TearDown() override {
    if (stream_ != nullptr) std::fclose(stream_);
  }

 private:
  std::string bytes_;
  std::FILE* stream_ = nullptr;
  std::unique_ptr<StreamInput> source_;
};

using FormatRead = InputFixture;

// Each format_read takes exactly one line. A without a width uses the target's length: a shorter
// line is padded with blanks and a longer one is cut to eight characters. An empty line read into
// a one-character target gives a blank. A read after the last line stops the run with
// exit_end_of_input and names the input.
TEST_F(FormatRead, TextTakesTheFirstColumnsOfEachLine) {
  StreamInput& in = input("abc\nabcdefghijkl\n\n  ab\r\nyes\nlast");
  std::string suffix(8, '?');
  format_read(in, "(A)"_fmt, {&suffix});
  EXPECT_EQ(suffix, "abc     ");
  format_read(in, "(A)"_fmt, {&suffix});
  EXPECT_EQ(suffix, "abcdefgh");
  std::string answer(1, '?');
  format_read(in, "(A1)"_fmt, {&answer});
  EXPECT_EQ(answer, " ");
  format_read(in, "(A)"_fmt, {&suffix});
  EXPECT_EQ(suffix, "  ab    ");  // the carriage return belongs to the line end
  format_read(in, "(A1)"_fmt, {&answer});
  EXPECT_EQ(answer, "y");
  format_read(in, "(A1)"_fmt, {&answer});  // a last line without a line end is still a line
  EXPECT_EQ(answer, "l");
  try {
    format_read(in, "(A1)"_fmt, {&answer});
    ADD_FAILURE() << "a read past the end of input succeeded";
  } catch (const FatalIoError& error) {
    EXPECT_EQ(error.status(), exit_end_of_input);
    EXPECT_NE(std::string(error.what()).find("standard input"), std::string::npos);
  }
}

// Reading from a string treats it as a one-line record. A field narrower than the target fills it
// from the left and blanks the rest. A without a width on the one-character record "a" gives the
// same padding.
TEST(FormatReadText, FieldWidthAgainstTargetLength) {
  std::string two(2, '?');
  format_read("abcd", "(A4)"_fmt, {&two});
  EXPECT_EQ(two, "cd");  // a wider field gives its rightmost characters
  std::string four(4, '?');
  format_read("abcd", "(A2)"_fmt, {&four});
  EXPECT_EQ(four, "ab  ");
  format_read("a", "(A)"_fmt, {&four});
  EXPECT_EQ(four, "a   ");
}

// B without a width reads the whole internal text as a binary numeral. Blanks are skipped (" 1 0
// 1" gives 5) and an empty text gives 0. A 64-bit target takes up to 63 ones, which is its largest
// positive value.
TEST(FormatReadBits, BinaryNumeralsFromInternalTexts) {
  struct Case {
    std::string text;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"00000001", 1},       {"11111111", 255},          {std::string(23, '0'), 0},
      {"01111111111", 1023}, {"111111111111111", 32767}, {"", 0},
      {" 1 0 1", 5}};
  for (const Case& c : cases) {
    std::int32_t value = -1;
    format_read(c.text, "(B)"_fmt, {&value});
    EXPECT_EQ(value, c.expected) << c.text;
  }
  std::int64_t wide = -1;
  format_read(std::string(63, '1'), "(B)"_fmt, {&wide});
  EXPECT_EQ(wide, std::int64_t{0x7FFFFFFFFFFFFFFF});
  format_read("1" + std::string(48, '0'), "(B)"_fmt, {&wide});
  EXPECT_EQ(wide, std::int64_t{1} << 48);
}

// Here "0121" holds a digit other than 0 or 1, and 32 ones are 2^32 - 1, which does not fit a
// signed 32-bit target.
TEST(FormatReadBits, TextsThatAreNotBinaryNumeralsStopTheRun) {
  std::int32_t value = 0;
  EXPECT_THROW(format_read("0121", "(B)"_fmt, {&value}), FatalIoError);
  EXPECT_THROW(format_read(std::string(32, '1'), "(B)"_fmt, {&value}), FatalIoError);
}

}  // namespace
}  // namespace repr
