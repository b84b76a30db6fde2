// libFuzzer target for the JSON reader and writer (built with -DKELTO_FUZZ=ON
// and clang). A finding is saved as a file: add it to corpus/json/ so the
// replay test keeps it fixed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "fuzz/json_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string problem = kelto::fuzz::checkJsonRoundTrip(input);
  if (!problem.empty()) {
    std::fprintf(stderr, "round trip broken: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
