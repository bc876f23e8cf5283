// Speed of the explorer (src/explore/): its worst case, the smallest binary128 subnormal, whose
// exact value and those of its neighbours have over 11,000 significant digits each (16,496
// characters written out), explored whole and written as JSON; half of it typed out exactly (a text
// of 11,530 digits whose error and candidates are as long); a short binary128 value, and the
// format's constants and exact limits (repr-explore --limits and the page's format table); the
// everyday case, a binary64 value typed as a short decimal or given by its bits; and explorations
// with their working: half the smallest binary128 subnormal typed out, whose fraction is doubled
// 16495 times, 10^-4950 in binary128, and 0.1 in binary64. Below them, binary256 far from 1, whose
// error is a decimal product of numbers of tens of thousands of digits, and those products alone.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <variant>

#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/worked_conversion.h"
#include "numeric/decimal_digits.h"

namespace {

const repr::ExploreFormat& format_named(std::string_view name) {
  static const repr::ExploreFormat binary64 = *repr::find_explore_format("binary64");
  static const repr::ExploreFormat binary128 = *repr::find_explore_format("binary128");
  static const repr::ExploreFormat binary256 = *repr::find_explore_format("binary256");
  if (name == "binary64") return binary64;
  return name == "binary128" ? binary128 : binary256;
}

// The exploration of an input the explorer takes (a refusal stops the benchmark).
repr::Exploration explored(benchmark::State& state, std::string_view format,
                           std::string_view input) {
  auto result = repr::explore(format_named(format), input);
  if (auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
    state.SkipWithError(repr::refusal_json(*refusal).c_str());
    return {};
  }
  return std::get<repr::Exploration>(std::move(result));
}

void explore_only(benchmark::State& state, std::string_view format, std::string input) {
  for (auto _ : state) {
    repr::Exploration exploration = explored(state, format, input);
    benchmark::DoNotOptimize(exploration);
  }
}

void explore_and_json(benchmark::State& state, std::string_view format, std::string input) {
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string json = repr::exploration_json(explored(state, format, input));
    length = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["json_bytes"] = static_cast<double>(length);
}

// The exploration with its working (repr-explore --steps --json, the page's repr_working_json).
void explore_work_and_json(benchmark::State& state, std::string_view format, std::string input) {
  std::size_t length = 0;
  for (auto _ : state) {
    const repr::Exploration exploration = explored(state, format, input);
    const std::string json = repr::exploration_json(
        exploration, repr::work_conversion(format_named(format), exploration));
    length = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  state.counters["json_bytes"] = static_cast<double>(length);
}

// Half the smallest binary128 subnormal, 2^-16495, written out exactly (11,530 significant
// digits): the midpoint between zero and the smallest subnormal that the explorer shows for a
// value typed below it.
std::string half_smallest_subnormal_text() {
  const auto result = repr::explore(format_named("binary128"), "1e-4966");
  return std::get<repr::Exploration>(result).typed->candidates->midpoint;
}

// The format's constants and exact limits, written out on request (an exploration names its format
// and leaves them out).
void format_constants(benchmark::State& state, std::string_view format) {
  for (auto _ : state) {
    repr::FormatFacts facts = repr::format_facts(format_named(format));
    benchmark::DoNotOptimize(facts);
  }
}

std::string random_digits(std::size_t length, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string digits(length, '0');
  for (char& digit : digits) digit = static_cast<char>('0' + rng() % 10);
  return digits;
}

// A product of random numbers of state.range(0) and state.range(1) digits.
void decimal_product_of_lengths(benchmark::State& state) {
  const std::string a = random_digits(static_cast<std::size_t>(state.range(0)), 1);
  const std::string b = random_digits(static_cast<std::size_t>(state.range(1)), 2);
  for (auto _ : state) {
    const std::string digits = repr::decimal_product(a, b);
    benchmark::DoNotOptimize(digits.data());
  }
}

// 2^exponent: the power of two of binary256's smallest subnormal is 2^262378.
void decimal_power_of_two(benchmark::State& state) {
  for (auto _ : state) {
    const std::string digits = repr::decimal_power(2, static_cast<std::uint32_t>(state.range(0)));
    benchmark::DoNotOptimize(digits.data());
  }
}

void register_far_binary256() {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("explore_and_json/Binary256FarTyped", explore_and_json, "binary256",
                    "1.234567e-78000")
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("decimal_product", decimal_product_of_lengths)
      ->Args({360, 360})
      ->Args({900, 900})
      ->Args({9000, 9000})
      ->Args({180000, 79000})
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("decimal_power/Two", decimal_power_of_two)
      ->Arg(16494)
      ->Arg(262378)
      ->Unit(benchmark::kMillisecond);
}

void register_benchmarks() {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("explore/SmallestBinary128Subnormal", explore_only, "binary128", "0x1")
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("explore_and_json/SmallestBinary128Subnormal", explore_and_json, "binary128",
                    "0x1")
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("explore_and_json/Binary128HalfSmallestSubnormalTyped", explore_and_json,
                    "binary128", half_smallest_subnormal_text())
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("explore_work_and_json/Binary128HalfSmallestSubnormalTyped",
                    explore_work_and_json, "binary128", half_smallest_subnormal_text())
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("explore_work_and_json/Binary128Tiny", explore_work_and_json, "binary128",
                    "1e-4950")
      ->Unit(benchmark::kMillisecond);
  RegisterBenchmark("explore_and_json/Binary128Typed", explore_and_json, "binary128", "1.1")
      ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("format_facts/Binary128", format_constants, "binary128")
      ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("explore/Binary64Typed", explore_only, "binary64", "0.1")
      ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("explore_and_json/Binary64Typed", explore_and_json, "binary64", "0.1")
      ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("explore_work_and_json/Binary64Typed", explore_work_and_json, "binary64", "0.1")
      ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("explore_and_json/Binary64Bits", explore_and_json, "binary64",
                    "0x3fb999999999999a")
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  register_benchmarks();
  register_far_binary256();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
