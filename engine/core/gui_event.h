// One event of the GUI pass: a key going down or up, or a pointer event.
#pragma once

#include "engine/core/key_id.h"
#include "engine/core/math.h"

namespace kelto {

enum class GuiEventType { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, Repaint };

struct GuiEvent {
  GuiEventType type = GuiEventType::Repaint;
  KeyId key;
  Vec2 pointer;  // pixels, origin at the top left
};

}  // namespace kelto
