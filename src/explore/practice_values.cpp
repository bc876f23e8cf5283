#include "explore/practice_values.h"

#include <algorithm>
#include <variant>

#include "explore/exact_decimal.h"
#include "explore/plain_decimal.h"
#include "explore/worked_conversion.h"
#include "numeric/big_uint.h"

namespace repr {

namespace {

// A draw that must meet a test is drawn again until it does; every draw below meets it with good
// odds, so that a few tries suffice. The bound only guards against a mistake in a generator.
constexpr int most_draws = 1000;

template <class Draw, class Accept>
std::string drawn_until(Draw draw, Accept accept) {
  for (int i = 0; i < most_draws; ++i) {
    std::string text = draw();
    if (accept(text)) return text;
  }
  unreachable();  // a generator that meets its test this rarely is a mistake
}

// floor(n * log10(2)) for |n| < 2^14 + 2^13: with log10(2) to 15 digits, n * log10(2) is off by
// less than 10^-10, far from any integer those n give.
std::int64_t floor_log10_of_power_of_two(std::int64_t n) {
  constexpr std::int64_t log10_of_2 = 301'029'995'663'981;  // * 10^-15
  constexpr std::int64_t scale = 1'000'000'000'000'000;
  const std::int64_t product = n * log10_of_2;
  const std::int64_t quotient = product / scale;
  return product % scale < 0 ? quotient - 1 : quotient;
}

// `count` random decimal digits, the first and (when there are two or more) the last not zero.
std::string random_digits(PracticeStream& stream, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) {
    const bool edge = i == 0 || i == count - 1;
    digits += static_cast<char>('0' + (edge ? stream.between(1, 9) : stream.between(0, 9)));
  }
  return digits;
}

// The text of digits * 10^exponent: plain when that is short, else "d.dde-N".
constexpr std::size_t longest_plain_text = 16;

std::string decimal_text(bool negative, const std::string& digits, std::int64_t exponent) {
  std::string plain = plain_text(negative, digits, exponent);
  if (plain.size() <= longest_plain_text) return plain;
  std::string text = negative ? "-" : "";
  text.append(digits, 0, 1);
  if (digits.size() > 1) text.append(".").append(digits, 1);
  const std::int64_t leading = exponent + static_cast<std::int64_t>(digits.size()) - 1;
  return text.append("e").append(std::to_string(leading));
}

// `count` random digits of a random sign, the leading one at 10^lead. (Each draw is a statement of
// its own here and everywhere: the order in which a call's arguments are evaluated is the
// compiler's choice, and the exercises must not depend on it.)
std::string random_decimal(PracticeStream& stream, int count, std::int64_t lead) {
  const bool negative = stream.coin();
  const std::string digits = random_digits(stream, count);
  return decimal_text(negative, digits, lead - (count - 1));
}

std::string with_sign(bool negative, const std::string& magnitude) {
  return negative ? std::string("-").append(magnitude) : magnitude;
}

std::string decimal_of(Uint128 x) {
  return BigUint(x.high, x.low).to_decimal();
}

// A random integer of `bits` bits, its top bit set (bits <= 128).
Uint128 random_with_top_bit(PracticeStream& stream, int bits) {
  const Uint128 random{stream.next(), stream.next()};
  return (random & low_mask(bits - 1)) | power_of_two(bits - 1);
}

// m * 2^shift written out: an integer or a plain decimal.
std::string dyadic_text(bool negative, Uint128 m, int shift) {
  return with_sign(negative, plain_product(plain_power_of_two(shift), decimal_of(m)));
}

const TypedValue& typed_of(const Exploration& e) {
  return *e.typed;
}

bool rounded_to(const ExploreFormat& format, const std::string& text, Rounding rounding) {
  return typed_of(explored(format, text)).rounding == rounding;
}

// ---- Level 3: the edges

std::string subnormal_text(const ExploreFormat& format, PracticeStream& stream) {
  const BinaryFormat& f = format.format;
  const std::int64_t lowest = floor_log10_of_power_of_two(f.subnormal_exponent());
  const std::int64_t highest = floor_log10_of_power_of_two(f.min_exponent);
  return drawn_until(
      [&] {
        const int count = stream.between(1, 3);
        const auto span = static_cast<std::uint64_t>(highest - lowest + 1);
        const std::int64_t lead = lowest + static_cast<std::int64_t>(stream.below(span));
        return random_decimal(stream, count, lead);
      },
      [&](const std::string& text) {
        const Exploration e = explored(format, text);
        return e.value_class == ValueClass::subnormal;
      });
}

// (2m + 1) * 2^(E - p) with m of p bits: the midpoint between two neighbours of the binade of E,
// an odd integer for E = p.
std::string tie_text(const ExploreFormat& format, PracticeStream& stream) {
  const BinaryFormat& f = format.format;
  const int p = f.precision;
  return drawn_until(
      [&] {
        const Uint128 m = random_with_top_bit(stream, p);
        const Uint128 odd = add(shift_left(m, 1), Uint128{0, 1});
        const int exponent = stream.between(p - 3, std::min(p + 2, f.max_exponent - 1));
        return dyadic_text(stream.coin(), odd, exponent - p);
      },
      [&](const std::string& text) {
        return typed_of(explored(format, text)).reason.key == ReasonKey::tie_even;
      });
}

// 2^k less d * 10^j, d * 10^j below half the gap under 2^k: rounding goes up to 2^k, the
// significand's ones carrying into the exponent.
std::string carry_text(const ExploreFormat& format, PracticeStream& stream) {
  const BinaryFormat& f = format.format;
  return drawn_until(
      [&] {
        const int k = stream.between(-2, std::min(12, f.max_exponent));
        const std::int64_t below_half_gap =
            floor_log10_of_power_of_two(k - f.precision - 1) - 1 - stream.between(0, 1);
        const std::string less = plain_text(false, random_digits(stream, 1), below_half_gap);
        return with_sign(stream.coin(), plain_difference(plain_power_of_two(k), less));
      },
      [&](const std::string& text) {
        const Working working = work_conversion(format, explored(format, text));
        return working.encoding->carry && working.encoding->decision == RoundingDecision::up;
      });
}

// At or beyond the midpoint between the largest finite value and 2^(Emax+1): that midpoint itself
// when it is short (65520 in binary16), or a number of one or two digits past it.
std::string overflow_text(const ExploreFormat& format, PracticeStream& stream) {
  const BinaryFormat& f = format.format;
  const int p = f.precision;
  const std::string threshold =
      plain_product(plain_power_of_two(f.max_exponent - p), decimal_of(low_mask(p + 1)));
  if (threshold.size() <= longest_plain_text && stream.coin()) {
    return with_sign(stream.coin(), threshold);
  }
  const std::int64_t lead = floor_log10_of_power_of_two(f.max_exponent + 1);
  return drawn_until(
      [&] {
        const int count = stream.between(1, 2);
        const std::int64_t leading = lead + stream.between(0, 1);
        return random_decimal(stream, count, leading);
      },
      [&](const std::string& text) { return rounded_to(format, text, Rounding::overflow); });
}

// Not zero, and no farther from zero than half the smallest subnormal: a zero is stored.
std::string underflow_text(const ExploreFormat& format, PracticeStream& stream) {
  const std::int64_t lead = floor_log10_of_power_of_two(format.format.subnormal_exponent() - 1);
  return drawn_until(
      [&] {
        const int count = stream.between(1, 2);
        const std::int64_t leading = lead - stream.between(0, 2);
        return random_decimal(stream, count, leading);
      },
      [&](const std::string& text) { return rounded_to(format, text, Rounding::underflow); });
}

// ---- Bits

Uint128 sign_bit(const BinaryFormat& f) {
  return power_of_two(f.storage_bits() - 1);
}

Uint128 infinity_bits(const BinaryFormat& f) {
  return shift_left(Uint128{0, static_cast<std::uint64_t>(f.exponent_field_all_ones())},
                    f.significand_field_bits());
}

Uint128 signed_bits(bool negative, Uint128 magnitude, const BinaryFormat& f) {
  return negative ? magnitude | sign_bit(f) : magnitude;
}

// A significand field that is not zero.
Uint128 random_field(PracticeStream& stream, int bits) {
  for (;;) {
    const Uint128 field = Uint128{stream.next(), stream.next()} & low_mask(bits);
    if (!is_zero(field)) return field;
  }
}

}  // namespace

Exploration explored(const ExploreFormat& format, const std::string& input) {
  auto result = explore(format, input);
  REPR_ASSERT(std::holds_alternative<Exploration>(result));
  return std::get<Exploration>(std::move(result));
}

std::string few_bits_text(const ExploreFormat& format, PracticeStream& stream) {
  const int most_bits = format.format.storage_bits() == 16 ? 6 : 8;
  const int bits = stream.between(2, most_bits);
  // The lowest bit at 2^-6 or above, the leading one at 2^9 or below: at most six digits after
  // the point, and three before it.
  const int lowest = stream.between(-6, 9 - (bits - 1));
  const Uint128 m = random_with_top_bit(stream, bits) | Uint128{0, 1};
  return dyadic_text(stream.coin(), m, lowest);
}

std::string rounded_text(const ExploreFormat& format, PracticeStream& stream) {
  return drawn_until(
      [&] {
        const int integer_digits = stream.between(0, 3);
        std::string integer = integer_digits == 0 ? "0" : random_digits(stream, integer_digits);
        if (integer_digits > 1) integer.back() = static_cast<char>('0' + stream.between(0, 9));
        const std::string fraction = random_digits(stream, stream.between(1, 4));
        return with_sign(stream.coin(), integer + "." + fraction);
      },
      [&](const std::string& text) {
        const Exploration e = explored(format, text);
        return e.value_class == ValueClass::normal && typed_of(e).rounding != Rounding::exact;
      });
}

std::string edge_text(const ExploreFormat& format, PracticeStream& stream) {
  switch (stream.below(5)) {
    case 0:
      return subnormal_text(format, stream);
    case 1:
      return tie_text(format, stream);
    case 2:
      return carry_text(format, stream);
    case 3:
      return overflow_text(format, stream);
    default:
      return underflow_text(format, stream);
  }
}

std::string short_text(const ExploreFormat& format, PracticeStream& stream) {
  const bool exact = stream.coin();
  return drawn_until(
      [&] {
        const int count = stream.between(1, 2);
        const int lowest = stream.between(-3, 0);
        return random_decimal(stream, count, lowest + count - 1);
      },
      [&](const std::string& text) {
        const Exploration e = explored(format, text);
        return e.value_class == ValueClass::normal &&
               (typed_of(e).rounding == Rounding::exact) == exact;
      });
}

Uint128 edge_bits_to_decode(const ExploreFormat& format, PracticeStream& stream) {
  const BinaryFormat& f = format.format;
  const int t = f.significand_field_bits();
  Uint128 magnitude;
  switch (stream.below(6)) {
    case 0:
      break;  // a zero
    case 1:
      magnitude = random_field(stream, t);
      break;
    case 2:
      magnitude = infinity_bits(f);
      break;
    case 3:
      magnitude = infinity_bits(f) | random_field(stream, t);
      break;
    case 4:
      magnitude = subtract(infinity_bits(f), Uint128{0, 1});
      break;
    default:
      magnitude = power_of_two(t);
      break;
  }
  return signed_bits(stream.coin(), magnitude, f);
}

Uint128 edge_bits_for_neighbours(const ExploreFormat& format, PracticeStream& stream) {
  const BinaryFormat& f = format.format;
  const int t = f.significand_field_bits();
  Uint128 magnitude;
  switch (stream.below(6)) {
    case 0:
      break;  // a zero
    case 1:
      magnitude = Uint128{0, 1};
      break;
    case 2:
      magnitude = random_field(stream, t);
      break;
    case 3:
      magnitude = power_of_two(t);
      break;
    case 4: {
      // 2^k near 1, where the gap below is half the gap above.
      const int biased = f.bias() + stream.between(-10, 10);
      magnitude = shift_left(Uint128{0, static_cast<std::uint64_t>(biased)}, t);
      break;
    }
    default:
      magnitude = subtract(infinity_bits(f), Uint128{0, 1});
      break;
  }
  return signed_bits(stream.coin(), magnitude, f);
}

}  // namespace repr
