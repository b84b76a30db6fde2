/*
 * Sends advert requests to AdService from five scripts, each with its own trigger: elapsed time,
 * loading, a call for an extra life, a panel's activation or a button click. Only the rewarded
 * video returns anything to the game: its callback adds a life to the current level and shows a
 * short notice. The scripts do not call one another. The entries at the end register their fields
 * and operations by name.
 */
#include "publisher/advert_scripts.h"

#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/scene/prefab.h"
#include "game/kelto_level_manager.h"
#include "publisher/ad_service.h"
#include "publisher/assets_manager.h"

namespace kelto {

bool AddADManager::theFirstTime = false;
bool AddADManager::Await = false;
// Statics outlive the scripts that use them, so the reset puts both flags back to their starting
// values.
KELTO_STATIC_RESET({
  AddADManager::theFirstTime = false;
  AddADManager::Await = false;
});

void Add30AD::onUpdate() {
  addAD += world().clock().deltaTime();
  // The comparison is strict, and the timer restarts from 0 rather than keeping the excess: a
  // total of 30.2 asks once, and the next wait is again a full 30 seconds.
  if (addAD > kInterval) {
    AdService::Instance().ShowPlacement("Show30s", false);
    addAD = 0;
  }
}

void AddADManager::onLoad() {
  // An active object of this name is reused, so a persistent copy from an earlier scene prevents a
  // second one.
  aDManager = world().findActiveObject("ADManager");
  if (!aDManager) {
    auto prefab = AssetsManager::Instance().GetAsset<Prefab>("ADManager");
    // A missing prefab and a failed instantiation both leave copy null and end in the same error.
    SceneObject* copy = prefab ? instantiatePrefab(world(), *prefab) : nullptr;
    if (copy) {
      // The copy keeps the template's own name, so later scenes find it by that name.
      copy->markPersistent();
      aDManager = copy;
    } else {
      world().log().error("AddADManager: the resource 'ADManager' is missing or is not an object template" + object().whereInFile());
    }
  }
  // Asked for whether or not the manager object was found.
  AdService::Instance().ShowPlacement("HomePage", false);
}

void AddHealth::AddHealth_1() {
  // The video may end after this object is destroyed; the handle then yields null and no life is
  // added.
  Handle<AddHealth> self(this);
  AdService::Instance().ShowRewardedVideo("WatchAddHealth", [self] {
    if (AddHealth* h = self.get()) h->AddHealthAward();
  });
}

void AddHealth::AddHealthAward() {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  if (!level) return;
  ++level->livesLeft;
  // The life is already added here; an inactive object just goes without the notice.
  if (object().activeInHierarchy()) startRoutine(ShowAddHealth());
}

Routine AddHealth::ShowAddHealth() {
  if (SceneObject* img = ShowImage.get()) img->setActive(true);
  co_await WaitSeconds{kNoticeSeconds};
  // Looked up again, because the image may have been destroyed during the 1.5-second wait.
  if (SceneObject* img = ShowImage.get()) img->setActive(false);
}

void PanelAdvertRequests::onActivate() {
  struct Flag {
    bool on;
    const char* placement;
    bool isGameUI;
  };
  const Flag flags[] = {
      {scene, "OpenPlayScene", false},  {paus, "OpenPaus", false},   {homePage, "HomePage", false},
      {gameUI, "OpenGameUI", true},     {playerDeath, "PlayerDeath", false}, {set, "OpenSet", false},
      {quit, "OpenQuit", false},        {chapter, "OpenChapter", false}, {win, "OpenWin", false},
      {lose, "OpenLose", false},        {difficultySelect, "OpenDifficultySelect", false},
  };
  // Flags are handled in table order and share isOpen: if scene and win are both on and isOpen is
  // set, scene clears it and win then asks.
  for (const Flag& f : flags) {
    if (!f.on) continue;
    if (f.isGameUI) {
      if (isOpen) {
        // With indexMax 2 and index starting at 0, the first three openings raise index to 1, 2
        // and 3; the third clears isOpen but still asks for nothing, and the fourth asks.
        ++index;
        if (index > indexMax) isOpen = false;
        continue;
      }
    } else if (isOpen) {
      isOpen = false;
      continue;
    }
    AdService::Instance().ShowPlacement(f.placement, false);
  }
}

void ButtonAdvertRequests::onLoad() {
  for (const Buttons& record : buttons)
    for (const auto& b : record.button)
      if (UIButton* button = b.get()) {
        // Copied into the listener, so it does not depend on the record staying alive.
        std::string placement = record.name;
        button->onClick.addListener([placement] { AdService::Instance().ShowPlacement(placement, false); });
      }
}

KELTO_COMPONENT(Add30AD, Script) {
  t.field("addAD", &Add30AD::addAD, "seconds of play since the last timed advert; one is asked for every 30 seconds");
  t.op("Show30s", &Add30AD::Show30s);
}

KELTO_COMPONENT(AddADManager, Script) {
  t.field("aDManager", &AddADManager::aDManager, "the advert manager object (found by name, or made from the ADManager prefab); set as it loads");
  t.op("NoAwait", &AddADManager::NoAwait);
}

KELTO_COMPONENT(AddHealth, Script) {
  t.field("ShowImage", &AddHealth::ShowImage, "the notice shown for a moment when a watched advert grants a life");
  t.op("AddHealth_1", &AddHealth::AddHealth_1);
  t.op("AddHealthAward", &AddHealth::AddHealthAward);
  t.op("WatchAddHealth", &AddHealth::WatchAddHealth);
}

KELTO_COMPONENT(PanelAdvertRequests, Script) {
  using P = PanelAdvertRequests;
  t.field("isOpen", &P::isOpen, "while set, an opening asks for nothing and clears it instead (the game display clears it only once index passes indexMax)");
  t.field("scene", &P::scene, "asks for the OpenPlayScene placement when the panel opens");
  t.field("paus", &P::paus, "asks for the OpenPaus placement when the panel opens");
  t.field("homePage", &P::homePage, "asks for the HomePage placement when the panel opens");
  t.field("gameUI", &P::gameUI, "asks for the OpenGameUI placement when the panel opens");
  t.field("set", &P::set, "asks for the OpenSet placement when the panel opens");
  t.field("playerDeath", &P::playerDeath, "asks for the PlayerDeath placement when the panel opens");
  t.field("quit", &P::quit, "asks for the OpenQuit placement when the panel opens");
  t.field("chapter", &P::chapter, "asks for the OpenChapter placement when the panel opens");
  t.field("win", &P::win, "asks for the OpenWin placement when the panel opens");
  t.field("lose", &P::lose, "asks for the OpenLose placement when the panel opens");
  t.field("difficultySelect", &P::difficultySelect, "asks for the OpenDifficultySelect placement when the panel opens");
  t.field("index", &P::index, "openings of the game display passed over while isOpen");
  t.field("indexMax", &P::indexMax, "how many openings of the game display pass over before it asks again");
  // All these names share one empty method; the requests themselves are made in onActivate.
  for (const char* name : {"OpenPlayScene", "PlayerDeath", "OpenPaus", "HomePage", "OpenGameUI", "OpenSet", "OpenQuit",
                           "OpenChapter", "OpenWin", "OpenLose", "OpenDifficultySelect"})
    t.op(name, &P::OpenPlayScene);
}

KELTO_RECORD_NAMED(ButtonAdvertRequests::Buttons, "Buttons", ButtonAdvertRequests_Buttons) {
  t.field("name", &ButtonAdvertRequests::Buttons::name, "the placement a click asks for");
  t.field("button", &ButtonAdvertRequests::Buttons::button, "the buttons whose clicks ask for it");
}

KELTO_COMPONENT(ButtonAdvertRequests, Script) { t.field("buttons", &ButtonAdvertRequests::buttons, "placements and the buttons that ask for them"); }

}  // namespace kelto
