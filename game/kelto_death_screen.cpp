/*
 * Runs one showing of the death screen: it puts up the life icons and a hint, then goes on once,
 * to onContinue or onGameOver. onActivate clears both flags; decide sets decided when it goes on,
 * or decisionWaiting when a rewarded video holds it back, and onUpdate calls it again once the
 * video is gone. Lives are read afresh from the level manager, so a life gained while the screen
 * is open changes both the hint and the outcome.
 */
#include "game/kelto_death_screen.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/scene/clone.h"
#include "engine/ui/ui_rect.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "publisher/ad_service.h"

namespace kelto {

void KeltoDeathScreen::onActivate() {
  // Without this reset, decide would return at once on the next death and the screen would not go
  // on.
  decided = false;
  decisionWaiting = false;
  AdService::Instance().ShowPlacement("PlayerDeath", false);
  // The added one is for the icons alone: with livesLeft at 2 the row shows 3, while
  // areWeOutOfLives still judges by 2.
  countLives(true);
  showHint();
}

void KeltoDeathScreen::onUpdate() {
  showHint();
  if (decisionWaiting && !AdService::Instance().rewardedVideoShowing()) {
    // Cleared before the call, because decide may set it again.
    decisionWaiting = false;
    decide();
  }
}

void KeltoDeathScreen::showHint() {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  // A missing level manager counts as no life left, here and in areWeOutOfLives.
  bool lifeLeft = level && level->livesLeft > 0;
  // This runs every frame, so each hint is switched just when its state differs.
  if (SceneObject* o = continueHint.get())
    if (o->activeSelf() != lifeLeft) o->setActive(lifeLeft);
  if (SceneObject* o = lastLifeHint.get())
    if (o->activeSelf() == lifeLeft) o->setActive(!lifeLeft);
}

void KeltoDeathScreen::countLives(bool addOne) {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  if (!level) return;
  int32_t n = level->livesLeft + (addOne ? 1 : 0);
  world().log().infof("DEATH: Count is {}   {}", n, addOne ? "True" : "False");
  UIImage* box = container.get();
  if (!box) return;
  Node& row = box->node();
  if (row.childCount() == 0) return;  // no icon template to copy
  // The row grows and does not shrink; icons beyond the count are hidden below and used again
  // later.
  while (static_cast<int32_t>(row.childCount()) < n) {
    Node& first = *row.child(0);
    // Read before the clone joins the row. The first copy gets 1, so with an icon 40 wide it
    // stands 1 * 40 * 1.25 = 50 to the right of the template.
    size_t index = row.childCount();
    SceneObject& copy = cloneObject(world(), first.object(), first.position(), first.rotation(), &row);
    // Icons line up to the right of the template.
    if (UIRect* src = first.object().get<UIRect>())
      if (UIRect* dst = copy.get<UIRect>()) {
        dst->anchoredPosition = src->anchoredPosition;
        dst->anchoredPosition.x += static_cast<float>(index) * src->sizeDelta.x * 1.25f;
      }
    // Starts at 1 for the template, so it has to rise with each copy for the loop below to reach
    // them all.
    ++poolCount;
  }
  // With 4 icons and n = 2 the first two are on and the others off; n = 0 hides the template as
  // well.
  for (int32_t i = 0; i < poolCount; ++i)
    if (Node* icon = row.child(static_cast<size_t>(i))) icon->object().setActive(i < n);
}

void KeltoDeathScreen::areWeOutOfLives() {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  if (level && level->livesLeft > 0) {
    onContinue.invoke();
  } else {
    AdService::Instance().ShowPlacement("OpenLose", false);
    onGameOver.invoke();
  }
}

void KeltoDeathScreen::decide() {
  // The timer and the key can both arrive in one showing; the later one ends here.
  if (decided) return;
  // The player is watching for a life: neither the game over nor the
  // continue may come from under the video.
  if (AdService::Instance().rewardedVideoShowing()) {
    decisionWaiting = true;
    return;
  }
  // Set before the hooks run, so a hook that leads back to decide cannot go on twice.
  decided = true;
  areWeOutOfLives();
}

void KeltoDeathScreen::goOnNow() {
  KeltoGameManager* game = KeltoGameManager::singleton.get();
  // The pause check belongs to the key alone; a direct call to decide is not stopped by it.
  if (game && game->pause) return;
  decide();
}

KELTO_COMPONENT(KeltoDeathScreen, Script) {
  t.field("container", &KeltoDeathScreen::container, "the row of life icons; its first child is the icon copied for each further life");
  t.field("poolCount", &KeltoDeathScreen::poolCount, "how many icons the row holds now; grows as icons are copied");
  t.field("onContinue", &KeltoDeathScreen::onContinue, "called by areWeOutOfLives while lives are left");
  t.field("onGameOver", &KeltoDeathScreen::onGameOver, "called by areWeOutOfLives when no life is left");
  t.field("continueHint", &KeltoDeathScreen::continueHint, "the line shown while a life is left: back to the checkpoint, and the key that goes at once");
  t.field("lastLifeHint", &KeltoDeathScreen::lastLifeHint, "the line shown when no life is left");
  t.field("decided", &KeltoDeathScreen::decided, "set once this showing has gone on (by decide); cleared each time the screen opens");
  t.field("decisionWaiting", &KeltoDeathScreen::decisionWaiting, "set while decide waits for a rewarded video on the screen; it decides once the video is gone");
  t.op("countLives", &KeltoDeathScreen::countLives);
  t.op("decide", &KeltoDeathScreen::decide);
  t.op("goOnNow", &KeltoDeathScreen::goOnNow);
  t.op("areWeOutOfLives", &KeltoDeathScreen::areWeOutOfLives);
}

}  // namespace kelto
