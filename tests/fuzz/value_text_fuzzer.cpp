// Fuzz target: a value text of 20 characters, converted for each kind as the dialogue converts it.
//
// Checks, for every input:
// - the status is -1 (blanks only), 0, 59 or 64, and the target is unchanged unless it is 0;
// - blanks only and syntax errors do not depend on the kind;
// - a plain decimal number converts to the bits that the platform's own parser gives (strtof,
//   strtod, strtoflt128), and where that parser overflows to infinity the status is 64.
// Any failed check prints what was seen to standard error and aborts.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "numeric/binary128.h"
#include "numeric/oracle_support.h"
#include "text/free_form.h"
#include "text/source.h"

#if defined(REPR_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace {

using repr::Binary128;

constexpr std::size_t value_text_length = 20;

// Target values that no failed conversion may touch: arbitrary bit patterns.
constexpr std::uint32_t sentinel32 = 0xC2ABCDEFu;
constexpr std::uint64_t sentinel64 = 0xC1234567890ABCDEu;
constexpr Binary128 sentinel128{0xC00123456789ABCDu, 0xEF0123456789ABCDu};

// The text with every byte outside printable ASCII written as \xHH.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] void fail(const std::string& text, int kind, const std::string& what) {
  std::fprintf(stderr, "value_text_fuzzer: kind %d, value text \"%s\": %s\n", kind,
               escaped(text).c_str(), what.c_str());
  std::abort();
}

// The first 20 bytes of the input, padded with blanks as the dialogue pads a value text.
std::string value_text_of(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), std::min(size, value_text_length));
  text.resize(value_text_length, ' ');
  return text;
}

// The position after the digits that start at i; count is how many there are.
std::size_t skip_digits(std::string_view s, std::size_t i, std::size_t& count) {
  const std::size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  count = i - start;
  return i;
}

// The number without the blanks around it when the text is a plain decimal number: leading
// blanks, an optional sign, digits with an optional point (at least one digit), an optional
// exponent letter e or E with an optional sign and at least one digit, then only blanks.
// Empty otherwise.
std::string plain_decimal(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return {};
  const std::size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t whole = 0;
  std::size_t fraction = 0;
  i = skip_digits(text, i, whole);
  if (i < text.size() && text[i] == '.') i = skip_digits(text, i + 1, fraction);
  if (whole + fraction == 0) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    i = skip_digits(text, i, exponent_digits);
    if (exponent_digits == 0) return {};
  }
  const std::size_t end = i;
  if (text.find_first_not_of(' ', end) != std::string_view::npos) return {};
  return std::string(text.substr(start, end - start));
}

int convert(const std::string& text, const repr::ReadTarget& target) {
  repr::TextSource source(text);
  return repr::free_read(source, target, repr::OnFailure::report_status);
}

void check_status(const std::string& text, int kind, int status, bool unchanged) {
  if (status != -1 && status != 0 && status != 59 && status != 64) {
    fail(text, kind, "status " + std::to_string(status) + " outside -1, 0, 59, 64");
  }
  if (status != 0 && !unchanged) {
    fail(text, kind, "status " + std::to_string(status) + " but the target changed");
  }
}

// The platform's result for a plain decimal and whether it overflowed to infinity; the tool must
// then refuse the value with status 64, else store exactly the same bits.
template <typename Bits>
void check_against_oracle(const std::string& text, int kind, int status, Bits tool_bits,
                          Bits oracle_bits, bool oracle_overflowed) {
  if (oracle_overflowed) {
    if (status != 64) fail(text, kind, "the platform overflows but the status is not 64");
    return;
  }
  if (status != 0) {
    fail(text, kind, "a finite number got status " + std::to_string(status));
  }
  if (tool_bits != oracle_bits) fail(text, kind, "stored bits differ from the platform's");
}

int check_binary32(const std::string& text, const std::string& plain) {
  float x = repr::testing::float_from_bits(sentinel32);
  const int status = convert(text, &x);
  const std::uint32_t bits = repr::testing::bits_of(x);
  check_status(text, 4, status, bits == sentinel32);
  if (!plain.empty()) {
    const float oracle = std::strtof(plain.c_str(), nullptr);
    check_against_oracle(text, 4, status, bits, repr::testing::bits_of(oracle), std::isinf(oracle));
  }
  return status;
}

int check_binary64(const std::string& text, const std::string& plain) {
  double x = repr::testing::double_from_bits(sentinel64);
  const int status = convert(text, &x);
  const std::uint64_t bits = repr::testing::bits_of(x);
  check_status(text, 8, status, bits == sentinel64);
  if (!plain.empty()) {
    const double oracle = std::strtod(plain.c_str(), nullptr);
    check_against_oracle(text, 8, status, bits, repr::testing::bits_of(oracle), std::isinf(oracle));
  }
  return status;
}

// libquadmath's strtoflt128 rounds exactly 2^-16495 (half the smallest subnormal) away from zero
// where ties-to-even gives zero; that tie has 11530 significant digits and cannot be written in a
// 20-character value text, so every disagreement here is a real one.
int check_binary128(const std::string& text, const std::string& plain) {
  Binary128 x = sentinel128;
  const int status = convert(text, &x);
  check_status(text, 16, status, x == sentinel128);
#if defined(REPR_HAVE_QUADMATH)
  if (!plain.empty()) {
    const Binary128 oracle = repr::testing::from_float128(strtoflt128(plain.c_str(), nullptr));
    const bool overflowed =
        (oracle.high & 0x7FFFFFFFFFFFFFFFu) == 0x7FFF000000000000u && oracle.low == 0;
    check_against_oracle(text, 16, status, x, oracle, overflowed);
  }
#else
  (void)plain;
#endif
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = value_text_of(data, size);
  const std::string plain = plain_decimal(text);
  const int status4 = check_binary32(text, plain);
  const int status8 = check_binary64(text, plain);
  const int status16 = check_binary128(text, plain);
  // Blanks and syntax are read before any kind is involved.
  for (const int status : {status8, status16}) {
    if ((status == -1 || status == 59 || status4 == -1 || status4 == 59) && status != status4) {
      fail(text, status == status8 ? 8 : 16,
           "status " + std::to_string(status) + " where kind 4 gives " + std::to_string(status4) +
               ": blanks and syntax errors do not depend on the kind");
    }
  }
  return 0;
}
