#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {

KELTO_COMPONENT(KeltoGameManager, Script) {
  t.field("pause", &KeltoGameManager::pause);
  t.field("cutscene", &KeltoGameManager::cutscene);
  t.field("language", &KeltoGameManager::language);
  t.field("gameData", &KeltoGameManager::gameData);
  t.field("autoLoadData", &KeltoGameManager::autoLoadData);
  t.field("defaultSave", &KeltoGameManager::defaultSave);
  t.field("progressionSystem", &KeltoGameManager::progressionSystem);
  t.field("saveInfo", &KeltoGameManager::saveInfo);
  t.op("doPause", &KeltoGameManager::doPause);
  t.op("doCutscene", &KeltoGameManager::doCutscene);
  t.op("quitGame", &KeltoGameManager::quitGame);
  t.op("getProgressionLevel", &KeltoGameManager::getProgressionLevel);
  t.op("resetProgress", &KeltoGameManager::resetProgress);
  t.op("saveGameData", &KeltoGameManager::saveGameData);
  t.op("loadGameData", &KeltoGameManager::loadGameData);
}

}  // namespace kelto
