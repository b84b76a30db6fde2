// Shows the player what a pursuer pays attention to, from the state the
// pursuer already keeps: a soft view cone on the ground, cut short by the
// walls that block its sight and coloured by its state (patrolling, chasing,
// searching the last sighted point, stunned); a mark over its head when it
// spots the player, with the display's "spotted" message, and another when it
// gives up. It reads the pursuer and never changes it. A mark rests while the
// game is paused (it may be drawn over the display, so it must not show over
// the pause panel) and ends when play stops for a capture.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace kelto {

class FanRenderer;
class KeltoPursuerBehavior;
class SceneObject;
class World;

class KeltoGuardAttention : public Script {
 public:
  Handle<KeltoPursuerBehavior> pursuer;
  Handle<FanRenderer> cone;
  Handle<SceneObject> spottedMark;
  Handle<SceneObject> lostMark;
  // Seconds of game time a mark stays up.
  float markTime = 1.6f;
  // Text bank key shown on the display when the pursuer spots the player.
  std::string spottedMessage = "msg-spotted";
  Rgba patrolColor{1, 0.92f, 0.55f, 0.26f};
  Rgba chaseColor{1, 0.18f, 0.12f, 0.46f};
  Rgba searchColor{1, 0.6f, 0.18f, 0.34f};
  Rgba stunnedColor{0.55f, 0.68f, 0.95f, 0.16f};
  // Rays cast to cut the cone at walls; more give a smoother edge.
  int32_t rays = 32;

  // The player's choice, kept in the preferences store under this key ("1"
  // shown, the default; "0" hidden).
  static constexpr const char* kConesKey = "kelto.play.viewCones";
  static bool conesShown(World& world);
  static void setConesShown(World& world, bool shown);

  void onStart() override;
  void onLateUpdate() override;
  void onDeactivate() override;

 private:
  void drawCone();
  void showMark(SceneObject* on, SceneObject* off);
  bool wasChasing_ = false;
  bool gaveUp_ = false;
  float markLeft_ = 0;
  Handle<SceneObject> shownMark_;
};

}  // namespace kelto
