// The display page's reset: the window, vertical sync and frame rate a new
// player starts with. The page's choices themselves are KeltoVeskPreferences'.
#pragma once

#include "engine/core/component.h"

namespace kelto {

class KeltoDisplayOptions : public Script {
 public:
  void resetToDefaults();
};

}  // namespace kelto
