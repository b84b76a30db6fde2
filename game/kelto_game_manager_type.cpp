/*
 * Registers the game manager with the reflection system, pairing each name string with a member
 * and a description. The strings are separate from the C++ names, so renaming a member here does
 * not rename what is looked up by string.
 */
#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {

KELTO_COMPONENT(KeltoGameManager, Script) {
  // Writing this field alone stops play through isGoing but leaves the clock's time scale as it
  // was; doPause changes both.
  t.field("pause", &KeltoGameManager::pause, "the game is paused: nothing of play moves");
  t.field("cutscene", &KeltoGameManager::cutscene, "a cutscene runs: nothing of play moves (doCutscene sets it)");
  t.field("language", &KeltoGameManager::language, "the language of the text bank (Text/Kelto <language>)");
  t.field("gameData", &KeltoGameManager::gameData, "the save document as JSON text; loaded from the store when the manager comes to life");
  t.field("autoLoadData", &KeltoGameManager::autoLoadData, "loads the stored save document as the manager comes to life");
  t.field("defaultSave", &KeltoGameManager::defaultSave, "the save document a new player starts from (Data/DefaultSave)");
  t.field("progressionSystem", &KeltoGameManager::progressionSystem, "the sheet of lives per progression level (Data/Progression)");
  // Loading activates this object in either case, with blank text when the default document was
  // used.
  t.field("saveInfo", &KeltoGameManager::saveInfo, "a text that says a stored game was loaded");
  t.op("doPause", &KeltoGameManager::doPause);
  t.op("doCutscene", &KeltoGameManager::doCutscene);
  t.op("quitGame", &KeltoGameManager::quitGame);
  t.op("getProgressionLevel", &KeltoGameManager::getProgressionLevel);
  t.op("resetProgress", &KeltoGameManager::resetProgress);
  t.op("saveGameData", &KeltoGameManager::saveGameData);
  t.op("loadGameData", &KeltoGameManager::loadGameData);
}

}  // namespace kelto
