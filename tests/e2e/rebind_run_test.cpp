// A player rebinds "Move left" on the options screen's Controls page, quits, and in the
// next run walks left with the new key: two whole runs of the game in this
// process, sharing one preferences folder, each ending with a dump of its
// objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_player_controls.h"
#include "app/game_run.h"
#include "engine/input/control_path.h"
#include "engine/input/player_input.h"
#include "engine/json/json.h"
#include "engine/store/resources.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {
namespace fs = std::filesystem;

class RebindRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelto-rebind-run-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Plays `scene` headless with a shipped input script; the state at the end.
  JsonValue play(const std::string& scene, const std::string& script, int64_t frames = 400) {
    Options o;
    o.headless = true;
    o.scene = scene;
    o.frames = frames;
    o.assets = KELTO_SHIPPED_ASSETS;
    o.prefsDir = (dir / "prefs").string();
    o.inputScript = std::string(KELTO_SHIPPED_ASSETS) + "/Input/" + script;
    o.dumpStateFile = (dir / "state.json").string();
    o.logFile = (dir / "log.txt").string();
    EXPECT_EQ(runGame(o, ""), 0);
    std::ifstream f(o.dumpStateFile);
    std::stringstream ss;
    ss << f.rdbuf();
    JsonParseResult r = parseJson(ss.str());
    EXPECT_TRUE(r.ok());
    return r.value;
  }
  static const JsonValue* object(const JsonValue& state, const std::string& path) {
    for (const JsonValue& o : state["objects"].elements())
      if (o["path"].asString() == path) return &o;
    return nullptr;
  }
  static float playerX(const JsonValue& state) {
    const JsonValue* p = object(state, "Player");
    return p ? static_cast<float>((*p)["position"][0].asNumber()) : 0.0f;
  }
  std::string logText() {
    std::ifstream f(dir / "log.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  fs::path dir;
};

TEST_F(RebindRun, MoveLeftRebindOnTheControlsPageWalksLeftInTheNextRun) {
  // Before: J does nothing in a level.
  float spawnX = playerX(play("Level01", "level01_walk_left.txt"));
  EXPECT_NEAR(spawnX, -28.0f, 1e-3);

  // The page shows the new key by name while it is up.
  JsonValue page = play("Boot", "controls_move_left.txt", 100);
  const JsonValue* value = object(page, "Canvas/OptionsScreen/Panel/Controls/ControlsPage/Rows/moveLeft/Key/Value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ((*value)["components"]["UIText"]["text"].asString(), "J");

  // The whole script: back to the title and out through Quit.
  JsonValue title = play("Boot", "controls_move_left.txt");
  EXPECT_LT(title["frame"].asNumber(), 400) << "the title's Quit ended the run";

  JsonValue walked = play("Level01", "level01_walk_left.txt");
  EXPECT_LT(playerX(walked), spawnX - 1.0f);
  const JsonValue* pads = object(walked, "Controls");
  ASSERT_NE(pads, nullptr);
  EXPECT_EQ((*pads)["components"]["KeltoGamePadInputs"]["keyboardInputs"]["moveLeft"].asString(), "J");
  EXPECT_EQ(logText().find("[error]"), std::string::npos) << logText();
}

// The page shows the action set's defaults as the keys a reset brings back;
// they must be the ones Level01's control sets start with.
TEST(PlayerControlsDefaults, AreTheKeysOfLevel01sControlSets) {
  test::LevelRun run("Level01", "");
  ASSERT_TRUE(run.loaded());
  KeltoGamePadInputs* pads = run.world().findActiveObject("Controls")->get<KeltoGamePadInputs>();
  ASSERT_NE(pads, nullptr);
  auto asset = run.world().service<Resources>()->load<InputActionAsset>(KeltoPlayerControls::kActionSet);
  ASSERT_TRUE(asset);
  size_t checked = 0;
  for (const InputActionMap& map : asset->set().maps())
    for (const InputAction& a : map.actions()) {
      SCOPED_TRACE(a.name());
      ASSERT_EQ(a.bindings().size(), 2u);
      EXPECT_EQ(a.bindings()[0].id, KeltoPlayerControls::kKeyBinding);
      EXPECT_EQ(a.bindings()[1].id, KeltoPlayerControls::kPadBinding);
      EXPECT_EQ(a.bindings()[0].path, controlPathOf(KeltoGamePadInputs::keyByName(pads->keyboardInputs, a.name())));
      for (const auto& g : pads->gamepads)
        EXPECT_EQ(a.bindings()[1].path, controlPathOf(KeltoGamePadInputs::keyByName(g, a.name())));
      ++checked;
    }
  EXPECT_EQ(checked, 8u) << "every control the game reads has a row";
}

}  // namespace
}  // namespace kelto
