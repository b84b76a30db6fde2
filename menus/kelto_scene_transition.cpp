#include "menus/kelto_scene_transition.h"

#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/scene/clone.h"
#include "engine/scene/scene_manager.h"
#include "game/kelto_game_manager.h"

namespace kelto {

bool KeltoSceneTransition::isLoading = false;
KELTO_STATIC_RESET({ KeltoSceneTransition::isLoading = false; });

void KeltoSceneTransition::changeScene(std::string destination) {
  auto* scenes = world().service<SceneManager>();
  if (!scenes || !scenes->canLoad(destination)) {
    world().log().error("SceneTransition Error: The scene '" + destination + "' does not exist on the list." + object().whereInFile());
    return;
  }
  // A second press of the button that started a change (players press again
  // when nothing seems to happen) would load the scene a second time.
  if (isLoading || scenes->changePending()) {
    world().log().info("SceneTransition: a change of scene is under way; '" + destination + "' is not started");
    return;
  }
  if (!async) {
    scenes->loadScene(destination);
    return;
  }
  Node& n = node();
  SceneObject& copy = cloneObject(world(), object(), n.position(), n.rotation());
  // The copy has to outlive the scene it replaces to reach its done step.
  copy.markPersistent();
  if (auto* t = copy.get<KeltoSceneTransition>()) t->startRoutine(t->iChangeScene(std::move(destination)));
}

void KeltoSceneTransition::restartScene() {
  auto* scenes = world().service<SceneManager>();
  changeScene(scenes ? scenes->activeSceneName() : std::string());
}

Routine KeltoSceneTransition::iChangeScene(std::string destination) {
  isLoading = true;
  auto* scenes = world().service<SceneManager>();
  std::shared_ptr<AsyncSceneLoad> load = scenes ? scenes->loadSceneAsync(destination) : nullptr;
  if (!load) {
    isLoading = false;
    co_return;
  }
  if (dontStartYet) load->allowActivation = false;
  // Whether the game was paused at the end of the last frame of waiting: the
  // done step clears the pause the change began under, not one the player
  // took in the new scene's first frame.
  bool pausedBefore = false;
  while (true) {
    if (load->failed()) {
      // The manager logged why; the old scene stays and nothing completes.
      isLoading = false;
      object().destroy();
      co_return;
    }
    if (load->isDone()) {
      if (UIImage* bar = loadingBar.get()) bar->setFillAmount(1);
      if (KeltoGameManager* gm = KeltoGameManager::singleton.get()) {
        if (!gm->pause || pausedBefore) {
          gm->pause = false;
          world().clock().setTimeScale(1);
        }
        gm->cutscene = false;
      }
      onComplete.invoke();
      isLoading = false;
      object().destroy(3);
      co_return;
    }
    if (UIImage* bar = loadingBar.get()) bar->setFillAmount(load->progress() / 0.9f);
    if (!dontStartYet) load->allowActivation = true;
    const KeltoGameManager* gm = KeltoGameManager::singleton.get();
    pausedBefore = gm && gm->pause;
    co_await WaitEndOfFrame{};
  }
}

void ReturnHome::LoadScence() {
  if (auto* scenes = world().service<SceneManager>()) scenes->loadScene(0);
}

void PersistentObject::onLoad() { object().markPersistent(); }

KELTO_COMPONENT(KeltoSceneTransition, Script) {
  t.field("async", &KeltoSceneTransition::async, "loads the next scene in the background, filling the loading bar; off: at the end of the frame");
  t.field("onComplete", &KeltoSceneTransition::onComplete, "called when a background load has finished");
  t.field("dontStartYet", &KeltoSceneTransition::dontStartYet, "holds a loaded scene back until it is cleared (setHoldFlag)");
  t.field("loadingBar", &KeltoSceneTransition::loadingBar, "the image whose fill shows a background load's progress");
  t.op("changeScene", &KeltoSceneTransition::changeScene).takes(meaning::kSceneName);
  t.op("restartScene", &KeltoSceneTransition::restartScene);
  t.op("setHoldFlag", &KeltoSceneTransition::setHoldFlag);
}

KELTO_COMPONENT(ReturnHome, Script) { t.op("LoadScence", &ReturnHome::LoadScence); }

KELTO_COMPONENT(PersistentObject, Script) {}

}  // namespace kelto
