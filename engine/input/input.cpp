#include "engine/input/input.h"

namespace kelto {

float Input::axisRaw(std::string_view) const { return 0.0f; }

}  // namespace kelto
