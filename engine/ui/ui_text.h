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

  // DejaVu Sans Bold instead of the regular face.
  bool bold = false;
  // Line height as a multiple of the font's own line height.
  float lineSpacing = 1;
  // Texts let the pointer through to what lies under them unless asked.
  bool raycastTarget = false;

  void setText(std::string t) { text = std::move(t); }
  void setColor(Rgba c) { color = c; }
};

}  // namespace kelto
