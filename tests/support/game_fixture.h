// A test world with the services game scripts expect: Resources over a
// scratch assets folder, an in-memory preferences store, and helpers to write
// text resources and to start a game manager.
#pragma once

#include <filesystem>
#include <string>

#include "engine/store/preferences_store.h"
#include "engine/store/resources.h"
#include "game/kelto_game_manager.h"
#include "tests/support/test_world.h"

namespace kelto::test {

class GameFixture {
 public:
  GameFixture();
  ~GameFixture();
  TestWorld& tw() { return tw_; }
  World& world() { return tw_.world(); }
  const std::filesystem::path& assets() const { return assets_; }
  // Writes assets/<relativePath> (with extension) and drops cached loads.
  void writeAsset(const std::string& relativePath, const std::string& text);
  Resources& resources() { return *resources_; }
  PreferencesStore& prefs() { return *prefs_; }
  // A manager on a new object, with the given default save and progression sheet,
  // activated (it records itself and loads the document).
  KeltoGameManager& startManager(const std::string& defaultSave = "{\"totalShards\":0}",
                                 const std::string& progression = "{\"levels\":[]}");

 private:
  TestWorld tw_;
  std::filesystem::path assets_;
  Resources* resources_ = nullptr;
  PreferencesStore* prefs_ = nullptr;
};

}  // namespace kelto::test
