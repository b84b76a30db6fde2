// The scripts that request adverts: every 30 seconds of play, when a scene with
// the advert manager loads, for an extra life, when flagged panels open, and
// when bound buttons are clicked.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_button.h"

namespace kelto {

class Add30AD : public Script {
 public:
  static constexpr float kInterval = 30.0f;
  float addAD = 0;
  void onUpdate() override;
  void Show30s() {}
};

class AddADManager : public Script {
 public:
  static bool theFirstTime;
  static bool Await;
  Handle<SceneObject> aDManager;
  void onLoad() override;
  void NoAwait() { Await = true; }
};

class AddHealth : public Script {
 public:
  static constexpr float kNoticeSeconds = 1.5f;
  Handle<SceneObject> ShowImage;
  void AddHealth_1();
  void AddHealthAward();
  void WatchAddHealth() {}
  Routine ShowAddHealth();
};

class PanelAdvertRequests : public Script {
 public:
  bool isOpen = false;
  bool scene = false, paus = false, homePage = false, gameUI = false, set = false, playerDeath = false, quit = false,
       chapter = false, win = false, lose = false, difficultySelect = false;
  int32_t index = 0;
  int32_t indexMax = 0;
  void onActivate() override;
  void OpenPlayScene() {}
  void PlayerDeath() {}
  void OpenPaus() {}
  void HomePage() {}
  void OpenGameUI() {}
  void OpenSet() {}
  void OpenQuit() {}
  void OpenChapter() {}
  void OpenWin() {}
  void OpenLose() {}
  void OpenDifficultySelect() {}
};

class ButtonAdvertRequests : public Script {
 public:
  struct Buttons {
    std::string name;  // the placement to request
    std::vector<Handle<UIButton>> button;
  };
  std::vector<Buttons> buttons;
  void onLoad() override;
};

}  // namespace kelto
