#include "game/kelto_game_manager.h"


#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/store/preferences_store.h"

namespace kelto {

Handle<KeltoGameManager> KeltoGameManager::singleton;
KELTO_STATIC_RESET({ KeltoGameManager::singleton = nullptr; });

bool KeltoGameManager::isGoing() {
  KeltoGameManager* m = singleton.get();
  return m && !m->pause && !m->cutscene;
}

KeltoGameManager& KeltoGameManager::recorded() {
  KeltoGameManager* m = singleton.get();
  return m ? *m : *this;
}

void KeltoGameManager::onActivate() {
  if (KeltoGameManager* live = singleton.get()) {
    // A manager from an earlier scene already runs the game: this one goes.
    // Re-activating the recorded manager itself keeps it (and its unsaved
    // progress) instead of destroying the only manager there is.
    if (live != this) object().destroy();
    return;
  }
  singleton = this;
  object().markPersistent();
  if (autoLoadData) loadGameData();
}

void KeltoGameManager::doPause(bool isPaused) {
  KeltoGameManager& m = recorded();
  m.pause = isPaused;
  world().clock().setTimeScale(isPaused ? 0.0f : 1.0f);
}

void KeltoGameManager::doCutscene(bool isScene) { recorded().cutscene = isScene; }

void KeltoGameManager::quitGame() { world().requestQuit(); }

void KeltoGameManager::loadGameData() {
  auto* store = world().service<PreferencesStore>();
  std::optional<std::string> stored = store ? store->getString(kStoreKey) : std::nullopt;
  if (stored) {
    JsonParseResult parsed = parseJson(*stored);
    if (!parsed.ok() || !parsed.value.isObject()) {
      // Never save over a damaged document: keep it under its own key first.
      // Once it is kept, the default document takes its place at once, so the
      // next start does not keep a second copy of the same damage.
      std::string aside = store->asideKey(kStoreKey);
      const bool kept = store->setString(aside, *stored);
      world().log().errorf("Stored save data is not a JSON object ({}); kept it as '{}' and started from the default document",
                           parsed.ok() ? "wrong type" : parsed.error->toString(), aside);
      stored.reset();
      if (kept && defaultSave) store->setString(kStoreKey, defaultSave->text());
    }
  }
  if (stored) {
    gameData = *stored;
    if (UIText* t = saveInfo.get()) {
      auto bank = KeltoTextLoader::GetTextBank("ui-cmn-saveLoad");
      t->text = bank.empty() ? std::string() : bank[0];
    }
  } else {
    gameData = defaultSave ? defaultSave->text() : std::string();
    if (UIText* t = saveInfo.get()) t->text.clear();
  }
  if (UIText* t = saveInfo.get()) t->object().setActive(true);
}

void KeltoGameManager::saveGameData() {
  auto* store = world().service<PreferencesStore>();
  if (!store) {
    world().log().error("No preferences store: the save document was not written");
    return;
  }
  store->setString(kStoreKey, gameData);
  world().log().info(store->getStringOr(kStoreKey));
}

void KeltoGameManager::resetProgress() {
  KeltoGameManager& m = recorded();
  JsonValue doc = parseJsonOrNull(m.gameData);
  if (!doc.isObject()) doc = JsonValue::object();
  JsonValue tpl = parseJsonOrNull(kResetTemplate);
  doc.set("clearedLevels", tpl["stages"]);
  doc.set("enotes", tpl["stages"]);
  doc.set("secretFiles", tpl["files"]);
  doc.set("powerUpgrades", tpl["powers"]);
  doc.set("powerUsedCount", tpl["powers"]);
  doc.set("totalShards", 0);
  m.gameData = doc.write();
  world().log().info("Progress is reset");
}

int32_t KeltoGameManager::getProgressionLevel() {
  KeltoGameManager& m = recorded();
  JsonValue sheet = parseJsonOrNull(m.progressionSystem ? m.progressionSystem->text() : std::string());
  JsonValue doc = parseJsonOrNull(m.gameData);
  const JsonValue& levels = sheet["levels"];
  // Shard totals and thresholds are whole numbers: both read as integers.
  int32_t total = doc["totalShards"].asInt();
  int32_t level = 0;
  while (level < static_cast<int32_t>(levels.size()) && total >= levels[level]["next"].asInt()) ++level;
  world().log().infof("Level is {}", level);
  return level;
}

}  // namespace kelto
