// The one game-wide manager: holds the save document as JSON text, loads it
// from the preferences store on activation, saves it on request, resets it for
// a new game, answers the progression level, and carries pause, cutscene and
// language. isGoing() gates every per-frame step of play.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/resource.h"
#include "engine/ui/ui_text.h"

namespace kelto {

class KeltoGameManager : public Script {
 public:
  static Handle<KeltoGameManager> singleton;

  bool pause = false;
  bool cutscene = false;
  std::string language = "English";
  std::string gameData;
  bool autoLoadData = true;
  std::shared_ptr<TextResource> defaultSave;
  std::shared_ptr<TextResource> progressionSystem;
  Handle<UIText> saveInfo;

  // The store key of the save document.
  static constexpr const char* kStoreKey = "GameData";
  // The template resetProgress copies its arrays from.
  static constexpr const char* kResetTemplate =
      "{stages:[0,0,0,0,0,0,0,0,0,0,],files:[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,],"
      "powers:[0,0,0,0,0,0,0,0,0,0,],}";

  static bool isGoing();
  void doPause(bool isPaused);
  void doCutscene(bool isScene);
  void quitGame();
  int32_t getProgressionLevel();
  void resetProgress();
  void saveGameData();
  void loadGameData();

  void onActivate() override;

 private:
  KeltoGameManager& recorded();
};

}  // namespace kelto
