// Speed of the tool's real conversions against the platform's converters on the same inputs.
//
// Rendering: whole fields as the tool writes them (1PE40.33 and F36.33 for binary128, E23.16 and
// F20.16 for binary64, 1PE11.3 and F9.6 for binary32) against the platform's whole texts. A fixed
// field too narrow for its value is asterisks without any conversion, which the platform's "%f"
// cannot know. Parsing: 20-character value texts through the tool's value syntax and conversion.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(values[i++ % set_size], 'E', 40, 33, 1));
  }
}
BENCHMARK(Ours128Scientific34)->DenseRange(0, 8);

void Ours128Fixed33(benchmark::State& state) {
  const std::vector<Binary128> values = binary128_band(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(values[i++ % set_size], 'F', 36, 33, 0));
  }
}
BENCHMARK(Ours128Fixed33)->DenseRange(0, 8);

void Ours128SmallestSubnormal34(benchmark::State& state) {
  const Binary128 tiny{0, 1};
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
  char buffer[128];
  for (auto _ : state) {
    quadmath_snprintf(buffer, sizeof buffer, "%.33Qe", tiny);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(Quadmath128SmallestSubnormal34);
#endif

// ---- binary64 and binary32 rendering ----

// The tool's fields of each kind: E23.16 and F20.16 for binary64, 1PE11.3 and F9.6 for binary32.
template <class T>
void OursScientific(benchmark::State& state) {
  const std::vector<T> values = random_values<T>(7);
  const bool single = sizeof(T) == 4;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::render_real(values[i++ % set_size], 'E', single ? 11 : 23,
                                               single ? 3 : 16, single ? 1 : 0));
  }
}
BENCHMARK(OursScientific<double>)->Arg(16);
BENCHMARK(OursScientific<float>)->Arg(4);

template <class T>
void OursFixed(benchmark::State& state) {
  const std::vector<T> values = random_values<T>(7);
  const bool single = sizeof(T) == 4;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        repr::render_real(values[i++ % set_size], 'F', single ? 9 : 20, single ? 6 : 16, 0));
  }
}
BENCHMARK(OursFixed<double>)->Arg(16);
BENCHMARK(OursFixed<float>)->Arg(6);

template <class T>
void SnprintfScientific(benchmark::State& state) {
  const std::vector<T> values = random_values<T>(7);
  const int precision = static_cast<int>(state.range(0)) - 1;
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision,
                  static_cast<double>(values[i++ % set_size]));
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(SnprintfScientific<double>)->Arg(16);
BENCHMARK(SnprintfScientific<float>)->Arg(4);

template <class T>
void SnprintfFixed(benchmark::State& state) {
  const std::vector<T> values = random_values<T>(7);
  const int after_point = static_cast<int>(state.range(0));
  std::vector<char> buffer(400);
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(buffer.data(), buffer.size(), "%.*f", after_point,
                  static_cast<double>(values[i++ % set_size]));
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(SnprintfFixed<double>)->Arg(16);
BENCHMARK(SnprintfFixed<float>)->Arg(6);

template <class T>
void ToCharsScientific(benchmark::State& state) {
  const std::vector<T> values = random_values<T>(7);
  const int precision = static_cast<int>(state.range(0)) - 1;
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, values[i++ % set_size],
                                           std::chars_format::scientific, precision));
  }
}
BENCHMARK(ToCharsScientific<double>)->Arg(16);
BENCHMARK(ToCharsScientific<float>)->Arg(4);

template <class T>
void ToCharsFixed(benchmark::State& state) {
  const std::vector<T> values = random_values<T>(7);
  const int after_point = static_cast<int>(state.range(0));
  std::vector<char> buffer(400);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           values[i++ % set_size], std::chars_format::fixed,
                                           after_point));
  }
}
BENCHMARK(ToCharsFixed<double>)->Arg(16);
BENCHMARK(ToCharsFixed<float>)->Arg(6);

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
    default:
      return texts(12, -44, 37);  // binary32 range
  }
}

void OursParse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::vector<std::string> set = parse_set(which);
  Binary128 quad{};
  double dbl = 0;
  float single = 0;
  const repr::ReadTarget target = which <= 2   ? repr::ReadTarget{&quad}
                                  : which == 3 ? repr::ReadTarget{&dbl}
                                               : repr::ReadTarget{&single};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(repr::convert_real(set[i++ % set.size()], target));
  }
}
BENCHMARK(OursParse)->DenseRange(0, 4);

#if defined(REPR_HAVE_QUADMATH)
void Strtoflt128Parse(benchmark::State& state) {
  const std::vector<std::string> set = parse_set(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(strtoflt128(set[i++ % set.size()].c_str(), nullptr));
  }
}
BENCHMARK(Strtoflt128Parse)->DenseRange(0, 2);
#endif

void StrtodParse(benchmark::State& state) {
  const std::vector<std::string> set = parse_set(3);
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(std::strtod(set[i++ % set.size()].c_str(), nullptr));
}
BENCHMARK(StrtodParse);

void FromCharsParse(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::vector<std::string> set = parse_set(which);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = set[i++ % set.size()];
    if (which == 3) {
      double x;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), x));
    } else {
      float x;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), x));
    }
  }
}
BENCHMARK(FromCharsParse)->Arg(3)->Arg(4);

void StrtofParse(benchmark::State& state) {
  const std::vector<std::string> set = parse_set(4);
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(std::strtof(set[i++ % set.size()].c_str(), nullptr));
}
BENCHMARK(StrtofParse);

}  // namespace

BENCHMARK_MAIN();
