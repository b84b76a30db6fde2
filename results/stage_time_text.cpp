#include "results/stage_time_text.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kelto {

std::string formatStageTime(float seconds) {
  float minutes = std::floor(seconds / 60.0f);
  float wholeSeconds = std::floor(std::fmod(seconds, 60.0f));
  float hundredths = std::clamp((seconds - std::floor(seconds)) * 100.0f, 0.0f, 99.0f);
  // Printing with no decimals rounds to the nearest, halves to even.
  return fmt::format("{:.0f}:{:02.0f}.{:02.0f}", minutes, wholeSeconds, hundredths);
}

}  // namespace kelto
