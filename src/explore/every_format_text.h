#pragma once

#include <string>

#include "explore/catalogue.h"
#include "explore/every_format.h"

namespace repr {

// The faces of every_format.h as blocks of lines for a reader, worded from `words`; every line
// ends with "\n".

// The named formats by family, each with its other names, its fields, its constants, its special
// codes and its largest finite value (in full up to 40 digits, else as its shortest text: the
// exact value of binary128's takes 4933 digits, and --limits gives it), then how a format of
// one's own is named.
std::string formats_text(const Catalogue& words);

// A value in every format: a table of one row per format, then each format's exact numbers.
std::string every_format_text(const EveryFormat& every, const Catalogue& words);

// Every code of a small format: its bits in hexadecimal and by field, its class, its exact value
// and its shortest text, in columns.
std::string code_table_text(const ExploreFormat& format, const std::vector<Exploration>& codes,
                            const Catalogue& words);

}  // namespace repr
