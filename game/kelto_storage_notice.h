// Tells the player when progress cannot be saved, and why: fed by the
// preferences store's own account of its trouble (a folder it cannot use,
// another copy of the game holding the file, a full disk), so any screen that
// carries one (the title, a level's display) shows the same notice.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class SceneObject;
class UIText;

class KeltoStorageNotice : public Script {
 public:
  // Shown while there is trouble, hidden otherwise.
  Handle<SceneObject> panel;
  // "ui-storage-trouble" entry 0 with the reason (the entry of the trouble's kind).
  Handle<UIText> message;

  void onUpdate() override;
};

}  // namespace kelto
