// The level select: one entry per level (its picture, its figure in the
// backdrop, its scene). Showing a level builds its stored best record into one
// text and picks its overall rank picture; starting it goes through the scene
// transition. Which levels are open is scene logic, not this script's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class JsonValue;
class KeltoSceneTransition;
class Sprite;
class UIImage;
class UIText;

class KeltoReplayMenu : public Script {
 public:
  struct level {
    Handle<UIText> levelTitle;
    Handle<SceneObject> unlockedWindow;
    std::shared_ptr<Sprite> levelSprite;
    Handle<SceneObject> actor;
    std::string sceneTarget;
  };

  // Indexed by level index, as the save document's record arrays are.
  std::vector<level> levels;
  int32_t levelTarget = 0;
  Handle<UIText> records;
  // Overall rank pictures in the order S, A, B, C.
  std::vector<std::shared_ptr<Sprite>> rankSprites;
  Handle<UIImage> rankImage;
  Handle<UIImage> selectionHeader;
  Handle<KeltoSceneTransition> transition;

  // Shows the level's best record and rank picture, or "not played yet" (and
  // no picture) for a level that was never finished.
  void changeLevelTarget(int32_t levelIndex);
  // Shows the level played last in this run (back from a replay, the player
  // sees the record just set and Start plays it again), or the first level.
  void showLastPlayed();
  // Whether the save document holds a finish of that level.
  static bool wasPlayed(const JsonValue& doc, int32_t levelIndex);
  void startLevel();
};

}  // namespace kelto
