#pragma once

#include <string>
#include <string_view>

#include "text/destination.h"

namespace repr::testing {

// Collects what statements write; every line end shows as "\n".
class RecordingDestination : public Destination {
 public:
  std::string text;

 protected:
  void write(std::string_view chars) override { text += chars; }
  void end_line() override { text += '\n'; }
};

}  // namespace repr::testing
