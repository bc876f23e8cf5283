// Explores binary32 bit patterns, by default all 2^32 of them, on every core, and checks what the
// explorer lays open against references computed another way: the fields with masks and shifts,
// the exact value with GMP integers, the shortest text with std::to_chars and std::from_chars, the
// neighbours with std::nextafter and the spacing with GMP rationals. Exit status 0 when nothing
// mismatched, 1 otherwise.

#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "exhaustive/campaign.h"
#include "exhaustive/exact_text.h"
#include "explore/exploration.h"

namespace {

using namespace repr;
using namespace repr::exhaustive;

enum ExploreCheck {
  fields,               // hex, bits, S, Exp, T, class, E, M, q and a NaN's payload
  exact,                // every digit of the stored value
  shortest_digits,      // the digits and decimal exponent of the shortest text
  shortest_reads_back,  // the shortest text read by std::from_chars gives the pattern back
  next_down,            // the neighbour below: bits, shortest digits and exact value
  next_up,              // the neighbour above
  ulp,                  // the gap to the next value away from zero
  explore_check_count
};
constexpr std::string_view explore_check_names[explore_check_count] = {
    "fields", "exact", "shortest_digits", "shortest_reads_back", "next_down", "next_up", "ulp"};

constexpr std::uint64_t all_patterns = std::uint64_t{1} << 32;
constexpr std::uint32_t sign_mask = 0x80000000u;
constexpr std::uint32_t exponent_mask = 0x7F800000u;
constexpr std::uint32_t field_mask = 0x007FFFFFu;
constexpr std::uint32_t quiet_bit = 0x00400000u;
constexpr int bias = 127;
constexpr int subnormal_exponent = -149;

const ExploreFormat explore_binary32_format{"binary32", binary32_format, 4};

std::string hex_of(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", bits);
  return text;
}

std::string class_of(std::uint32_t biased, std::uint32_t field) {
  if (biased == 0) return field == 0 ? "zero" : "subnormal";
  if (biased != 0xFF) return "normal";
  if (field == 0) return "infinity";
  return (field & quiet_bit) != 0 ? "quiet_nan" : "signaling_nan";
}

std::string reference_fields(std::uint32_t bits) {
  const std::string binary = std::bitset<32>(bits).to_string();
  const std::uint32_t biased = (bits & exponent_mask) >> 23;
  const std::uint32_t field = bits & field_mask;
  std::string text = hex_of(bits) + " " + binary + " " + binary.substr(0, 1) + "|" +
                     binary.substr(1, 8) + "|" + binary.substr(9) + " " + class_of(biased, field) +
                     " " + std::to_string(biased);
  if (biased == 0xFF) {
    char payload[16];
    std::snprintf(payload, sizeof payload, "0x%x", field & ~quiet_bit);
    return text + (field != 0 ? std::string(" payload ") + payload : "");
  }
  const bool normal = biased != 0;
  const int exponent = normal ? static_cast<int>(biased) - bias : 1 - bias;
  const std::uint32_t significand = normal ? field | 0x00800000u : field;
  const int q = normal ? exponent - 23 : subnormal_exponent;
  return text + " E " + std::to_string(exponent) + " M " + std::to_string(significand) + " q " +
         std::to_string(q);
}

std::string explorer_fields(const Exploration& e) {
  std::string text = e.hex + " " + e.binary + " " + e.sign_field + "|" + e.exponent_field + "|" +
                     e.significand_field + " " + std::string(key_name(e.value_class)) + " " +
                     std::to_string(e.biased_exponent);
  if (e.payload) return text + " payload " + *e.payload;
  if (!e.exponent || !e.significand || !e.q) return text;
  return text + " E " + std::to_string(*e.exponent) + " M " + *e.significand + " q " +
         std::to_string(*e.q);
}

// x = M * 2^e with M an integer of at most 24 bits, by std::frexp (not by the fields).
std::string reference_exact(float x) {
  if (!std::isfinite(x)) return "none";
  int binary_exponent = 0;
  const double fraction = std::frexp(static_cast<double>(std::fabs(x)), &binary_exponent);
  Mpz significand;
  mpz_set_d(significand.get(), std::ldexp(fraction, 24));
  return plain_dyadic(std::signbit(x), significand, binary_exponent - 24);
}

// A shortest text's digits and decimal exponent; the text itself for an infinity or a NaN.
std::string digits_form(std::string_view text) {
  const std::optional<SignificantDigits> digits = significant_digits_of(text);
  return digits ? digits->text() : std::string(text);
}

std::string reference_shortest(float x) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  return digits_form(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// What std::from_chars reads from a shortest text: the bits, or "nan" for any NaN.
std::string read_back(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return "unreadable";
  return std::isnan(value) ? "nan" : hex_of(std::bit_cast<std::uint32_t>(value));
}

std::string reference_neighbour(float x, float towards) {
  if (std::isnan(x)) return "none";
  const float neighbour = std::nextafter(x, towards);
  return hex_of(std::bit_cast<std::uint32_t>(neighbour)) + " " + reference_shortest(neighbour) +
         " " + reference_exact(neighbour);
}

std::string explorer_neighbour(const std::optional<ValueSummary>& summary) {
  if (!summary) return "none";
  return summary->hex + " " + digits_form(summary->shortest) + " " +
         summary->exact.value_or("none");
}

// nextafter(|x|, +inf) - |x| in rationals; above the largest finite value the gap is to 2^128.
std::string reference_ulp(float x) {
  if (!std::isfinite(x)) return "none";
  const float magnitude = std::fabs(x);
  const float above = std::nextafter(magnitude, std::numeric_limits<float>::infinity());
  Mpq upper, lower;
  if (std::isinf(above)) {
    mpq_set_ui(upper.get(), 1, 1);
    mpq_mul_2exp(upper.get(), upper.get(), 128);
  } else {
    mpq_set_d(upper.get(), static_cast<double>(above));
  }
  mpq_set_d(lower.get(), static_cast<double>(magnitude));
  mpq_sub(upper.get(), upper.get(), lower.get());
  return plain_rational(upper);
}

void check_pattern(std::uint32_t bits, Checker& checker) {
  const Exploration e = explore_bits(explore_binary32_format, Uint128{0, bits});
  const float x = std::bit_cast<float>(bits);
  const float infinity = std::numeric_limits<float>::infinity();
  checker.expect(fields, bits, reference_fields(bits), explorer_fields(e));
  checker.expect(exact, bits, reference_exact(x), e.exact.value_or("none"));
  checker.expect(shortest_digits, bits, reference_shortest(x), digits_form(e.shortest));
  checker.expect(shortest_reads_back, bits, std::isnan(x) ? "nan" : hex_of(bits),
                 read_back(e.shortest));
  checker.expect(next_down, bits, reference_neighbour(x, -infinity),
                 explorer_neighbour(e.next_down));
  checker.expect(next_up, bits, reference_neighbour(x, infinity), explorer_neighbour(e.next_up));
  checker.expect(ulp, bits, reference_ulp(x), e.ulp.value_or("none"));
}

void print_usage() {
  print_campaign_usage(
      "usage: explore_binary32 [options]\n"
      "Case numbers are the bit patterns (taken modulo 2^32); by default all of them.\n",
      explore_check_names);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const CampaignOptions options =
        take_campaign_options(args, all_patterns, "explore_binary32.mismatches");
    if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
    const std::uint64_t mismatches =
        run_campaign("explore_binary32", options, explore_check_names, {},
                     [](std::uint64_t pattern, Checker& checker) {
                       check_pattern(static_cast<std::uint32_t>(pattern), checker);
                     });
    return mismatches == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "explore_binary32: %s\n", error.what());
    print_usage();
    return 2;
  }
}
