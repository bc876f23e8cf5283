// Prints digests of real fields, so that a change to the text layer that must keep every output
// byte is checked by building this program on the sources before and after it and comparing the
// two outputs; a differing block says where to look.
// - By default, every binary32 field the tool prints, the free-form echo, the banner's 1PE11.3 and
//   the F9.6 of Sig and Fr, over all 2^32 bit patterns or a range of them: one line per block of
//   2^24 patterns and a last line for the whole range.
// - With --random, COUNT fields of pseudo-random values of all three kinds (a quarter of them from
//   the whole range, an eighth zeros, infinities, NaNs and extremes, the rest of moderate size)
//   under E, D and F with w 0 to 99, d 0 to 44 and k -6 to 6, and their free-form fields.
//
//   field_digest [--start N] [--count N] [--threads N]     (N decimal or 0x hexadecimal)
//   field_digest --random COUNT [--seed N]

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "exhaustive/campaign.h"
#include "numeric/binary128.h"
#include "text/free_form.h"
#include "text/render_real.h"

namespace {

constexpr std::uint64_t block_size = std::uint64_t{1} << 24;

// 64-bit FNV-1a over the bytes of the fields, each followed by a separator.
class Digest {
 public:
  void add(std::string_view text) {
    for (const char c : text) mix(static_cast<unsigned char>(c));
    mix(0);
  }
  std::uint64_t value() const { return state_; }

 private:
  void mix(unsigned char byte) {
    state_ ^= byte;
    state_ *= 0x100000001b3u;
  }
  std::uint64_t state_ = 0xcbf29ce484222325u;
};

std::uint64_t block_digest(std::uint64_t first, std::uint64_t count) {
  Digest digest;
  for (std::uint64_t pattern = first; pattern < first + count; ++pattern) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
    digest.add(repr::free_field(value));
    digest.add(repr::render_real(value, 'E', 11, 3, 1));
    digest.add(repr::render_real(value, 'F', 9, 6, 0));
  }
  return digest.value();
}

// Zeros, infinities, NaNs, the smallest subnormal, the largest finite value and the smallest
// normal, of either sign.
repr::RealValue special_value(int kind, int pick, bool minus) {
  if (kind == 0) {
    constexpr std::uint32_t patterns[] = {0, 0x7F800000u, 0x7FC00000u, 1, 0x7F7FFFFFu, 0x00800000u};
    return std::bit_cast<float>(patterns[pick] | (minus ? 0x80000000u : 0));
  }
  if (kind == 1) {
    constexpr std::uint64_t patterns[] = {0, 0x7FF0000000000000u, 0x7FF8000000000000u,
                                          1, 0x7FEFFFFFFFFFFFFFu, 0x0010000000000000u};
    return std::bit_cast<double>(patterns[pick] | (minus ? 0x8000000000000000u : 0));
  }
  constexpr std::uint64_t highs[] = {0, 0x7FFF000000000000u, 0x7FFF800000000000u,
                                     0, 0x7FFEFFFFFFFFFFFFu, 0x0001000000000000u};
  constexpr std::uint64_t lows[] = {0, 0, 0, 1, ~std::uint64_t{0}, 0};
  return repr::Binary128{highs[pick] | (minus ? 0x8000000000000000u : 0), lows[pick]};
}

// A value of the kind from random bits a and b; `moderate` keeps its exponent within about 2^±32.
repr::RealValue random_value(int kind, std::uint64_t a, std::uint64_t b, bool moderate) {
  const std::uint64_t shift = (b >> 8) % 64;
  if (kind == 0) {
    std::uint32_t bits = static_cast<std::uint32_t>(a);
    if (moderate) bits = (bits & 0x807FFFFFu) | static_cast<std::uint32_t>((0x60u + shift) << 23);
    return std::bit_cast<float>(bits);
  }
  if (kind == 1) {
    std::uint64_t bits = a;
    if (moderate) bits = (bits & 0x800FFFFFFFFFFFFFu) | ((0x3E0u + shift) << 52);
    return std::bit_cast<double>(bits);
  }
  std::uint64_t high = a;
  if (moderate) high = (high & 0x8000FFFFFFFFFFFFu) | ((0x3FE0u + shift) << 48);
  return repr::Binary128{high, b};
}

std::uint64_t random_fields_digest(std::uint64_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Digest digest;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t a = random(), b = random(), c = random();
    const int kind = static_cast<int>(c % 3);
    const repr::RealValue value =
        (c >> 40) % 8 == 0 ? special_value(kind, static_cast<int>((c >> 44) % 6), (c >> 50) & 1)
                           : random_value(kind, a, b, (c >> 2) % 4 != 0);
    const char letter = "EDF"[(c >> 5) % 3];
    const int w = static_cast<int>((c >> 8) % 100);
    const int d = static_cast<int>((c >> 16) % 45);
    const int k = static_cast<int>((c >> 24) % 13) - 6;
    digest.add(repr::render_real(value, letter, w, d, k));
    digest.add(std::visit([](auto x) { return repr::free_field(x); }, value));
  }
  return digest.value();
}

struct Options {
  std::uint64_t start = 0;
  std::uint64_t count = std::uint64_t{1} << 32;
  unsigned threads = 2;
  std::uint64_t random_count = 0;  // with --random: fields of random values instead
  std::uint64_t seed = 1;
};

Options take_options(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::uint64_t value = repr::exhaustive::parse_count(args[i + 1]);
    if (args[i] == "--start") {
      options.start = value;
    } else if (args[i] == "--count") {
      options.count = value;
    } else if (args[i] == "--threads" && value > 0) {
      options.threads = static_cast<unsigned>(value);
    } else if (args[i] == "--random") {
      options.random_count = value;
    } else if (args[i] == "--seed") {
      options.seed = value;
    } else {
      throw std::invalid_argument("unknown argument " + args[i]);
    }
  }
  if (args.size() % 2 != 0) throw std::invalid_argument("no value after " + args.back());
  if (options.start + options.count > (std::uint64_t{1} << 32)) {
    throw std::invalid_argument("the range ends beyond the last pattern");
  }
  return options;
}

// One digest per block of the options' range, written by options.threads threads, then one line
// per block and one for them all.
void print_pattern_digests(const Options& options) {
  const std::uint64_t blocks = (options.count + block_size - 1) / block_size;
  const std::uint64_t end = options.start + options.count;
  std::vector<std::uint64_t> digests(blocks);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < options.threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::uint64_t b = t; b < blocks; b += options.threads) {
        const std::uint64_t first = options.start + b * block_size;
        digests[b] = block_digest(first, std::min(block_size, end - first));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  Digest whole;
  for (std::uint64_t b = 0; b < blocks; ++b) {
    std::printf("block %#llx: %016llx\n",
                static_cast<unsigned long long>(options.start + b * block_size),
                static_cast<unsigned long long>(digests[b]));
    whole.add(std::to_string(digests[b]));
  }
  std::printf("all %llu patterns from %#llx: %016llx\n",
              static_cast<unsigned long long>(options.count),
              static_cast<unsigned long long>(options.start),
              static_cast<unsigned long long>(whole.value()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = take_options(std::vector<std::string>(argv + 1, argv + argc));
    if (options.random_count > 0) {
      std::printf("%llu random fields, seed %llu: %016llx\n",
                  static_cast<unsigned long long>(options.random_count),
                  static_cast<unsigned long long>(options.seed),
                  static_cast<unsigned long long>(
                      random_fields_digest(options.random_count, options.seed)));
      return 0;
    }
    print_pattern_digests(options);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "field_digest: %s\n", error.what());
    std::fprintf(stderr,
                 "usage: field_digest [--start N] [--count N] [--threads N]\n"
                 "       field_digest --random COUNT [--seed N]\n");
    return 2;
  }
}
