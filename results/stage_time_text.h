// A run's time as the results and the level select show it: minutes, seconds
// and hundredths, "1:23.42". The hundredths are clamped to 99 before they are
// rounded, so 59.999 s shows 0:59.99 and never 0:59.100.
#pragma once

#include <string>

namespace kelto {

std::string formatStageTime(float seconds);

}  // namespace kelto
