// Speed of the tool's real conversions against the platform's converters on the same inputs.
//
// Rendering: whole fields as the tool writes them (1PE40.33 and F36.33 for binary128, E23.16 and
// F20.16 for binary64, 1PE11.3 and F9.6 for binary32) against the platform's whole texts. A fixed
// field too narrow for its value is asterisks without any conversion, which the platform's "%f"
// cannot know. Parsing: 20-character value texts through the tool's value syntax and conversion.
//
// The binary32 and binary64 fields also run on two sets of everyday values (random bit patterns
// make most fixed fields asterisks or zeros): moderate magnitudes (binary exponents in [-20, 20])
// and the short decimals students type, read with std::from_chars. The free-form field (the echo
// of a typed value) is measured against std::to_chars shortest (argument 0) and with the most
// significant digits the field writes. Parsing also runs on typed texts and on the shortest
// round-trip texts of moderate values. Every benchmark labels its kind (binary32, binary64,
// binary128), and a case of ours and the platform's converters share the name after the prefix
// (Ours, ToChars, Snprintf, FromChars, Strtod, Strtof, Quadmath, Strtoflt128): bench/compare.py
// pairs them by it.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/free_form.h"
#include "text/real_syntax.h"
#include "text/render_real.h"

#if defined(REPR_HAVE_QUADMATH)
#include <quadmath.h>
__extension__ typedef __float128 Float128;
#endif

namespace {

using repr::Binary128;

constexpr std::size_t set_size = 1024;

// Random finite non-zero binary128 values whose biased exponent lies in [low, high).
std::vector<Binary128> binary128_values(std::uint64_t seed, unsigned low, unsigned high) {
  std::mt19937_64 rng(seed);
  std::vector<Binary128> values;
  while (values.size() < set_size) {
    const std::uint64_t exponent = low + rng() % (high - low);
    const Binary128 x{(exponent << 48) | (rng() & 0xFFFFFFFFFFFFu), rng()};
    if (exponent != 0 || x.high != 0 || x.low != 0) values.push_back(x);
  }
  return values;
}

template <class T>
std::vector<T> random_values(std::uint64_t seed) {
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  std::mt19937_64 rng(seed);
  std::vector<T> values;
  while (values.size() < set_size) {
    const Bits bits = static_cast<Bits>(rng()) & (~Bits{0} >> 1);
    T x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x) && x != 0) values.push_back(x);
  }
  return values;
}

// The whole exponent range split in bands: argument 0 is the whole range, 1..8 one band each.
std::vector<Binary128> binary128_band(int band) {
  if (band == 0) return binary128_values(42, 0, 0x7FFF);
  const unsigned width = 0x7FFF / 8;
  return binary128_values(42 + static_cast<unsigned>(band), width * static_cast<unsigned>(band - 1),
                          width * static_cast<unsigned>(band));
}

// ---- binary128 rendering ----

void Ours128Scientific34(benchmark::State& state) {
  const std::vector<Binary128> values = binary128_band(static_cast<int>(state.range(0)));
  state.SetLabel("binary128");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(values[i++ % set_size], 'E', 40, 33, 1));
  }
}
BENCHMARK(Ours128Scientific34)->DenseRange(0, 8);

void Ours128Fixed33(benchmark::State& state) {
  const std::vector<Binary128> values = binary128_band(static_cast<int>(state.range(0)));
  state.SetLabel("binary128");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(values[i++ % set_size], 'F', 36, 33, 0));
  }
}
BENCHMARK(Ours128Fixed33)->DenseRange(0, 8);

void Ours128SmallestSubnormal34(benchmark::State& state) {
  const Binary128 tiny{0, 1};
  state.SetLabel("binary128");
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(tiny, 'E', 40, 33, 1));
  }
}
BENCHMARK(Ours128SmallestSubnormal34);

#if defined(REPR_HAVE_QUADMATH)
Float128 to_float128(Binary128 x) {
  const std::uint64_t words[2] = {x.low, x.high};
  Float128 f;
  std::memcpy(&f, words, sizeof f);
  return f;
}

void Quadmath128Scientific34(benchmark::State& state) {
  const std::vector<Binary128> values = binary128_band(static_cast<int>(state.range(0)));
  state.SetLabel("binary128");
  char buffer[128];
  std::size_t i = 0;
  for (auto _ : state) {
    quadmath_snprintf(buffer, sizeof buffer, "%.33Qe", to_float128(values[i++ % set_size]));
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(Quadmath128Scientific34)->DenseRange(0, 8);

void Quadmath128Fixed33(benchmark::State& state) {
  const std::vector<Binary128> values = binary128_band(static_cast<int>(state.range(0)));
  state.SetLabel("binary128");
  std::vector<char> buffer(5100);
  std::size_t i = 0;
  for (auto _ : state) {
    quadmath_snprintf(buffer.data(), buffer.size(), "%.33Qf", to_float128(values[i++ % set_size]));
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(Quadmath128Fixed33)->DenseRange(0, 8);

void Quadmath128SmallestSubnormal34(benchmark::State& state) {
  const Float128 tiny = to_float128(Binary128{0, 1});
  state.SetLabel("binary128");
  char buffer[128];
  for (auto _ : state) {
    quadmath_snprintf(buffer, sizeof buffer, "%.33Qe", tiny);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(Quadmath128SmallestSubnormal34);
#endif

// ---- binary64 and binary32 value sets ----

// The sets the binary32 and binary64 benchmarks run on: random bit patterns over the whole exponent
// range, moderate magnitudes, and the values of texts students type.
enum ValueSet { whole_range, moderate, typed };

template <class T>
constexpr const char* kind_label() {
  return sizeof(T) == 4 ? "binary32" : "binary64";
}

// Values of either sign with binary exponents in [-20, 20] and random significand bits.
template <class T>
std::vector<T> moderate_values(std::uint64_t seed) {
  constexpr int fraction_bits = std::numeric_limits<T>::digits - 1;
  std::mt19937_64 rng(seed);
  std::vector<T> values;
  while (values.size() < set_size) {
    const int exponent = static_cast<int>(rng() % 41) - 20;
    const T fraction = std::ldexp(static_cast<T>(rng() >> (64 - fraction_bits)), -fraction_bits);
    const T x = std::ldexp(1 + fraction, exponent);
    values.push_back(rng() % 4 == 0 ? -x : x);
  }
  return values;
}

// Texts of the kind students type: short decimals ("0.1", "-3.75", "123.456"), powers of ten
// ("1e-5"), whole numbers and a few constants of physics and mathematics.
std::vector<std::string> typed_texts(std::uint64_t seed) {
  static const char* const constants[] = {
      "3.14159",        "2.718281828", "6.02214076e23", "1.602176634e-19", "9.81",
      "6.62607015e-34", "299792458",   "0.000123",      "1.380649e-23",    "1.4142135623730951"};
  std::mt19937_64 rng(seed);
  const auto digits = [&rng](std::uint64_t count) {
    std::string out;
    for (std::uint64_t i = 0; i < count; ++i) out.push_back(static_cast<char>('0' + rng() % 10));
    return out;
  };
  std::vector<std::string> out;
  while (out.size() < set_size) {
    std::string text = rng() % 4 == 0 ? "-" : "";
    switch (rng() % 5) {
      case 0:
      case 1: {  // up to three digits on either side of the point
        text += std::to_string(std::stoi(digits(1 + rng() % 3)));
        text += '.';
        text += digits(1 + rng() % 3);
        break;
      }
      case 2:
        text += std::to_string(1 + rng() % 9);
        text += 'e';
        text += std::to_string(static_cast<int>(rng() % 21) - 10);
        break;
      case 3:
        text += std::to_string(rng() % 10000);
        break;
      default:
        text += constants[rng() % std::size(constants)];
    }
    out.push_back(text);
  }
  return out;
}

template <class T>
std::vector<T> typed_values(std::uint64_t seed) {
  std::vector<T> values;
  for (const std::string& text : typed_texts(seed)) {
    T x{};
    std::from_chars(text.data(), text.data() + text.size(), x);
    values.push_back(x);
  }
  return values;
}

template <class T>
std::vector<T> value_set(ValueSet set) {
  switch (set) {
    case whole_range:
      return random_values<T>(7);
    case moderate:
      return moderate_values<T>(8);
    default:
      return typed_values<T>(13);
  }
}

// Registers a binary32 or binary64 benchmark on each value set; the set names the case, the
// arguments as given.
#define ON_EVERY_SET(name, type, arguments)  \
  BENCHMARK(name<type>) arguments;           \
  BENCHMARK(name<type, moderate>) arguments; \
  BENCHMARK(name<type, typed>) arguments

// ---- binary64 and binary32 rendering ----

// The tool's fields of each kind: E23.16 and F20.16 for binary64, 1PE11.3 and F9.6 for binary32.
template <class T, ValueSet set = whole_range>
void OursScientific(benchmark::State& state) {
  const std::vector<T> values = value_set<T>(set);
  const bool single = sizeof(T) == 4;
  state.SetLabel(kind_label<T>());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(values[i++ % set_size], 'E', single ? 11 : 23,
                                               single ? 3 : 16, single ? 1 : 0));
  }
}
ON_EVERY_SET(OursScientific, double, ->Arg(16));
ON_EVERY_SET(OursScientific, float, ->Arg(4));

template <class T, ValueSet set = whole_range>
void OursFixed(benchmark::State& state) {
  const std::vector<T> values = value_set<T>(set);
  const bool single = sizeof(T) == 4;
  state.SetLabel(kind_label<T>());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        repr::render_real(values[i++ % set_size], 'F', single ? 9 : 20, single ? 6 : 16, 0));
  }
}
ON_EVERY_SET(OursFixed, double, ->Arg(16));
ON_EVERY_SET(OursFixed, float, ->Arg(6));

// snprintf of a value set with a format that takes a precision: "%.*e", "%.*f" or "%.*g".
template <class T>
void snprintf_loop(benchmark::State& state, ValueSet set, const char* format, int precision) {
  const std::vector<T> values = value_set<T>(set);
  state.SetLabel(kind_label<T>());
  std::vector<char> buffer(400);
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(buffer.data(), buffer.size(), format, precision,
                  static_cast<double>(values[i++ % set_size]));
    benchmark::DoNotOptimize(buffer.data());
  }
}

template <class T, ValueSet set = whole_range>
void SnprintfScientific(benchmark::State& state) {
  snprintf_loop<T>(state, set, "%.*e", static_cast<int>(state.range(0)) - 1);
}
ON_EVERY_SET(SnprintfScientific, double, ->Arg(16));
ON_EVERY_SET(SnprintfScientific, float, ->Arg(4));

template <class T, ValueSet set = whole_range>
void SnprintfFixed(benchmark::State& state) {
  snprintf_loop<T>(state, set, "%.*f", static_cast<int>(state.range(0)));
}
ON_EVERY_SET(SnprintfFixed, double, ->Arg(16));
ON_EVERY_SET(SnprintfFixed, float, ->Arg(6));

template <class T, ValueSet set = whole_range>
void ToCharsScientific(benchmark::State& state) {
  const std::vector<T> values = value_set<T>(set);
  const int precision = static_cast<int>(state.range(0)) - 1;
  state.SetLabel(kind_label<T>());
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values[i++ % set_size],
                                           std::chars_format::scientific, precision));
  }
}
ON_EVERY_SET(ToCharsScientific, double, ->Arg(16));
ON_EVERY_SET(ToCharsScientific, float, ->Arg(4));

template <class T, ValueSet set = whole_range>
void ToCharsFixed(benchmark::State& state) {
  const std::vector<T> values = value_set<T>(set);
  const int after_point = static_cast<int>(state.range(0));
  state.SetLabel(kind_label<T>());
  std::vector<char> buffer(400);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           values[i++ % set_size], std::chars_format::fixed,
                                           after_point));
  }
}
ON_EVERY_SET(ToCharsFixed, double, ->Arg(16));
ON_EVERY_SET(ToCharsFixed, float, ->Arg(6));

// The free-form field of a value, the echo of a typed one: 15 columns with 7 significant digits
// for binary32, 24 with 15 for binary64, one digit more in its exponent form. The argument only
// names the platform's case it is paired with: 0 for std::to_chars shortest, else the general form
// with that many significant digits (8 and 16, the most the field writes).
template <class T, ValueSet set = whole_range>
void OursFreeField(benchmark::State& state) {
  const std::vector<T> values = value_set<T>(set);
  state.SetLabel(kind_label<T>());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        repr::free_field(repr::WriteItem(std::in_place_type<T>, values[i++ % set_size])));
  }
}
ON_EVERY_SET(OursFreeField, double, ->Arg(0)->Arg(16));
ON_EVERY_SET(OursFreeField, float, ->Arg(0)->Arg(8));

template <class T, ValueSet set = whole_range>
void ToCharsFreeField(benchmark::State& state) {
  const std::vector<T> values = value_set<T>(set);
  const int precision = static_cast<int>(state.range(0));
  state.SetLabel(kind_label<T>());
  char buffer[64];
  std::size_t i = 0;
  if (precision == 0) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(
          std::to_chars(buffer, buffer + sizeof buffer, values[i++ % set_size]));
    }
  } else {
    for (auto _ : state) {
      benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values[i++ % set_size],
                                             std::chars_format::general, precision));
    }
  }
}
ON_EVERY_SET(ToCharsFreeField, double, ->Arg(0)->Arg(16));
ON_EVERY_SET(ToCharsFreeField, float, ->Arg(0)->Arg(8));

template <class T, ValueSet set = whole_range>
void SnprintfFreeField(benchmark::State& state) {
  snprintf_loop<T>(state, set, "%.*g", static_cast<int>(state.range(0)));
}
ON_EVERY_SET(SnprintfFreeField, double, ->Arg(16));
ON_EVERY_SET(SnprintfFreeField, float, ->Arg(8));

// ---- parsing ----

// Texts of 20 characters "d.ddd...de-XXXX" with exponents spread over [low, high].
std::vector<std::string> texts(std::uint64_t seed, int low, int high) {
  std::mt19937_64 rng(seed);
  std::vector<std::string> out;
  while (out.size() < set_size) {
    const int exponent = low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
    char suffix[16];
    const int suffix_length = std::snprintf(suffix, sizeof suffix, "e%d", exponent);
    std::string text(1, static_cast<char>('1' + rng() % 9));
    text.push_back('.');
    while (text.size() + static_cast<std::size_t>(suffix_length) < 20) {
      text.push_back(static_cast<char>('0' + rng() % 10));
    }
    text.append(suffix);
    out.push_back(text);
  }
  return out;
}

// The shortest texts that read back as the same values (up to 9 digits for binary32, 17 for
// binary64).
template <class T>
std::vector<std::string> shortest_texts(const std::vector<T>& values) {
  std::vector<std::string> out;
  for (const T x : values) {
    char buffer[32];
    out.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
  }
  return out;
}

// The parse sets by argument: 0 to 2 binary128, then binary64 on odd and binary32 on even ones.
int parse_kind(int which) {
  return which <= 2 ? 16 : which % 2 == 1 ? 8 : 4;
}

const char* parse_label(int which) {
  const int kind = parse_kind(which);
  return kind == 16 ? "binary128" : kind == 8 ? "binary64" : "binary32";
}

std::vector<std::string> parse_set(int which) {
  switch (which) {
    case 0:
      return texts(9, -4960, 4930);  // binary128 range
    case 1:
      return {"1.234567890123e-4960"};  // binary128 extreme
    case 2:
      return texts(10, 4900, 4931);  // binary128 near the top
    case 3:
      return texts(11, -320, 306);  // binary64 range
    case 4:
      return texts(12, -44, 37);  // binary32 range
    case 5:
    case 6:
      return typed_texts(14);
    case 7:
      return shortest_texts(moderate_values<double>(15));
    default:
      return shortest_texts(moderate_values<float>(16));
  }
}

void OursParse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::vector<std::string> set = parse_set(which);
  Binary128 quad{};
  double dbl = 0;
  float single = 0;
  const int kind = parse_kind(which);
  const repr::ReadTarget target = kind == 16  ? repr::ReadTarget{&quad}
                                  : kind == 8 ? repr::ReadTarget{&dbl}
                                              : repr::ReadTarget{&single};
  state.SetLabel(parse_label(which));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::convert_real(set[i++ % set.size()], target));
  }
}
BENCHMARK(OursParse)->DenseRange(0, 8);

#if defined(REPR_HAVE_QUADMATH)
void Strtoflt128Parse(benchmark::State& state) {
  const std::vector<std::string> set = parse_set(static_cast<int>(state.range(0)));
  state.SetLabel("binary128");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(strtoflt128(set[i++ % set.size()].c_str(), nullptr));
  }
}
BENCHMARK(Strtoflt128Parse)->DenseRange(0, 2);
#endif

template <class T>
void platform_parse_loop(benchmark::State& state, int which) {
  const std::vector<std::string> set = parse_set(which);
  state.SetLabel(parse_label(which));
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = set[i++ % set.size()].c_str();
    if constexpr (sizeof(T) == 8) {
      benchmark::DoNotOptimize(std::strtod(text, nullptr));
    } else {
      benchmark::DoNotOptimize(std::strtof(text, nullptr));
    }
  }
}

// strtod on the binary64 range and, under the same name with the set as argument, on the others.
void StrtodParse(benchmark::State& state) {
  platform_parse_loop<double>(state, 3);
}
BENCHMARK(StrtodParse);
void StrtodParseSets(benchmark::State& state) {
  platform_parse_loop<double>(state, static_cast<int>(state.range(0)));
}
BENCHMARK(StrtodParseSets)->Name("StrtodParse")->Arg(5)->Arg(7);

void FromCharsParse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::vector<std::string> set = parse_set(which);
  const bool dbl = parse_kind(which) == 8;
  state.SetLabel(parse_label(which));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = set[i++ % set.size()];
    if (dbl) {
      double x;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), x));
    } else {
      float x;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), x));
    }
  }
}
BENCHMARK(FromCharsParse)->DenseRange(3, 8);

// strtof on the binary32 range and, under the same name with the set as argument, on the others.
void StrtofParse(benchmark::State& state) {
  platform_parse_loop<float>(state, 4);
}
BENCHMARK(StrtofParse);
void StrtofParseSets(benchmark::State& state) {
  platform_parse_loop<float>(state, static_cast<int>(state.range(0)));
}
BENCHMARK(StrtofParseSets)->Name("StrtofParse")->Arg(6)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
