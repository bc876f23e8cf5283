// Speed of the explorer (src/explore/): its worst case, the smallest binary128 subnormal, whose
// exact value and those of its neighbours have over 11,000 significant digits each (16,496
// characters written out), explored whole and written as JSON; half of it typed out exactly (a text
// of 11,530 digits whose error and candidates are as long); a short binary128 value, and the
// format's constants and exact limits (repr-explore --limits and the page's format table); the
// everyday case, a binary64 value typed as a short decimal or given by its bits; and explorations
// with their working: half the smallest binary128 subnormal typed out, whose fraction is doubled
// 16495 times, 10^-4950 in binary128, and 0.1 in binary64.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/worked_conversion.h"

namespace {

const repr::ExploreFormat& format_named(std::string_view name) {
  static const repr::ExploreFormat binary64 = *repr::find_explore_format("binary64");
  static const repr::ExploreFormat binary128 = *repr::find_explore_format("binary128");
  return name == "binary64" ? binary64 : binary128;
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
