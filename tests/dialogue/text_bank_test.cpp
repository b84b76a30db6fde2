/*
 * Checks how text is looked up by key: first through the loader, which picks the bank file from
 * the game manager's language, then through the component that replaces a UI text's key with the
 * entry found. In both, a failed lookup does no harm: the loader returns an empty list and the
 * component leaves the text as it is.
 */
#include <gtest/gtest.h>

#include "dialogue/kelto_text_lang.h"
#include "dialogue/kelto_text_loader.h"
#include "tests/support/game_fixture.h"

namespace kelto {
namespace {

using test::GameFixture;
using Bank = std::vector<std::string>;

TEST(TextBank, ReadsEnglishWithoutManagerAndFollowsLanguageChanges) {
  GameFixture f;
  // The bank is read leniently: keys may go unquoted, a trailing comma is allowed, and numbers and
  // booleans come back as their text. Two keys differing only in case are separate entries.
  f.writeAsset("Text/Kelto English.json", "{greet:[\"Hi\",2,true,],Greet:[\"case\"]}");
  f.writeAsset("Text/Kelto French.json", "{\"greet\":[\"Salut\"]}");
  EXPECT_EQ(KeltoTextLoader::GetTextBank("greet"), (Bank{"Hi", "2", "true"}));
  EXPECT_EQ(KeltoTextLoader::GetTextBank("GREET"), Bank{}) << "keys match exactly";
  EXPECT_EQ(KeltoTextLoader::GetTextBank("absent"), Bank{});
  KeltoGameManager& gm = f.startManager();
  gm.language = "French";
  EXPECT_EQ(KeltoTextLoader::GetTextBank("greet"), Bank{"Salut"});
  gm.language = "English";
  EXPECT_EQ(KeltoTextLoader::GetTextBank("greet")[0], "Hi");
}

TEST(TextBank, MissingBankLogsEveryCall) {
  GameFixture f;
  KeltoGameManager& gm = f.startManager();
  gm.language = "Elvish";
  EXPECT_EQ(KeltoTextLoader::GetTextBank("greet"), Bank{});
  EXPECT_EQ(KeltoTextLoader::GetTextBank("greet"), Bank{});
  // Two calls give two errors, so a failed read is not remembered as an empty bank.
  EXPECT_EQ(f.tw().log().count(LogLevel::Error, "Lang file not found at Text/Kelto Elvish"), 2u);
}

TEST(TextLang, LocalisesByOverrideAndKeepsKeyWhenMissing) {
  struct Case {
    const char* key;
    int override_;
    const char* shown;
  };
  // The override is the index into the key's entries. With two entries, 2 is one past the end and
  // -1 lies before the start; both leave the key showing.
  const Case cases[] = {
      {"greeting", 0, "Hello"}, {"greeting", 1, "World"}, {"greeting", 2, "greeting"},
      {"greeting", -1, "greeting"}, {"nokey", 0, "nokey"},
  };
  for (const Case& c : cases) {
    GameFixture f;
    auto& o = f.world().createObject("Label");
    auto* text = o.add<UIText>();
    text->text = c.key;
    auto* lang = o.add<KeltoTextLang>();
    lang->boxOverride = c.override_;
    f.tw().step();
    EXPECT_EQ(text->text, c.shown) << c.key << " " << c.override_;
    EXPECT_EQ(lang->originalText, c.key);
    EXPECT_EQ(lang->text.get(), text);
  }
}

TEST(TextLang, SetOverrideReadsTheCurrentContentAsKey) {
  GameFixture f;
  auto& o = f.world().createObject("Label");
  auto* text = o.add<UIText>();
  text->text = "greeting";
  auto* lang = o.add<KeltoTextLang>();
  // No frame has run yet, so the call itself must look the text up.
  lang->SetOverride(1);
  EXPECT_EQ(text->text, "World");
  lang->SetOverride(0);  // "World" is no key of the bank: unchanged
  EXPECT_EQ(text->text, "World");
}

}  // namespace
}  // namespace kelto
