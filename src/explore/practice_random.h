#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/assert.h"

namespace repr {

// The random numbers of the exercises: the same on every system and compiler, so that a seed gives
// everyone the same set. Only 64-bit unsigned integer arithmetic, whose results the language
// fixes: SplitMix64 for the stream, and a reduction to a range by rejection (a plain remainder
// would favour the small results; the standard library's distributions differ between
// implementations). A caller draws each number in a statement of its own: two draws among the
// arguments of one call would come in the order the compiler chooses.
class PracticeStream {
 public:
  // The stream of one exercise: the request's seed, the exercise's place (kind, format, level) as
  // text, and its number.
  PracticeStream(std::uint64_t seed, std::string_view place, std::uint64_t number)
      : state_(mixed(seed ^ mixed(text_hash(place) + mixed(number)))) {}

  std::uint64_t next() {
    state_ += golden_gamma;
    return mixed(state_);
  }

  // Uniform in [0, n), n > 0: the draws below 2^64 mod n are rejected, so that every remainder is
  // left by the same number of draws.
  std::uint64_t below(std::uint64_t n) {
    REPR_ASSERT(n > 0);
    const std::uint64_t rejected = (0 - n) % n;
    for (;;) {
      const std::uint64_t draw = next();
      if (draw >= rejected) return draw % n;
    }
  }

  // Uniform in [low, high].
  int between(int low, int high) {
    REPR_ASSERT(low <= high);
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(below(span)));
  }

  bool coin() { return (next() >> 63) != 0; }

 private:
  static constexpr std::uint64_t golden_gamma = 0x9e3779b97f4a7c15u;

  // SplitMix64's finaliser: every bit of the result depends on every bit of x.
  static constexpr std::uint64_t mixed(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
  }

  // FNV-1a over the bytes of the text.
  static constexpr std::uint64_t text_hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3u;
    }
    return hash;
  }

  std::uint64_t state_;
};

}  // namespace repr
