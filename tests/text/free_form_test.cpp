/*
 * Tests list-directed writing and reading. free_field returns one item laid out by its type:
 * integers right-justified in a width set by their size, reals in fixed or exponent form with more
 * digits for wider kinds. free_write puts items on one line after a leading blank. free_read
 * stores the first value of the next record into a target of the given type. With
 * OnFailure::report_status it returns a status (0 for a value or null value, -1 for end of input,
 * others for errors); with stop_run it throws FatalIoError. From a StreamInput the rest of each
 * record is discarded, while a TextSource reads a string as one record.
 */
#include "text/free_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/recording_destination.h"
#include "text/fatal_io_error.h"

namespace repr {
namespace {

// An integer target gets this value for real inputs it cannot hold (infinities, NaN, out-of-range
// values), and also for a valid read of -2147483648.
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

// ---- Writing ----------------------------------------------------------------------------------

struct FieldCase {
  WriteItem item;
  std::string expected;
};

class FreeField : public ::testing::TestWithParam<FieldCase> {};

// free_field gives only the field; the leading blank and the line end come from free_write.
TEST_P(FreeField, HasTheLayoutOfItsType) {
  EXPECT_EQ(free_field(GetParam().item), GetParam().expected);
}

// A 32-bit integer takes 12 columns, so the 11 characters of int_min keep one leading blank. A
// 64-bit integer takes 22 columns whatever its value, even 0.
INSTANTIATE_TEST_SUITE_P(
    Integers, FreeField,
    ::testing::Values(FieldCase{0, "           0"}, FieldCase{int_min, " -2147483648"},
                      FieldCase{5033165, "     5033165"},
                      FieldCase{std::int64_t{2702159776422298}, "      2702159776422298"},
                      FieldCase{std::int64_t{0}, std::string(21, ' ') + "0"}));

INSTANTIATE_TEST_SUITE_P(
    Binary32, FreeField,
    ::testing::Values(FieldCase{1.0f, "   1.000000    "}, FieldCase{0.1f, "  0.1000000    "},
                      FieldCase{-2.5f, "  -2.500000    "}, FieldCase{8388608.0f, "   8388608.    "},
                      FieldCase{1.0e7f, "  1.0000000E+07"}, FieldCase{0.09f, "  9.0000004E-02"},
                      FieldCase{-1.0e-5f, " -9.9999997E-06"},
                      FieldCase{FLT_TRUE_MIN, "  1.4012985E-45"},
                      FieldCase{FLT_MAX, "  3.4028235E+38"}, FieldCase{0.0f, "  0.0000000E+00"},
                      FieldCase{-0.0f, "  0.0000000E+00"},
                      FieldCase{-std::numeric_limits<float>::infinity(), " -Infinity     "},
                      FieldCase{std::numeric_limits<float>::infinity(), " Infinity      "},
                      FieldCase{-std::numeric_limits<float>::quiet_NaN(), " NaN           "},
                      FieldCase{1.0e-40f, "  9.9999461E-41"}));

// Binary64 fields are 24 columns: the fixed form has 15 significant digits and 5 trailing blanks,
// and the exponent form has 16 digits and a three-digit exponent, so 1e15 already takes the
// exponent form.
INSTANTIATE_TEST_SUITE_P(Binary64, FreeField,
                         ::testing::Values(FieldCase{1.0, "   1.00000000000000     "},
                                           FieldCase{0.1, "  0.100000000000000     "},
                                           FieldCase{1.0e15, "  1.000000000000000E+015"},
                                           FieldCase{DBL_TRUE_MIN, "  4.940656458412465E-324"},
                                           FieldCase{0.0, "  0.000000000000000E+000"},
                                           FieldCase{-2.5, "  -2.50000000000000     "}));

// Each Binary128 is given as high and low 64-bit words. The fixed form shows 33 significant
// digits, and the exponent form 34 with a four-digit exponent. {0, 1} is the smallest subnormal
// and {0x7FFE..., all ones} the largest finite value; 0xBFFF8... sets the sign and the top
// fraction bit, giving -1.5.
INSTANTIATE_TEST_SUITE_P(
    Binary128, FreeField,
    ::testing::Values(
        FieldCase{Binary128{0x3FFF000000000000u, 0}, "   1.00000000000000000000000000000000      "},
        FieldCase{Binary128{0xBFFF800000000000u, 0}, "  -1.50000000000000000000000000000000      "},
        FieldCase{Binary128{0, 1}, "  6.475175119438025110924438958227647E-4966"},
        FieldCase{Binary128{0x7FFEFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu},
                  "  1.189731495357231765085759326628007E+4932"},
        FieldCase{Binary128{0, 0}, "  0.000000000000000000000000000000000E+0000"},
        // Integers of 34 digits take the exponent form: 2^110 and 2^111.
        FieldCase{Binary128{0x406D000000000000u, 0}, "  1.298074214633706907132624082305024E+0033"},
        FieldCase{Binary128{0x406E000000000000u, 0},
                  "  2.596148429267413814265248164610048E+0033"}));

// The fixed form is chosen on d digits, the exponent form shows d + 1: a value that rounds up to
// 10^d on d digits takes the exponent form with its own d + 1 digits.
INSTANTIATE_TEST_SUITE_P(FixedOrExponent, FreeField,
                         ::testing::Values(FieldCase{0.99999994f, "  0.9999999    "},
                                           FieldCase{9999999.0f, "   9999999.    "},
                                           FieldCase{99999999.0f, "  1.0000000E+08"},
                                           FieldCase{999999999999999.9, "  9.999999999999999E+014"},
                                           FieldCase{-999999999999999.9,
                                                     " -9.999999999999999E+014"}));

// Each line starts with one blank and items follow with no separator, so a text's own leading
// blank adds a second one, and "ab", "cd" join as "abcd". An empty item list still writes a line
// end.
TEST(FreeWrite, LinesStartTextsWithOneBlank) {
  struct Case {
    std::vector<WriteItem> items;
    std::string expected;
  };
  const Case cases[] = {
      {{" Valoare invalida!"}, "  Valoare invalida!\n"},
      {{"x:", 1.0f}, " x:   1.000000    \n"},
      {{"iSig:", 0}, " iSig:           0\n"},
      {{"ab", "cd"}, " abcd\n"},
      {{}, "\n"},
  };
  for (const Case& c : cases) {
    testing::RecordingDestination out;
    free_write(out, std::span<const WriteItem>(c.items));
    EXPECT_EQ(out.text, c.expected);
  }
}

// ---- Reading ----------------------------------------------------------------------------------

// Standard input stand-in over fixed bytes.
class Input {
 public:
  // bytes_ is declared before stream_ and source_, so it holds the moved-in bytes before the
  // stream is opened over its buffer; the destructor closes the stream when the Input goes away.
  explicit Input(std::string bytes) : bytes_(std::move(bytes)) {
    stream_ = fmemopen(bytes_.data(), bytes_.size(), "r");
    source_ = std::make_unique<StreamInput>(stream_, "standard input");
  }
  // Copies are deleted because two objects would share one FILE and each destructor would close
  // it.
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() { std::fclose(stream_); }
  StreamInput& source() { return *source_; }

 private:
  std::string bytes_;
  std::FILE* stream_;
  std::unique_ptr<StreamInput> source_;
};

// The status is 0 when a value or null value was read, -1 at end of input and another number on
// error. Whenever nothing is stored the target keeps 77.
struct IntegerCase {
  std::string input;
  int status;
  std::int32_t value;  // the target starts at 77
};

class FreeReadInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(FreeReadInteger, TakesTheFirstValue) {
  const IntegerCase& c = GetParam();
  Input input(c.input);
  std::int32_t kind = 77;
  EXPECT_EQ(free_read(input.source(), &kind, OnFailure::report_status), c.status);
  EXPECT_EQ(kind, c.value);
}

// Blank lines and blanks are skipped until a value. The value ends at a blank, comma, slash or
// line end, and the rest of the line is not examined, so "8,abc" still gives 8. A tab before and a
// carriage return after the value are separators. "r*value" repeats the value, and only its first
// copy is taken, so "3*16" gives 16. Extra leading zeros are accepted.
INSTANTIATE_TEST_SUITE_P(Values, FreeReadInteger,
                         ::testing::Values(IntegerCase{"8\n", 0, 8}, IntegerCase{"8 16\n", 0, 8},
                                           IntegerCase{"8,16\n", 0, 8},
                                           IntegerCase{"8,abc\n", 0, 8},
                                           IntegerCase{"\n\n   \n  8  \n", 0, 8},
                                           IntegerCase{"\t8\r\n", 0, 8}, IntegerCase{"+8\n", 0, 8},
                                           IntegerCase{"-4\n", 0, -4}, IntegerCase{"8/\n", 0, 8},
                                           IntegerCase{"3*16\n", 0, 16},
                                           IntegerCase{"-2147483648\n", 0, int_min},
                                           IntegerCase{"2147483647\n", 0, 2147483647},
                                           IntegerCase{"0000000000000000000016\n", 0, 16}));

// An integer target accepts real forms and truncates toward zero, so 8.9 gives 8 and -4.9 gives
// -4. Values outside the 32-bit range, infinities and NaN store int_min with status 0 instead of
// failing. -2147483648.9 truncates to int_min itself and 2147483647.9 to the largest value.
INSTANTIATE_TEST_SUITE_P(
    RealForms, FreeReadInteger,
    ::testing::Values(IntegerCase{"8.0\n", 0, 8}, IntegerCase{"8.9\n", 0, 8},
                      IntegerCase{"4.5\n", 0, 4}, IntegerCase{"16.2\n", 0, 16},
                      IntegerCase{"-4.9\n", 0, -4}, IntegerCase{"1e1\n", 0, 10},
                      IntegerCase{"5.5\n", 0, 5}, IntegerCase{"1e10\n", 0, int_min},
                      IntegerCase{"12345678901.0\n", 0, int_min},
                      IntegerCase{"-2147483648.9\n", 0, int_min},
                      IntegerCase{"2147483647.9\n", 0, 2147483647},
                      IntegerCase{"inf\n", 0, int_min}, IntegerCase{"-Infinity\n", 0, int_min},
                      IntegerCase{"nan\n", 0, int_min}, IntegerCase{"1e400\n", 0, int_min}));

// A slash ends the read, and a leading comma or "r*" with no value is a null value. Each leaves 77
// with status 0, so " , 8" never reaches the 8. Only input with no value before its end, such as
// "\n\n", returns -1.
INSTANTIATE_TEST_SUITE_P(NoValue, FreeReadInteger,
                         ::testing::Values(IntegerCase{"/\n", 0, 77}, IntegerCase{",\n", 0, 77},
                                           IntegerCase{" , 8\n", 0, 77}, IntegerCase{"3*\n", 0, 77},
                                           IntegerCase{"3*,8\n", 0, 77}, IntegerCase{"", -1, 77},
                                           IntegerCase{"\n\n", -1, 77}));

// Status 59 comes from texts that are not integers: letters, a carriage return inside the value, a
// quoted value, a repeat count of 0 or a lone sign. Status 64 comes from integer numerals outside
// the 32-bit range, unlike "1e10" in real form, and from words that begin like inf or nan but are
// not those words.
INSTANTIATE_TEST_SUITE_P(
    Errors, FreeReadInteger,
    ::testing::Values(IntegerCase{"abc\n", 59, 77}, IntegerCase{"8\r9\n", 59, 77},
                      IntegerCase{"8x\n", 59, 77}, IntegerCase{"'8'\n", 59, 77},
                      IntegerCase{"0*8\n", 59, 77}, IntegerCase{"x8\n", 59, 77},
                      IntegerCase{"-\n", 59, 77}, IntegerCase{"12345678901\n", 64, 77},
                      IntegerCase{"2147483648\n", 64, 77}, IntegerCase{"-2147483649\n", 64, 77},
                      IntegerCase{"infx\n", 64, 77}, IntegerCase{"nanny\n", 64, 77}));

// Each free_read takes one value, then drops the rest of its record. "8 16" gives 8 and loses 16,
// and the empty line is skipped while looking for a value. "4,5" gives 4, "/ 9" stores nothing so
// 4 stays, and the last line without a line end still gives 7. After that, the read finds end of
// input.
TEST(FreeRead, TheRestOfTheLineIsDiscarded) {
  Input input("8 16\n\n4,5\n/ 9\n7");
  std::int32_t value = 0;
  const std::int32_t expected[] = {8, 4, 4, 7};
  for (const std::int32_t e : expected) {
    EXPECT_EQ(free_read(input.source(), &value, OnFailure::report_status), 0);
    EXPECT_EQ(value, e);
  }
  EXPECT_EQ(free_read(input.source(), &value, OnFailure::report_status), -1);
}

// With stop_run each failure throws instead of returning a status. Input of only blank lines
// counts as end of input, and so does a quoted text that is never closed. The message names the
// input.
TEST(FreeRead, FailuresStopTheRunWhenNoStatusIsWanted) {
  struct Case {
    std::string input;
    int exit_status;
  };
  const Case cases[] = {{"", exit_end_of_input},
                        {"\n  \n", exit_end_of_input},
                        {"abc\n", exit_syntax_error},
                        {"12345678901\n", exit_conversion_error},
                        {"'abc\n", exit_end_of_input}};
  for (const Case& c : cases) {
    Input input(c.input);
    std::string text(20, ' ');
    std::int32_t integer = 0;
    // Only the quoted case reads into a text target; the others read into an integer.
    const bool text_target = c.input.starts_with("'");
    try {
      if (text_target) {
        free_read(input.source(), &text, OnFailure::stop_run);
      } else {
        free_read(input.source(), &integer, OnFailure::stop_run);
      }
      ADD_FAILURE() << "no fatal error for [" << c.input << "]";
    } catch (const FatalIoError& error) {
      EXPECT_EQ(error.status(), c.exit_status) << c.input;
      EXPECT_NE(std::string(error.what()).find("standard input"), std::string::npos);
    }
  }
}

struct TextCase {
  std::string input;
  std::string value;  // the 20-character target, trailing blanks left out; it starts as "old"
};

class FreeReadText : public ::testing::TestWithParam<TextCase> {};

// The value is copied into the 20-character target and blanks follow it. A longer value keeps only
// its first 20 characters, as the 0.1234... case shows.
TEST_P(FreeReadText, FillsTheTwentyCharacterText) {
  Input input(GetParam().input);
  std::string text = "old";
  text.resize(20, ' ');
  EXPECT_EQ(free_read(input.source(), &text, OnFailure::report_status), 0);
  std::string expected = GetParam().value;
  expected.resize(20, ' ');
  EXPECT_EQ(text, expected);
}

// Unquoted text ends at a blank, comma or slash, so "1,5" gives "1". A carriage return inside it
// is kept, but a leading one is skipped like a blank. Quoted text, with ' or ", keeps blanks,
// commas and slashes; a doubled quote gives one quote and a line end inside it is dropped. A quote
// after unquoted characters is ordinary ("12'ab'"). "*5" has no count, so it is text. Null values
// leave "old".
INSTANTIATE_TEST_SUITE_P(
    Values, FreeReadText,
    ::testing::Values(
        TextCase{"1.5\n", "1.5"}, TextCase{"1,5\n", "1"}, TextCase{"ab\rcd\r\n", "ab\rcd"},
        TextCase{"\r  x\n", "x"}, TextCase{"1.5 2.5\n", "1.5"}, TextCase{"'1 5'\n", "1 5"},
        TextCase{"3*2.5\n", "2.5"}, TextCase{"-0\n", "-0"}, TextCase{"'a b, c/d'\n", "a b, c/d"},
        TextCase{"'it''s'\n", "it's"}, TextCase{"\"say \"\"hi\"\"\"\n", "say \"hi\""},
        TextCase{"'abc\ndef'\n", "abcdef"},
        TextCase{"0.12345678901234567890123\n", "0.123456789012345678"},
        TextCase{"\n\n  nan(abc)\n", "nan(abc)"}, TextCase{"*5\n", "*5"},
        TextCase{"1.5/2\n", "1.5"}, TextCase{"12'ab'\n", "12'ab'"}, TextCase{"/\n", "old"},
        TextCase{",\n", "old"}, TextCase{"   , 7\n", "old"}, TextCase{"3*\n", "old"}));

// Each text is padded with blanks to 20 characters and read through a TextSource as a single
// record.
struct RealCase {
  std::string text;  // the value text, read as one record
  int status;
  std::uint32_t bits;  // the binary32 target, which starts as 1.0 (3F800000)
};

class FreeReadBinary32 : public ::testing::TestWithParam<RealCase> {};

TEST_P(FreeReadBinary32, ConvertsTheValueText) {
  const RealCase& c = GetParam();
  std::string record = c.text;
  record.resize(20, ' ');
  TextSource source(record);
  float x = 1.0f;
  EXPECT_EQ(free_read(source, &x, OnFailure::report_status), c.status) << c.text;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(x), c.bits) << c.text;
}

// The exponent letters e, d and q are accepted in either case, and so is a signed exponent without
// a letter ("1.5+2" is 150). "1 5" reads only 1. NaN without a sign, and "-nan", give the pattern
// with the sign bit set (0xFFC00000); only "+NaN" clears it. A parenthesized suffix of letters,
// digits and underscores is allowed. 1e-40 becomes a subnormal, while 1e-46 and 1e-50 round to a
// zero that keeps the sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FreeReadBinary32,
    ::testing::Values(RealCase{"1.5", 0, 0x3FC00000},
                      RealCase{"-2.5e-3", 0, std::bit_cast<std::uint32_t>(-2.5e-3f)},
                      RealCase{"1", 0, 0x3F800000}, RealCase{"1 5", 0, 0x3F800000},
                      RealCase{"1.5d2", 0, 0x43160000}, RealCase{"1.5Q2", 0, 0x43160000},
                      RealCase{"1.5E+2", 0, 0x43160000}, RealCase{"1.5+2", 0, 0x43160000},
                      RealCase{"1.5q-3", 0, std::bit_cast<std::uint32_t>(1.5e-3f)},
                      RealCase{".5", 0, 0x3F000000}, RealCase{"5.", 0, 0x40A00000},
                      RealCase{"+5", 0, 0x40A00000}, RealCase{"-2.50", 0, 0xC0200000},
                      RealCase{"-0", 0, 0x80000000}, RealCase{"inf", 0, 0x7F800000},
                      RealCase{"Infinity", 0, 0x7F800000}, RealCase{"-INF", 0, 0xFF800000},
                      RealCase{"NaN", 0, 0xFFC00000}, RealCase{"-nan", 0, 0xFFC00000},
                      RealCase{"nan(abc_1)", 0, 0xFFC00000}, RealCase{"+NaN", 0, 0x7FC00000},
                      RealCase{"1e-40", 0, 0x000116C2}, RealCase{"1e-50", 0, 0x00000000},
                      RealCase{"1e-46", 0, 0x00000000}, RealCase{"-1e-46", 0, 0x80000000},
                      RealCase{"1.5/", 0, 0x3FC00000},
                      RealCase{"0.123456789012345678", 0,
                               std::bit_cast<std::uint32_t>(0.123456789012345678f)},
                      RealCase{"3.4028235e38", 0, 0x7F7FFFFF}));

// A slash or a leading comma stores nothing and leaves 1.0 with status 0. A record of blanks only
// reports -1.
INSTANTIATE_TEST_SUITE_P(NoValue, FreeReadBinary32,
                         ::testing::Values(RealCase{"/", 0, 0x3F800000},
                                           RealCase{",2", 0, 0x3F800000},
                                           RealCase{"", -1, 0x3F800000}));

// Status 64 comes from values beyond binary32's largest finite value (3.5e38 against 3.4028235e38)
// and from incomplete or misspelled infinity and NaN words, including a suffix with a hyphen.
// Status 59 comes from other malformed numbers: trailing letters, a second point or exponent, a
// quoted value, or a sign, point or exponent with nothing after it. The target stays 1.0.
INSTANTIATE_TEST_SUITE_P(
    Invalid, FreeReadBinary32,
    ::testing::Values(RealCase{"1e39", 64, 0x3F800000}, RealCase{"-1e39", 64, 0x3F800000},
                      RealCase{"3.5e38", 64, 0x3F800000}, RealCase{"abc", 59, 0x3F800000},
                      RealCase{"1.5abc", 59, 0x3F800000}, RealCase{"x1", 59, 0x3F800000},
                      RealCase{"1.5inf", 59, 0x3F800000}, RealCase{"1.2.3", 59, 0x3F800000},
                      RealCase{"1e5e5", 59, 0x3F800000}, RealCase{"'1.5'", 59, 0x3F800000},
                      RealCase{"-", 59, 0x3F800000}, RealCase{".", 59, 0x3F800000},
                      RealCase{"1.5e", 59, 0x3F800000}, RealCase{"1.5+", 59, 0x3F800000},
                      RealCase{"e5", 59, 0x3F800000}, RealCase{"infin", 64, 0x3F800000},
                      RealCase{"nanx", 64, 0x3F800000}, RealCase{"infinityx", 64, 0x3F800000},
                      RealCase{"nan(a-b)", 64, 0x3F800000}, RealCase{"i", 64, 0x3F800000}));

// The same texts go into wider targets. For binary64, 1e39 fits and only 1e309 overflows, leaving
// 1.0; 1e-310 becomes a subnormal and 1e-400 zero. NaN again has the sign bit unless written
// "+NaN". For binary128 only the high word is compared, which holds the sign, the exponent and the
// top of the fraction. There 1e4933 overflows and leaves the starting 1.0.
TEST(FreeReadWiderKinds, NaNSignAndOverflowFollowTheKind) {
  struct Case {
    std::string text;
    int status;
    std::uint64_t bits;
  };
  const Case binary64_cases[] = {{"NaN", 0, 0xFFF8000000000000u},
                                 {"+NaN", 0, 0x7FF8000000000000u},
                                 {"1e39", 0, std::bit_cast<std::uint64_t>(1e39)},
                                 {"1e309", 64, std::bit_cast<std::uint64_t>(1.0)},
                                 {"1e-310", 0, std::bit_cast<std::uint64_t>(1e-310)},
                                 {"1e-400", 0, 0}};
  for (const Case& c : binary64_cases) {
    std::string record = c.text;
    record.resize(20, ' ');
    TextSource source(record);
    double x = 1.0;
    EXPECT_EQ(free_read(source, &x, OnFailure::report_status), c.status) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x), c.bits) << c.text;
  }
  const Case binary128_cases[] = {{"NaN", 0, 0xFFFF800000000000u},
                                  {"+NaN", 0, 0x7FFF800000000000u},
                                  {"-0", 0, 0x8000000000000000u},
                                  {"1e4933", 64, 0x3FFF000000000000u}};
  for (const Case& c : binary128_cases) {
    std::string record = c.text;
    record.resize(20, ' ');
    TextSource source(record);
    Binary128 x{0x3FFF000000000000u, 0};
    EXPECT_EQ(free_read(source, &x, OnFailure::report_status), c.status) << c.text;
    EXPECT_EQ(x.high, c.bits) << c.text;
  }
}

}  // namespace
}  // namespace repr
