/*
 * Checks how marked-up text is split into coloured runs, and how a single colour value is read.
 * The table feeds one string per case to the parser with an opaque white base and compares the
 * runs in order, text and colour. Its cases also fix the fallback: markup that cannot be read
 * stays in the output as plain text, so no characters are lost. The later tests look at names, hex
 * values and alpha on their own.
 */
#include <gtest/gtest.h>

#include "engine/ui/color_tags.h"

namespace kelto {
namespace {

constexpr Rgba kBase{1, 1, 1, 1};
constexpr Rgba kRed{1, 0, 0, 1};
// The game's magenta, #f062d0.
constexpr Rgba kMagenta{0xf0 / 255.0f, 0x62 / 255.0f, 0xd0 / 255.0f, 1};
constexpr Rgba kBlue{0, 0, 1, 1};

struct TagCase {
  const char* name;
  const char* text;
  std::vector<TextRun> runs;
};

class ColorTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(ColorTags, SplitsIntoRuns) {
  const TagCase& c = GetParam();
  auto runs = parseColorTags(c.text, kBase);
  // Fatal on a mismatch, because the loop uses one index for both lists and would read past the
  // shorter one.
  ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text << " run " << i;
    // The tolerance absorbs float rounding but is finer than one step of an 8-bit channel (1/255
    // is about 0.0039), so a hex digit read wrongly still fails.
    EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-3) << c.text << " run " << i;
    EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-3) << c.text << " run " << i;
    EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-3) << c.text << " run " << i;
    EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-3) << c.text << " run " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColorTags,
    ::testing::Values(
        TagCase{"plain", "hello", {{"hello", kBase}}},
        TagCase{"empty", "", {}},
        TagCase{"named", "a<color=red>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
        TagCase{"name any case", "<color=Magenta>x</COLOR>", {{"x", kMagenta}}},
        TagCase{"hex6", "<color=#0000ff>x</color>", {{"x", kBlue}}},
        TagCase{"hex8", "<color=#ff000080>x</color>", {{"x", {1, 0, 0, 128.0f / 255}}}},
        TagCase{"quoted", "<color=\"red\">x</color>", {{"x", kRed}}},
        TagCase{"nested", "<color=red>a<color=blue>b</color>c</color>d",
                {{"a", kRed}, {"b", kBlue}, {"c", kRed}, {"d", kBase}}},
        TagCase{"unclosed colours to the end", "<color=red>abc", {{"abc", kRed}}},
        TagCase{"stray close is text", "a</color>b", {{"a</color>b", kBase}}},
        TagCase{"unknown name is text", "<color=blurple>x</color>", {{"<color=blurple>x</color>", kBase}}},
        TagCase{"bad hex is text", "<color=#12345g>x", {{"<color=#12345g>x", kBase}}},
        TagCase{"short hex is text", "<color=#fff>x", {{"<color=#fff>x", kBase}}},
        TagCase{"no closing bracket", "<color=red x", {{"<color=red x", kBase}}},
        TagCase{"other tags are text", "<b>x</b>", {{"<b>x</b>", kBase}}},
        TagCase{"lone angle bracket", "a < b", {{"a < b", kBase}}},
        TagCase{"tag inside broken tag", "<color=<color=red>x", {{"<color=", kBase}, {"x", kRed}}},
        TagCase{"same colour merges", "<color=red>a</color><color=#ff0000>b</color>", {{"ab", kRed}}},
        TagCase{"streak message", "<color=magenta>Hot</color>\n10 in a row",
                {{"Hot", kMagenta}, {"\n10 in a row", kBase}}}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores here, so "name any case" becomes
      // name_any_case. Case names must stay distinct after this replacement.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(ColorTagValues, NamesTheTaskNeeds) {
  for (const char* n : {"red", "green", "blue", "yellow", "cyan", "magenta", "white", "black", "grey", "gray",
                        "orange", "purple"})
    EXPECT_TRUE(parseColorValue(n).has_value()) << n;
  // Two empty results would also compare equal; the loop above is what shows that both names are
  // known.
  EXPECT_EQ(parseColorValue("grey"), parseColorValue("gray"));
  EXPECT_FALSE(parseColorValue("").has_value());
  EXPECT_FALSE(parseColorValue("#").has_value());
}

TEST(ColorTagValues, NoNameGivesPureMagenta) {
  // Full #ff00ff reads as a missing texture; no named colour of the game's
  // palette is that. (Written as hex it is still the designer's to choose.)
  const Rgba pure{1, 0, 1, 1};
  // An empty result differs from any colour, so this line alone would also pass for an unknown
  // name.
  for (const char* n : {"magenta", "fuchsia", "Magenta", "FUCHSIA"}) EXPECT_NE(parseColorValue(n), pure) << n;
  EXPECT_EQ(parseColorValue("magenta"), parseColorValue("#f062d0"));
  EXPECT_EQ(parseColorValue("#ff00ff"), pure);
}

// A named colour is opaque by itself, yet comes out at 0.5 here, so faded text fades its tagged
// parts too. The hex8 case above shows the other side: with a base alpha of 1 the tag's own
// 128/255 is kept.
TEST(ColorTagValues, TagAlphaFollowsTheBaseAlpha) {
  auto runs = parseColorTags("<color=red>x</color>y", {1, 1, 1, 0.5f});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f);
}

}  // namespace
}  // namespace kelto
