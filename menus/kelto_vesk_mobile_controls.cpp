/*
 * Takes one of three paths each frame. Without running play or a player, the panel fades out and
 * refuses touches; while just the tablet holds play, it fades in but the player's axes are zeroed;
 * otherwise the stick, the interact button and the tablet toggle are all served. Results go to the
 * player singleton, which interactionEvent calls as well. A separate component picks one of two
 * events by platform when it is activated.
 */
#include "menus/kelto_vesk_mobile_controls.h"

#include "actors/kelto_entity_player.h"
#include "actors/kelto_relays.h"
#include "engine/anim/animator.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_joystick.h"
#include "engine/ui/ui_toggle.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_game_manager.h"

namespace kelto {

void KeltoVeskMobileControls::onUpdate() {
  UIGroup* group = cg.get();
  // A frame of 0.02 s gives a step of 0.04, so a full fade takes 25 such frames.
  float step = kFadeRate * world().clock().unscaledDeltaTime();
  KeltoEntityPlayer* player = KeltoEntityPlayer::singleton.get();
  // The open tablet holds the play, and its toggle is on this panel: while
  // only the tablet holds it, the panel stays up so a touch can close it, and
  // the rest of the panel waits.
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  KeltoGameGUI* hud = KeltoGameGUI::singleton.get();
  // A pause wins over the tablet: with both, this is false and the panel fades out.
  const bool reading = gm && !gm->pause && hud && hud->holdsPlay();
  if ((!KeltoGameManager::isGoing() && !reading) || !player) {
    if (group) {
      group->setAlpha(moveTowards(group->alpha, 0.0f, step));
      // Touches are refused from the first frame of the fade, while the buttons can still be seen.
      group->setInteractable(false);
      group->setBlocksRaycasts(false);
    }
    return;
  }
  if (group) {
    group->setAlpha(moveTowards(group->alpha, 1.0f, step));
    group->setInteractable(true);
    group->setBlocksRaycasts(true);
  }
  if (reading) {
    // The stick is not read on this path, so the last direction is cleared; the player would
    // otherwise keep the one from before the tablet opened.
    player->axesModifier = {};
    if (UIButton* b = interactButton.get()) b->setInteractable(false);
    return;
  }
  Vec2 stick = virtualJoystick ? virtualJoystick->direction() : Vec2{};
  // A stick at (0.3, 0.4) has tilt 0.5: the direction becomes (0.6, 0.8) and the player walks. The
  // threshold below keeps a centred stick from dividing by zero.
  float tilt = stick.length();
  // By angle only: how far the stick is pushed decides walking or running.
  player->axesModifier = tilt > 1e-6f ? stick * (1.0f / tilt) : Vec2{};
  player->runLatch = tilt > kRunTilt;
  if (UIButton* b = interactButton.get()) {
    KeltoDelayedEvent* near = player->nearbyInteraction.get();
    // An interaction whose object is switched off does not count, even if the player still refers
    // to it.
    b->setInteractable(near && near->object().activeInHierarchy());
  }
  if (UIToggle* t = tabletButton.get()) {
    KeltoGameGUI* hud = KeltoGameGUI::singleton.get();
    Animator* tablet = hud ? hud->tabletAnimator.get() : nullptr;
    Node* parent = tablet ? tablet->node().parent() : nullptr;
    bool available = parent && parent->object().activeInHierarchy();
    // Compared with the object's own flag: under an inactive parent, activeInHierarchy would stay
    // false and setActive would be called every frame.
    if (t->object().activeSelf() != available) t->object().setActive(available);
  }
}

void KeltoVeskMobileControls::interactionEvent() {
  if (KeltoEntityPlayer* p = KeltoEntityPlayer::singleton.get()) p->doInteraction();
}

void KeltoAreWeOnMobile::onActivate() {
  const Platform* p = world().service<Platform>();
  // Without a Platform service, the platform family the game was compiled for decides.
  bool mobile = p ? p->isMobile() : compiledPlatformFamily() == PlatformFamily::Phone;
  (mobile ? isMobile : isNotMobile).invoke();
}

KELTO_COMPONENT(KeltoVeskMobileControls, Script) {
  using M = KeltoVeskMobileControls;
  t.field("cg", &M::cg, "the controls' panel, faded and switched here");
  t.field("virtualJoystick", &M::virtualJoystick, "the on-screen stick");
  t.field("interactButton", &M::interactButton, "works only while something is in reach");
  t.field("tabletButton", &M::tabletButton, "shown while the tablet can open");
  t.op("interactionEvent", &M::interactionEvent, "the player interacts with what is in reach");
}

KELTO_COMPONENT(KeltoAreWeOnMobile, Script) {
  t.field("isMobile", &KeltoAreWeOnMobile::isMobile, "invoked on activation on a phone");
  t.field("isNotMobile", &KeltoAreWeOnMobile::isNotMobile, "invoked on activation everywhere else");
}

}  // namespace kelto
