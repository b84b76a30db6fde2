// The levels' display laid out at 1280x720, 1920x1080 and odd window shapes
// (800x900 among them) with every part that
// can be on screen at the same time shown at once: no two parts may overlap,
// every part keeps its pieces inside it, and every text fits its box (the
// banner with each message it can show).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "dialogue/kelto_text_loader.h"
#include "engine/json/json_reader.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_game_gui.h"
#include "game/kelto_storage_notice.h"
#include "game/text_format.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;
using test::objectAt;

std::string describe(const UIRectF& r) {
  return fmt::format("({:.0f}, {:.0f}) {:.0f}x{:.0f}", r.x, r.y, r.width, r.height);
}

// Overlap of more than a pixel's sliver: touching edges are fine.
bool overlap(const UIRectF& a, const UIRectF& b) {
  float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

bool inside(const UIRectF& in, const UIRectF& out) {
  return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.width <= out.x + out.width + 0.5f &&
         in.y + in.height <= out.y + out.height + 0.5f;
}

// Whether a text's lines fit its box at the size it is drawn.
std::string textProblem(World& w, const UIText& t, UIRectF box, float scale) {
  Font* font = UIFonts::of(w).font(t.bold);
  if (!font) return "no font";
  Font::Sized metrics(*font, std::max(1, static_cast<int>(std::lround(t.fontSize * scale))));
  std::vector<TextRun> runs = t.richText ? parseColorTags(t.text, t.color) : std::vector<TextRun>{{t.text, t.color}};
  TextLayout lay = layoutText(runs, metrics, box.width, box.height, t.wrap, t.alignment, t.lineSpacing);
  float widest = 0;
  for (float lw : lay.lineWidths) widest = std::max(widest, lw);
  if (lay.height > box.height + 1) return fmt::format("{:.0f} px of lines in a {:.0f} px box", lay.height, box.height);
  if (widest > box.width + 1) return fmt::format("a {:.0f} px line in a {:.0f} px box", widest, box.width);
  return {};
}

// Everything one state of the display shows, as paths under the level's
// roots; `clearOfPlay` are those that must keep off the middle of the screen.
struct State {
  const char* name;
  std::vector<const char*> parts;
  std::vector<const char*> clearOfPlay;
};

// The window sizes the display is laid out at: the usual two, a tall and
// narrow window, an old 4:3 screen and a wide one.
const Vec2 kScreens[] = {{1280, 720}, {1920, 1080}, {800, 900}, {1024, 768}, {2560, 1080}};

// Where the play goes on around the player, whom the camera keeps in the
// middle: the ground ahead, beside and behind.
UIRectF playArea(Vec2 screen) { return {screen.x * 0.25f, screen.y * 0.2f, screen.x * 0.5f, screen.y * 0.55f}; }

class HudLayout : public ::testing::TestWithParam<const char*> {
 protected:
  // Each text under `path` (its own included) fits its box.
  void expectTextsFit(World& w, SceneObject& o, Vec2 screen) {
    if (!o.activeInHierarchy()) return;
    if (const UIText* t = o.get<UIText>(); t && !t->text.empty()) {
      std::string p = textProblem(w, *t, screenRectOf(o, screen), canvasScaleOf(o, screen));
      EXPECT_EQ(p, "") << o.path() << ": \"" << t->text << "\"";
    }
    for (Node* c : o.node().children()) expectTextsFit(w, c->object(), screen);
  }
  // Every piece of a part lies inside it (a piece poking out overlaps its neighbours unseen).
  void expectPiecesInside(SceneObject& part, Vec2 screen) {
    UIRectF whole = screenRectOf(part, screen);
    for (Node* c : part.node().children()) {
      SceneObject& piece = c->object();
      if (!piece.activeInHierarchy() || !piece.get<UIRect>()) continue;
      EXPECT_TRUE(inside(screenRectOf(piece, screen), whole))
          << piece.path() << " " << describe(screenRectOf(piece, screen)) << " pokes out of " << describe(whole);
    }
  }
};

TEST_P(HudLayout, NoPartOverlapsAnotherAndEveryTextFits) {
  LevelRun run(GetParam(), "");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  run.step(2);
  // Every in-play part shown at once: a message, the extra-life notice and
  // the open tablet together with the objective, the totals and the keys.
  objectAt(w, "Hud/MessageBox").setActive(true);
  objectAt(w, "Hud/ExtraLife").setActive(true);
  // The storage notice too, with its longest reason (a store that cannot be
  // kept shows it by itself; this store can).
  objectAt(w, "StorageNotice").get<KeltoStorageNotice>()->setEnabled(false);
  objectAt(w, "StorageNotice/Panel").setActive(true);
  {
    std::vector<std::string> bank = KeltoTextLoader::GetTextBank("ui-storage-trouble");
    ASSERT_GT(bank.size(), 1u);
    std::string longest;
    for (size_t i = 1; i < bank.size(); ++i) {
      std::string text = formatPlaceholders(bank[0], {bank[i]});
      if (text.size() > longest.size()) longest = text;
    }
    objectAt(w, "StorageNotice/Panel/Text").get<UIText>()->text = longest;
  }
  // An open tablet holds the play, which hides the objective; laid out here
  // with the play going, so that every part is on screen at once.
  KeltoGameGUI::singleton->holdPlayWhileOpen = false;
  KeltoGameGUI::singleton->showTablet(true);
  run.step(30);  // the tablet slides in
  ASSERT_TRUE(objectAt(w, "Hud/Objective").activeSelf()) << "the level has an objective";

  // The tablet, opened on purpose, may cover the play (which waits while it
  // is open); the phone's own controls sit where the thumbs are.
  const std::vector<const char*> display = {"Hud/Objective", "Hud/Stats", "Hud/MessageBox", "Hud/ExtraLife",
                                            "Hud/PauseButton", "StorageNotice/Panel"};
  auto with = [&](std::vector<const char*> more) {
    std::vector<const char*> all = display;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const State states[] = {
      {"in play", with({"Hud/Keys", "Hud/TabletRoot/Tablet"}), with({"Hud/Keys"})},
      {"on a phone",
       with({"Hud/TabletRoot/Tablet", "Hud/MobileControls/Stick", "Hud/MobileControls/Interact",
             "Hud/MobileControls/Tablet"}),
       display},
      {"caught",
       {"Hud/Stats", "Hud/HealthNotice", "Hud/DeathScreen/Title", "Hud/DeathScreen/LivesLabel", "Hud/DeathScreen/Lives",
        "Hud/DeathScreen/WatchAdvert", "Hud/DeathScreen/NextStep", "Hud/Keys"},
       {}},
  };
  for (Vec2 screen : kScreens) {
    for (const State& s : states) {
      SCOPED_TRACE(fmt::format("{} at {}x{}", s.name, screen.x, screen.y));
      std::vector<SceneObject*> parts;
      for (const char* p : s.parts) parts.push_back(&objectAt(w, p));
      for (size_t i = 0; i < parts.size(); ++i) {
        UIRectF a = screenRectOf(*parts[i], screen);
        EXPECT_TRUE(inside(a, {0, 0, screen.x, screen.y})) << parts[i]->path() << " " << describe(a);
        for (size_t j = i + 1; j < parts.size(); ++j) {
          UIRectF b = screenRectOf(*parts[j], screen);
          EXPECT_FALSE(overlap(a, b)) << parts[i]->path() << " " << describe(a) << " overlaps " << parts[j]->path()
                                      << " " << describe(b);
        }
        expectPiecesInside(*parts[i], screen);
      }
      for (const char* p : s.clearOfPlay) {
        UIRectF r = screenRectOf(objectAt(w, p), screen);
        EXPECT_FALSE(overlap(r, playArea(screen))) << p << " " << describe(r) << " covers the play around the player "
                                                   << describe(playArea(screen));
      }
    }
    // The texts of the display as they stand, the death screen's included.
    SCOPED_TRACE(fmt::format("texts at {}x{}", screen.x, screen.y));
    objectAt(w, "Hud/DeathScreen").setActive(true);
    objectAt(w, "Hud/HealthNotice").setActive(true);
    expectTextsFit(w, objectAt(w, "Hud"), screen);
    expectTextsFit(w, objectAt(w, "StorageNotice"), screen);
    objectAt(w, "Hud/DeathScreen").setActive(false);
    objectAt(w, "Hud/HealthNotice").setActive(false);
  }
}

TEST_P(HudLayout, EveryMessageFitsTheBanner) {
  LevelRun run(GetParam(), "");
  ASSERT_TRUE(run.loaded());
  World& w = run.world();
  run.step(2);
  SceneObject& box = objectAt(w, "Hud/MessageBox");
  box.setActive(true);
  SceneObject& textObj = objectAt(w, "Hud/MessageBox/Text");
  UIText& text = *textObj.get<UIText>();
  std::ifstream f(std::string(KELTO_SHIPPED_ASSETS) + "/Text/Kelto English.json");
  std::stringstream ss;
  ss << f.rdbuf();
  JsonValue bank = parseJsonOrNull(ss.str());
  std::vector<std::string> messages;
  for (const std::string& key : bank.keys())
    if (key.rfind("msg-", 0) == 0) messages.push_back(bank[key][0].asString());
  // The streak messages, with the longest count a level can reach.
  const JsonValue& streak = bank["ui-shardStreak"];
  std::string count = streak[0].asString().replace(streak[0].asString().find("{0}"), 3, "500");
  for (size_t i = 1; i < streak.size(); ++i)
    messages.push_back("<color=magenta>" + streak[static_cast<int>(i)].asString() + "</color>\n" + count);
  ASSERT_GT(messages.size(), 10u);
  for (Vec2 screen : kScreens) {
    for (const std::string& m : messages) {
      text.text = m;
      EXPECT_EQ(textProblem(w, text, screenRectOf(textObj, screen), canvasScaleOf(textObj, screen)), "")
          << "\"" << m << "\" at " << screen.x << "x" << screen.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, HudLayout, ::testing::Values("Level01", "Level02", "Level03"));

}  // namespace
}  // namespace kelto
