/*
 * Swaps the world's preferences store between working and failing ones and checks that a notice
 * panel shows or hides with the matching reason. The notice picks up the current store on a world
 * step, so each swap is followed by a step before the panel and text are read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/store/preferences_store.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_storage_notice.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

TEST(StorageNotice, ShowsWhyProgressCannotBeSavedAndHidesWhileAllIsWell) {
  test::GameFixture f;
  f.writeAsset("Text/Kelto English.json",
               R"({"ui-storage-trouble":["Cannot save: {0}","folder","locked","full","read-only","write","in use"]})");
  auto& o = f.world().createObject("Notice");
  // The panel is a child object, so hiding it leaves the object that carries the notice active.
  auto& panel = f.world().createObject("Panel", &o.node());
  auto* text = f.world().createObject("Text", &panel.node()).add<UIText>();
  auto* notice = o.add<KeltoStorageNotice>();
  notice->panel = &panel;
  notice->message = text;
  f.tw().step();
  EXPECT_FALSE(panel.activeSelf()) << "the fixture's store keeps what it is given";

  // A store whose folder is a file: everything lives in memory this run.
  auto blocker = std::filesystem::temp_directory_path() / ("kelto-notice-" + std::to_string(::getpid()));
  std::ofstream(blocker) << "x";
  // The path names a regular file, so no folder can be made there; the file must exist until the
  // store has been built and stepped.
  f.world().setService(std::make_unique<PreferencesStore>(blocker.string(), f.world().log()));
  f.tw().step();
  std::filesystem::remove(blocker);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(text->text, "Cannot save: folder");

  // A folder another copy of the game keeps.
  auto shared = std::filesystem::temp_directory_path() / ("kelto-notice-shared-" + std::to_string(::getpid()));
  {
    // This store opens the folder first and must outlive the step, so the second store finds it
    // taken. The scope ends before the folder is deleted.
    PreferencesStore other(shared.string(), f.world().log());
    f.world().setService(std::make_unique<PreferencesStore>(shared.string(), f.world().log()));
    f.tw().step();
  }
  std::filesystem::remove_all(shared);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(text->text, "Cannot save: in use");

  f.world().setService(std::make_unique<PreferencesStore>("", f.world().log()));
  // The panel was showing, so this step proves the notice also clears itself when the store
  // changes.
  f.tw().step();
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace kelto
