#pragma once

// REPR_ASSERT(condition): checks a precondition of a call or the capacity of a fixed-size buffer.
//
// Built in when REPR_ASSERTIONS is 1 (the CMake option of that name: on in the assertion, sanitizer
// and fuzzing builds, off in the default Release build of the tool). A failed check names the
// condition and its place on standard error and aborts, so that a test, a sanitizer run or a
// fuzzer stops at the broken contract instead of at whatever it later corrupts. Off, the condition
// is not evaluated (it is only named in an unevaluated sizeof, so that its variables stay used).
//
// It lives in the lowest layer so that every layer can state its contracts with it.

#if defined(REPR_ASSERTIONS) && REPR_ASSERTIONS

#include <cstdio>
#include <cstdlib>

namespace repr::detail {

[[noreturn]] inline void assertion_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace repr::detail

#define REPR_ASSERT(condition)        \
  ((condition) ? static_cast<void>(0) \
               : ::repr::detail::assertion_failed(#condition, __FILE__, __LINE__))

#else

#define REPR_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))

#endif

#include <cstdlib>

namespace repr {

// After a switch that handles every enumerator (the compiler checks that it does): a value outside
// the enumeration can only come from a broken contract, in every build.
[[noreturn]] inline void unreachable() {
  std::abort();
}

}  // namespace repr
