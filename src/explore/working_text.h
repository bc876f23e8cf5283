#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "explore/catalogue.h"
#include "explore/exploration.h"
#include "explore/worked_conversion.h"

namespace repr {

// How much of a long run of steps the text shows: its first and last steps (folded), or with
// all_steps every step of a run of at most max_whole_run steps.
enum class WorkingDetail { folded, all_steps };
inline constexpr std::int64_t max_whole_run = 2000;

// The working of an exploration (work_conversion of it) as lines for a reader, worded from the
// catalogue's section "steps": the numbered steps of the encoding of a typed number, then the
// decoding of the stored bits; every line ended by "\n".
std::string working_text(const ExploreFormat& format, const Exploration& exploration,
                         const Working& working, const Catalogue& words, WorkingDetail detail);

// The lines of one step of the same working, numbered as in the whole: of the encoding "sign",
// "integer", "fraction", "normalisation", "rounding", "biased_exponent", "fields", "check" or
// "directed", or "decoding" (the decoding without its title). None for a step the working does not
// have.
std::string working_step_text(const ExploreFormat& format, const Exploration& exploration,
                              const Working& working, const Catalogue& words, WorkingDetail detail,
                              std::string_view step);

}  // namespace repr
