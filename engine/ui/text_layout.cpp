/*
 * Decodes UTF-8 runs, breaks them into lines and positions the visible characters. layoutText
 * gathers all lines before placing any, because vertical alignment needs the total height. Each
 * character carries its own colour and advance, so a word made of several runs wraps as one;
 * baselines grow downward.
 */
#include "engine/ui/text_layout.h"

#include <cmath>

namespace kelto {

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t extra = 0;
    char32_t cp = 0, least = 0;
    // The lead byte gives the number of bytes to follow, its own payload bits and the least value
    // that length may encode. C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    if ((b & 0xe0) == 0xc0) extra = 1, cp = b & 0x1f, least = 0x80;
    else if ((b & 0xf0) == 0xe0) extra = 2, cp = b & 0x0f, least = 0x800;
    else if ((b & 0xf8) == 0xf0) extra = 3, cp = b & 0x07, least = 0x10000;
    bool ok = extra > 0;
    for (size_t k = 1; ok && k <= extra; ++k) {
      if (i + k >= s.size()) { ok = false; break; }
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xc0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3f);
    }
    // A result below the least value is an overlong form. Bad input gives one U+FFFD and skips one
    // byte, so a good character right after a stray lead byte survives.
    if (!ok || cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

namespace {

struct Item {
  char32_t c;
  Rgba color;
  float advance;
};

float widthOf(const std::vector<Item>& line, bool trimTrailing) {
  size_t n = line.size();
  if (trimTrailing)
    while (n > 0 && line[n - 1].c == U' ') --n;
  float w = 0;
  for (size_t i = 0; i < n; ++i) w += line[i].advance;
  return w;
}

}  // namespace

TextLayout layoutText(const std::vector<TextRun>& runs, GlyphMetrics& m, float boxWidth, float boxHeight, bool wrap,
                      TextAlign align, float lineSpacing) {
  std::vector<std::vector<Item>> lines;
  std::vector<Item> cur;
  long lastSpace = -1;
  // Tells empty input, which gives no lines, from a lone newline, which gives two empty ones.
  bool any = false;
  // Slack for rounding, so text exactly as wide as the box stays on one line.
  const float eps = 1e-3f;
  for (const TextRun& run : runs) {
    for (char32_t c : decodeUtf8(run.text)) {
      any = true;
      if (c == U'\r') continue;
      if (c == U'\n') {
        lines.push_back(std::move(cur));
        cur.clear();
        lastSpace = -1;
        continue;
      }
      if (c == U'\t') c = U' ';
      Item it{c, run.color, m.advance(c)};
      // Spaces never cause a break; they may hang over the edge, and alignment leaves trailing
      // ones out of the width.
      if (wrap && boxWidth > 0 && c != U' ') {
        // With letters and spaces 10 wide and a box of 45, "ab cd" breaks at the d: "ab " is
        // finished and c moves down. The check repeats in case the moved part is still too wide,
        // and an empty line accepts even an oversized character.
        while (!cur.empty() && widthOf(cur, false) + it.advance > boxWidth + eps) {
          if (lastSpace >= 0) {
            // Break after the last space; the word being typed moves down.
            std::vector<Item> rest(cur.begin() + lastSpace + 1, cur.end());
            cur.resize(static_cast<size_t>(lastSpace) + 1);
            lines.push_back(std::move(cur));
            cur = std::move(rest);
            lastSpace = -1;
          } else {
            // A word wider than the box breaks between letters.
            lines.push_back(std::move(cur));
            cur.clear();
          }
        }
      }
      if (c == U' ') lastSpace = static_cast<long>(cur.size());
      cur.push_back(it);
    }
  }
  if (any) lines.push_back(std::move(cur));

  TextLayout out;
  float lh = m.lineHeight() * (lineSpacing > 0 ? lineSpacing : 1.0f);
  out.height = lh * static_cast<float>(lines.size());
  // The value is read as row * 3 + column, so 5 means right-aligned and vertically centred. Text
  // taller than the box gets a negative top unless row is 0.
  int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float top = row == 0 ? 0.0f : row == 1 ? (boxHeight - out.height) * 0.5f : boxHeight - out.height;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = widthOf(lines[li], true);
    out.lineWidths.push_back(w);
    float x = col == 0 ? 0.0f : col == 1 ? (boxWidth - w) * 0.5f : boxWidth - w;
    float baseline = top + lh * static_cast<float>(li) + m.ascent();
    for (const Item& it : lines[li]) {
      // Spaces give no glyph but still advance x.
      if (it.c != U' ') out.glyphs.push_back({it.c, x, baseline, it.color, static_cast<int>(li)});
      x += it.advance;
    }
  }
  return out;
}

}  // namespace kelto
