/*
 * Picks the first name in scenes that the scene manager can load and hands it to the bound
 * transition, so the list's order is the order of preference.
 */
#include "menus/kelto_scene_choice.h"

#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene_manager.h"
#include "menus/kelto_scene_transition.h"

namespace kelto {

std::string KeltoSceneChoice::chosenScene() const {
  const auto* manager = world().service<SceneManager>();
  if (!manager) return {};
  for (const std::string& s : scenes)
    if (manager->canLoad(s)) return s;
  return {};
}

void KeltoSceneChoice::go() {
  KeltoSceneTransition* t = transition.get();
  if (!t) {
    world().log().warning("KeltoSceneChoice: no scene transition is bound; staying here" + object().whereInFile());
    return;
  }
  std::string s = chosenScene();
  // The choice is empty when no listed scene can be loaded or there is no SceneManager. The last
  // name is then tried anyway: with A and B listed and neither loadable, B goes to the transition.
  if (s.empty() && !scenes.empty()) s = scenes.back();
  t->changeScene(s);
}

KELTO_COMPONENT(KeltoSceneChoice, Script) {
  t.field("transition", &KeltoSceneChoice::transition, "the transition that changes the scene");
  t.field("scenes", &KeltoSceneChoice::scenes, "scene names in order of preference").means(meaning::kSceneName);
  t.op("go", &KeltoSceneChoice::go, "changes to the first of scenes the build has");
}

}  // namespace kelto
