// Checks binary32 bit patterns, by default all 2^32 of them, on every core: every binary32 field
// the tool prints and the conversion of decimal texts near each value, against references computed
// with std::to_chars and masks and shifts. Exit status 0 when nothing mismatched, 1 otherwise.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "exhaustive/binary32_checks.h"
#include "exhaustive/campaign.h"

namespace {

using namespace repr::exhaustive;

constexpr std::uint64_t all_patterns = std::uint64_t{1} << 32;

void print_usage() {
  print_campaign_usage(
      "usage: exhaustive_binary32 [options]\n"
      "Case numbers are the bit patterns (taken modulo 2^32); by default all of them.\n",
      binary32_check_names);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const CampaignOptions options =
        take_campaign_options(args, all_patterns, "exhaustive_binary32.mismatches");
    if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
    const std::uint64_t mismatches = run_campaign(
        "exhaustive_binary32", options, binary32_check_names,
        [](Checker& checker) { check_binary32_banner(checker); },
        [](std::uint64_t pattern, Checker& checker) {
          check_binary32_pattern(static_cast<std::uint32_t>(pattern), checker);
        });
    return mismatches == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "exhaustive_binary32: %s\n", error.what());
    print_usage();
    return 2;
  }
}
