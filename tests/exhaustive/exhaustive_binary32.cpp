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
  std::fprintf(stderr,
               "usage: exhaustive_binary32 [options] [--wrong-reference CHECK]\n"
               "Case numbers are the bit patterns (taken modulo 2^32); by default all of them.\n%s"
               "  --wrong-reference CHECK   spoil the reference of one check, to show that it "
               "fails:\n                            ",
               std::string(campaign_usage()).c_str());
  for (std::string_view name : binary32_check_names) {
    std::fprintf(stderr, "%.*s ", static_cast<int>(name.size()), name.data());
  }
  std::fprintf(stderr, "\n");
}

WrongReference take_wrong_reference(std::vector<std::string>& args) {
  WrongReference wrong;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--wrong-reference") continue;
    for (int check = 0; check < binary32_check_count; ++check) {
      if (binary32_check_names[check] == args[i + 1]) wrong.check = check;
    }
    if (wrong.check < 0) throw std::invalid_argument("no check named " + args[i + 1]);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    break;
  }
  return wrong;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const CampaignOptions options =
        take_campaign_options(args, all_patterns, "exhaustive_binary32.mismatches");
    const WrongReference wrong = take_wrong_reference(args);
    if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
    const std::uint64_t mismatches = run_campaign(
        "exhaustive_binary32", options, binary32_check_names,
        [wrong](Checker& checker) { check_binary32_banner(checker, wrong); },
        [wrong](std::uint64_t pattern, Checker& checker) {
          check_binary32_pattern(static_cast<std::uint32_t>(pattern), checker, wrong);
        });
    return mismatches == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "exhaustive_binary32: %s\n", error.what());
    print_usage();
    return 2;
  }
}
