// The title scene's script: decides the play mode from the platform, starts a
// new game (asking first when progress exists), and animates the backdrop:
// the camera slides toward the selected menu button within a range while a
// small figure of the player character walks under it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/platform/platform_backend.h"

namespace kelto {

class Node;
class SceneObject;
class SpriteRenderer;
class UIButton;
class UIGroup;

class KeltoMainMenu : public Script {
 public:
  enum class platformMode : int32_t { PC = 0, Mobile = 1, Console = 2, Other = 3 };

  Handle<UIGroup> mainButtons;
  Handle<UIButton> continueButton;
  EventHook onNewGameStart;
  Handle<SceneObject> newGameWarning;
  // x: the camera stays within -x..x; y is not used.
  Vec2 movementRange;
  Handle<Node> camera;
  std::vector<Handle<UIButton>> buttons;
  int32_t selectedButton = 0;
  platformMode m_platformMode = platformMode::PC;
  // The figure's own picture; hidden while the walking pose shows.
  Handle<SpriteRenderer> fakePimsel;
  // The walking pose, shown while the figure moves and turned the way it faces.
  Handle<SceneObject> pimselMoving;

  // The play mode of a platform family: every desktop the game ships on is PC.
  static platformMode modeFor(PlatformFamily family);

  void onStart() override;
  void onUpdate() override;
  // With false, asks first (shows newGameWarning) when progress exists.
  void startNewGame(bool doItNow);
  // Selects the next usable button `step` places along `buttons` from the
  // followed one (the arrows at the screen's edges, for the mouse and touch:
  // the signs off screen cannot be clicked).
  void selectNext(int32_t step);

 private:
  void movePimsel(Vec3 destination);
  Vec3 moveCamToPoint(Vec3 destination);
  bool checkSelected();
  void showPose(bool moving);

  float momentum = 0;
};

}  // namespace kelto
