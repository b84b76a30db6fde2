/*
 * Checks text from bytes to placed glyphs: decoding, line breaking, alignment and colour runs,
 * then the real fonts and the atlas that holds their glyphs. The layout tests use made-up metrics
 * with round numbers, so that expected positions can be worked out by hand. The font tests load
 * real files, and so compare sizes with each other instead of with exact values.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_fonts.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Every character 10 px wide, lines 20 px apart.
class FixedMetrics : public GlyphMetrics {
 public:
  float advance(char32_t) override { return 10; }
  float lineHeight() override { return 20; }
  float ascent() override { return 15; }
};

std::vector<TextRun> plain(const std::string& s) { return {{s, {1, 1, 1, 1}}}; }

// Rebuilds the lines from the placed glyphs. Sizing the list by lineWidths keeps a line without
// glyphs as an empty entry. The cast to char limits this to ASCII text.
std::vector<std::string> linesOf(const TextLayout& l) {
  std::vector<std::string> out(l.lineWidths.size());
  for (auto& g : l.glyphs) out[static_cast<size_t>(g.line)] += static_cast<char>(g.codepoint);
  return out;
}

struct WrapCase {
  const char* text;
  float width;
  bool wrap;
  std::vector<std::string> lines;  // spaces are not placed, so they do not show here
};

// Test names show the case, not its bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" in " << c.width << (c.wrap ? " wrapped" : " unwrapped");
}

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksLines) {
  FixedMetrics m;
  auto& c = GetParam();
  // The box height and the alignment have no bearing on where lines break, so they are the same
  // for each case.
  auto l = layoutText(plain(c.text), m, c.width, 100, c.wrap, TextAlign::UpperLeft);
  EXPECT_EQ(linesOf(l), c.lines) << c.text;
}

// At 10 px a character "one two" takes 70, so it fits in 75 but not in 50. "three" takes 50 and
// just fits in 50; in 40 it is split after four letters, as any word too long for a line of its
// own is. A blank line between two breaks is kept, while an empty text has no lines at all.
INSTANTIATE_TEST_SUITE_P(Table, Wrapping,
                         ::testing::Values(WrapCase{"one two three", 1000, true, {"onetwothree"}},
                                           WrapCase{"one two three", 75, true, {"onetwo", "three"}},
                                           WrapCase{"one two three", 40, true, {"one", "two", "thre", "e"}},
                                           WrapCase{"one two three", 50, true, {"one", "two", "three"}},
                                           WrapCase{"one two three", 75, false, {"onetwothree"}},
                                           WrapCase{"a\nb\n\nc", 1000, true, {"a", "b", "", "c"}},
                                           WrapCase{"abcdefgh", 30, true, {"abc", "def", "gh"}},
                                           WrapCase{"", 100, true, {}}));

// The free width is 100 - 20 = 80, so x is 0, 40 or 80. The free height is 60 - 20 = 40, so the
// line's top is at 0, 20 or 40, and the baseline lies the ascent of 15 below it: 15, 35 or 55.
TEST(TextLayout, AlignsInNineWays) {
  FixedMetrics m;
  struct Case {
    TextAlign align;
    float x, baseline;
  };
  // "ab" is 20 wide and one 20 px line, in a 100 x 60 box.
  for (Case c : {Case{TextAlign::UpperLeft, 0, 15}, Case{TextAlign::UpperCenter, 40, 15},
                 Case{TextAlign::UpperRight, 80, 15}, Case{TextAlign::MiddleLeft, 0, 35},
                 Case{TextAlign::MiddleCenter, 40, 35}, Case{TextAlign::MiddleRight, 80, 35},
                 Case{TextAlign::LowerLeft, 0, 55}, Case{TextAlign::LowerCenter, 40, 55},
                 Case{TextAlign::LowerRight, 80, 55}}) {
    auto l = layoutText(plain("ab"), m, 100, 60, true, c.align);
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(l.glyphs[0].x, c.x) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(l.glyphs[0].baseline, c.baseline) << static_cast<int>(c.align);
  }
}

// Counted with its three spaces the line would be 50 wide and start at 25; without them it is 20
// wide and starts at 40.
TEST(TextLayout, TrailingSpacesDoNotShiftCentredLines) {
  FixedMetrics m;
  auto l = layoutText(plain("ab   "), m, 100, 20, true, TextAlign::UpperCenter);
  EXPECT_FLOAT_EQ(l.lineWidths[0], 20);
  EXPECT_FLOAT_EQ(l.glyphs[0].x, 40);
}

TEST(TextLayout, KeepsTheRunColours) {
  FixedMetrics m;
  Rgba red{1, 0, 0, 1}, white{1, 1, 1, 1};
  auto l = layoutText(parseColorTags("a<color=red>b</color>", white), m, 100, 20, true, TextAlign::UpperLeft);
  // Two glyphs mean that the tags themselves are not laid out. The second glyph's x of 10 shows
  // that a new run carries on where the last one ended.
  ASSERT_EQ(l.glyphs.size(), 2u);
  EXPECT_EQ(l.glyphs[0].color, white);
  EXPECT_EQ(l.glyphs[1].color, red);
  EXPECT_FLOAT_EQ(l.glyphs[1].x, 10);
}

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
  EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe2\x82\xac"), (std::u32string{U'a', 0xe9, 0x20ac}));
  // The literal is split because a hex escape takes in every hex digit after it, and the letter a
  // is one.
  EXPECT_EQ(decodeUtf8("\xff" "a"), (std::u32string{0xfffd, U'a'}));
  // A three-byte sequence cut off after two bytes gives one replacement for each byte, not one for
  // the whole.
  EXPECT_EQ(decodeUtf8("\xe2\x82"), (std::u32string{0xfffd, 0xfffd}));
  EXPECT_EQ(decodeUtf8("\xc0\xaf"), (std::u32string{0xfffd, 0xfffd}));  // overlong '/'
}

TEST(Fonts, DejaVuIsFoundAndMeasures) {
  test::TestWorld tw;
  UIFonts& fonts = UIFonts::of(tw.world());
  Font* f = fonts.regular();
  ASSERT_NE(f, nullptr) << "DejaVuSans.ttf not found in the build's assets or the system";
  ASSERT_NE(fonts.bold(), nullptr);
  EXPECT_NE(f->file(), fonts.bold()->file());
  // Both references are held while later glyph() calls add more glyphs, and w is read again after
  // the one at size 64. The test relies on earlier entries staying where they are.
  const GlyphInfo& w = f->glyph(U'W', 32);
  const GlyphInfo& i = f->glyph(U'i', 32);
  EXPECT_GT(w.advance, i.advance);
  EXPECT_TRUE(w.inAtlas);
  EXPECT_GT(w.width, 0);
  EXPECT_GT(f->lineHeight(32), 32 * 0.9f);
  // Twice the size should give about twice the advance; 1.8 leaves room for rounding.
  EXPECT_GT(f->glyph(U'W', 64).advance, w.advance * 1.8f);
  EXPECT_FALSE(f->glyph(U' ', 32).inAtlas);  // nothing to draw, but it advances
  EXPECT_GT(f->glyph(U' ', 32).advance, 0);
}

TEST(Fonts, TheBuildCopyComesFirst) {
  test::TestWorld tw;
  std::string build = KELTO_UI_BUILD_ASSETS;
  EXPECT_EQ(UIFonts::of(tw.world()).findFont("DejaVuSans.ttf"), build + "/Fonts/DejaVuSans.ttf");
  EXPECT_EQ(UIFonts::of(tw.world()).findFont("DejaVuSans-Bold.ttf"), build + "/Fonts/DejaVuSans-Bold.ttf");
  EXPECT_EQ(UIFonts::of(tw.world()).findFont("NoSuchFont.ttf"), "");
}

TEST(Fonts, ABrokenFontFileIsLoggedNotFatal) {
  test::TestWorld tw;
  std::string path = ::testing::TempDir() + "/broken.ttf";
  FILE* fp = std::fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  std::fputs("not a font", fp);
  // Closed before the load, so that the buffered text is really in the file.
  std::fclose(fp);
  EXPECT_EQ(Font::load(path, tw->log()), nullptr);
  EXPECT_TRUE(tw.log().containsText("cannot read"));
  // Exactly one error: the failure is reported once, and load() answers with null.
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u);
}

TEST(GlyphAtlas, RefusesWhenFullAndStartsAgainWhenCleared) {
  GlyphAtlas a(32);
  int x = 0, y = 0, placed = 0;
  while (a.place(9, 9, x, y)) ++placed;
  // Each 9 px glyph takes 10 px with its padding, and 32 / 10 leaves room for three each way. The
  // tenth call returns false and ends the loop.
  EXPECT_EQ(placed, 9);  // 3 x 3 cells of 10 px with padding
  a.clear();
  EXPECT_TRUE(a.place(9, 9, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // 40 is wider than the whole atlas, so it is refused even though almost all of the space is
  // free.
  EXPECT_FALSE(a.place(40, 1, x, y));
}

}  // namespace
}  // namespace kelto
