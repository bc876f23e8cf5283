#pragma once

namespace repr {

// The object representation of `from` read as a `To`, as std::bit_cast does. Some standard
// libraries the tool is built with (the WebAssembly toolchain's among them) do not have
// std::bit_cast yet; the compiler built-in behind it is in every compiler we build with.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
  return __builtin_bit_cast(To, from);
}

}  // namespace repr
