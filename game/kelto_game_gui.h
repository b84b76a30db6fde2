// The heads-up display: the current objective with a live counter, streak
// messages with sounds, short messages with a priority rule, the tablet panel
// (the play waits while it is open),
// and the death-screen and pause requests relayed to the scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_text.h"

namespace kelto {

class Animator;
class AudioClip;
class AudioSource;

class KeltoGameGUI : public Script {
 public:
  static Handle<KeltoGameGUI> singleton;

  Handle<Animator> tabletAnimator;
  Handle<UIText> objectiveText;
  Handle<UIText> objectiveCounter;
  Handle<SceneObject> objectiveContainer;
  EventHook onDie;
  int32_t streakLevel = 0;
  std::vector<int32_t> streakQuotas;
  std::vector<std::shared_ptr<AudioClip>> streakSounds;
  Handle<UIText> messageText;
  Handle<AudioSource> messageContainer;
  bool priorityMessage = false;
  EventHook onPauseGame;
  Handle<SceneObject> extraLifeMessage;
  // The play waits (as in a cutscene) while the tablet is open.
  bool holdPlayWhileOpen = true;

  void onStart() override;
  void onDeactivate() override;
  void onUpdate() override;

  void displayLoadMessage(std::string loadText);
  void displayLoadPriorityMessage(std::string loadText);
  void showDeathScreen();
  void showTablet(bool shown);
  // Whether the open tablet is what holds the play now.
  bool holdsPlay() const { return holdingPlay_; }
  void CallPause();

 private:
  KeltoGameGUI& recorded();
  void updateObjective();
  void streakRule();
  void tabletStep();
  void displayMessage(const std::string& messageToDisplay);
  SceneObject* messageBox() const;
  void holdPlayWhileReading(bool reading);
  bool holdingPlay_ = false;
};

}  // namespace kelto
