/*
 * Drives the display during play: objective panel, message banner, streak messages, tablet, and
 * the hooks for pause and death. onUpdate polls the objective, the streak and the tablet button
 * each frame, while the registered operations let other objects ask for messages, the tablet or a
 * hook. Those operations act on recorded(), the display that started last, so a call on another
 * copy still reaches it. The banner is shared, with priorityMessage guarding it against loaded
 * messages, and holdingPlay_ remembers whether the tablet is what stopped the play.
 */
#include "game/kelto_game_gui.h"

#include <algorithm>


#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_object.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_selection.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_level_manager.h"
#include "game/kelto_mission_objective.h"
#include "game/text_format.h"
#include "publisher/ad_service.h"

namespace kelto {

Handle<KeltoGameGUI> KeltoGameGUI::singleton;
KELTO_STATIC_RESET({ KeltoGameGUI::singleton = nullptr; });

namespace {
// An unknown or empty bank gives an empty string, so callers can show the result unchecked.
std::string firstEntry(const std::string& key) {
  auto bank = KeltoTextLoader::GetTextBank(key);
  return bank.empty() ? std::string() : bank[0];
}
std::string entry(const std::vector<std::string>& bank, size_t i) { return i < bank.size() ? bank[i] : std::string(); }
}  // namespace

// Falls back to the called object while no display is recorded, for instance before onStart, so
// callers always get a usable reference.
KeltoGameGUI& KeltoGameGUI::recorded() {
  KeltoGameGUI* g = singleton.get();
  return g ? *g : *this;
}

// The banner is reached through its AudioSource; without one there is no box, and callers must
// expect null.
SceneObject* KeltoGameGUI::messageBox() const {
  AudioSource* s = messageContainer.get();
  return s ? &s->object() : nullptr;
}

void KeltoGameGUI::onStart() { singleton = this; }

void KeltoGameGUI::onDeactivate() {
  // Lets the play go, or a display switched off with its tablet open would leave the game in the
  // cutscene it began.
  holdPlayWhileReading(false);
  if (SceneObject* box = messageBox()) box->setActive(false);
  if (SceneObject* notice = extraLifeMessage.get()) notice->setActive(false);
}

void KeltoGameGUI::onUpdate() {
  updateObjective();
  streakRule();
  // The flag lasts as long as the banner is up, however it was closed. With no banner at all it is
  // cleared too, so it cannot block messages for good.
  if (SceneObject* box = messageBox(); !box || !box->activeInHierarchy()) priorityMessage = false;
  tabletStep();
  // A tablet opened while something else held the play (the death screen, a
  // cutscene) holds it itself once that lets go: play never runs behind it.
  if (Animator* tablet = tabletAnimator.get(); tablet && tablet->object().activeInHierarchy())
    holdPlayWhileReading(tablet->getBool("Open"));
}

void KeltoGameGUI::updateObjective() {
  KeltoMissionObjective* objective = KeltoMissionObjective::singleton.get();
  if (KeltoGameManager::isGoing() && objective) {
    if (UIText* counter = objectiveCounter.get()) {
      Node* counting = objective->counting.get();
      // Counted anew each frame from the objects under the counting node, so the number follows as
      // they go; without that node the counter is blank.
      counter->text = counting ? std::to_string(counting->object().getInChildren<KeltoObject>(false).size()) : "";
    }
    if (UIText* text = objectiveText.get()) text->text = firstEntry(objective->missionName);
    if (SceneObject* c = recorded().objectiveContainer.get()) c->setActive(true);
  } else {
    if (UIText* counter = objectiveCounter.get()) counter->text.clear();
    if (SceneObject* c = objectiveContainer.get()) c->setActive(false);
  }
}

void KeltoGameGUI::streakRule() {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  if (!level) return;
  auto n = static_cast<int32_t>(streakQuotas.size());
  int32_t s = level->shardStreak;
  // From the top level a fallen streak brings the level back down: with quotas 5, 10, 20 and a
  // streak of 7, level 3 drops to 1. With no quotas this returns straight away.
  if (streakLevel >= n) {
    while (streakLevel > 0 && streakLevel <= n && s < streakQuotas[static_cast<size_t>(streakLevel - 1)]) --streakLevel;
    return;
  }
  // One frame can pass several quotas: from level 0, a streak of 12 over quotas 5 and 10 sends two
  // messages, and the second replaces the first.
  while (streakLevel < n && streakLevel >= 0 && s >= streakQuotas[static_cast<size_t>(streakLevel)]) {
    ++streakLevel;
    if (level->maxStreak < s) level->maxStreak = s;
    auto bank = KeltoTextLoader::GetTextBank("ui-shardStreak");
    // The level has already gone up, so titles start at entry 1; entry 0 is the count line, with a
    // placeholder for the streak.
    std::string title = entry(bank, static_cast<size_t>(streakLevel));
    std::string count = formatPlaceholders(entry(bank, 0), {std::to_string(s)});
    displayMessage("<color=magenta>" + title + "</color>\n" + count);
    if (!streakSounds.empty()) {
      // Level 5 with 3 sounds gives index 4, clamped to 2, the last one. The list must not be
      // empty, or the upper bound would be -1.
      size_t i = static_cast<size_t>(std::clamp(streakLevel - 1, 0, static_cast<int32_t>(streakSounds.size()) - 1));
      if (AudioSource* src = messageContainer.get()) src->playOneShot(streakSounds[i]);
    }
  }
}

void KeltoGameGUI::tabletStep() {
  KeltoGamePadInputs* pads = KeltoGamePadInputs::singleton.get();
  if (!pads || !pads->pressedEither("tabletButton")) return;
  // Over the pause panel alone the tablet still opens; a screen over that
  // (the options, a question) or a control waiting for a key takes the key.
  if (UIModalPanel::openCount(world()) > 1 || !UISelection::of(world()).keyNavigation) return;
  Animator* tablet = tabletAnimator.get();
  Node* parent = tablet ? tablet->node().parent() : nullptr;
  // The parent is tested, not the tablet itself: a closed tablet may be inactive, and showTablet
  // switches it on.
  bool parentActive = tablet && (!parent || parent->object().activeInHierarchy());
  if (parentActive) showTablet(!tablet->getBool("Open"));
  else world().log().info("Player pressed Tablet. But it failed.");
}

void KeltoGameGUI::displayMessage(const std::string& messageToDisplay) {
  if (SceneObject* box = messageBox()) {
    // Off and on again, so whatever the box plays on activation starts over.
    box->setActive(false);
    box->setActive(true);
  }
  // Written after the box is on, so it replaces whatever text the activation may have set.
  if (UIText* t = messageText.get()) t->text = messageToDisplay;
}

// Takes a text key, not the words. While a priority message is up the new one is dropped, not kept
// for later. displayMessage does not look at the flag, so streak messages still get through.
void KeltoGameGUI::displayLoadMessage(std::string loadText) {
  KeltoGameGUI& g = recorded();
  if (!g.priorityMessage) g.displayMessage(firstEntry(loadText));
}

void KeltoGameGUI::displayLoadPriorityMessage(std::string loadText) {
  displayLoadMessage(std::move(loadText));
  // Set after the message is shown; set earlier, it would block that very message. A second
  // priority message during the first is dropped as well.
  recorded().priorityMessage = true;
}

void KeltoGameGUI::showDeathScreen() {
  KeltoGameGUI& g = recorded();
  g.onDie.invoke();
  // Closed after the hook has run, so a message the hook puts up is hidden too.
  if (SceneObject* box = g.messageBox()) box->setActive(false);
}

void KeltoGameGUI::showTablet(bool shown) {
  KeltoGameGUI& g = recorded();
  if (Animator* tablet = g.tabletAnimator.get()) {
    // Closing leaves the object active and just clears Open; onUpdate goes on reading that
    // parameter to decide whether to hold the play.
    tablet->object().setActive(true);
    tablet->setBool("Open", shown);
  }
  g.holdPlayWhileReading(shown);
}

void KeltoGameGUI::holdPlayWhileReading(bool reading) {
  // The open tablet covers the middle of the screen, so the play waits behind
  // it: nobody is caught while reading. Only a hold this display made is let
  // go, so closing the tablet over the results or a death never restarts play.
  KeltoGameManager* gm = KeltoGameManager::singleton.get();
  if (!gm) return;
  // Called every frame with the same answer, so holdingPlay_ lets doCutscene run on changes alone.
  // If a cutscene is already on, no hold is taken, and onUpdate tries again next frame.
  if (reading && holdPlayWhileOpen && !holdingPlay_ && !gm->cutscene) {
    gm->doCutscene(true);
    holdingPlay_ = true;
  } else if (!reading && holdingPlay_) {
    // Cleared first, so a call that comes back here from doCutscene finds nothing left to release.
    holdingPlay_ = false;
    gm->doCutscene(false);
  }
}

void KeltoGameGUI::CallPause() {
  AdService::Instance().ShowPlacement("OpenPaus", false);
  recorded().onPauseGame.invoke();
}

KELTO_COMPONENT(KeltoGameGUI, Script) {
  using G = KeltoGameGUI;
  t.field("tabletAnimator", &G::tabletAnimator, "the tablet panel's animator; the tablet button switches its Open parameter");
  t.field("holdPlayWhileOpen", &G::holdPlayWhileOpen, "the play waits while the tablet is open");
  t.field("objectiveText", &G::objectiveText, "the text that shows the current objective's name");
  t.field("objectiveCounter", &G::objectiveCounter, "the text that counts what is left of the objective");
  t.field("objectiveContainer", &G::objectiveContainer, "the objective panel, shown while the game runs and an objective is current");
  t.field("onDie", &G::onDie, "called by showDeathScreen (the display's death screen comes up from here)");
  t.field("streakLevel", &G::streakLevel, "how many streak quotas the current streak has passed; set as it plays");
  // The order matters: streakRule compares with the next quota alone, so with 10 before 5 a streak
  // of 7 would pass neither.
  t.field("streakQuotas", &G::streakQuotas, "the shard streaks that bring up a streak message, in rising order");
  t.field("streakSounds", &G::streakSounds, "the sound of each streak message, by level (the last one for all further levels)");
  t.field("messageText", &G::messageText, "the text of the message banner");
  t.field("messageContainer", &G::messageContainer, "the message banner: the object with this AudioSource is shown for a message and plays the streak sounds");
  t.field("priorityMessage", &G::priorityMessage, "while set, other messages wait until the banner has closed; displayLoadPriorityMessage sets it");
  t.field("onPauseGame", &G::onPauseGame, "called by CallPause (the pause button and the pause control)");
  t.field("extraLifeMessage", &G::extraLifeMessage, "the notice shown when a streak earns a life");
  // Marked as a text key because the argument is looked up in the text banks before it is shown.
  t.op("displayLoadMessage", &G::displayLoadMessage).takes(meaning::kTextKey);
  t.op("displayLoadPriorityMessage", &G::displayLoadPriorityMessage).takes(meaning::kTextKey);
  t.op("showDeathScreen", &G::showDeathScreen);
  t.op("showTablet", &G::showTablet);
  t.op("CallPause", &G::CallPause);
}

}  // namespace kelto
