/*
 * Builds the world's services in the constructor, resources before the first asset is written,
 * because writeAsset clears their cache. The world owns both services; the fixture keeps plain
 * pointers to them.
 */
#include "tests/support/game_fixture.h"

#include <fstream>
#include <random>

namespace kelto::test {

GameFixture::GameFixture() {
  std::random_device rd;
  assets_ = std::filesystem::temp_directory_path() / ("kelto-assets-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(assets_);
  resources_ = &world().setService(std::make_unique<Resources>(assets_.string(), world().log()));
  prefs_ = &world().setService(std::make_unique<PreferencesStore>("", world().log()));
  writeAsset("Text/Kelto English.json", R"({"ui-cmn-saveLoad":["Loaded!"],"greeting":["Hello","World"]})");
}

GameFixture::~GameFixture() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(assets_, ec);
}

void GameFixture::writeAsset(const std::string& relativePath, const std::string& text) {
  auto p = assets_ / relativePath;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  resources_->clearCache();
}

KeltoGameManager& GameFixture::startManager(const std::string& defaultSave, const std::string& progression) {
  auto& o = world().createObject("GameManager");
  // The object stays inactive while the manager is added and given its two documents, so
  // activation finds both already set.
  o.setActive(false);
  auto* gm = o.add<KeltoGameManager>();
  gm->defaultSave = std::make_shared<TextResource>(defaultSave);
  gm->progressionSystem = std::make_shared<TextResource>(progression);
  o.setActive(true);
  return *gm;
}

}  // namespace kelto::test
