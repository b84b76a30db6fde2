// A text on the UI canvas: its content (with <color=...> tags), colour, size
// and alignment. Drawn by the UI layer; game code only sets the content.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace kelto {

enum class TextAlign : int32_t { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class UIText : public Component {
 public:
  std::string text;
  Rgba color{1, 1, 1, 1};
  float fontSize = 24;
  TextAlign alignment = TextAlign::UpperLeft;
  bool wrap = true;
  bool richText = true;
};

}  // namespace kelto
