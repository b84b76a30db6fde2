/*
 * Turns marked-up text into coloured runs. parseColorTags scans from left to right with a stack of
 * colours whose bottom entry is the base; a recognised tag flushes the plain text before it in the
 * current colour, then pushes or pops. Tag values go through parseColorValue, which reads hex
 * digits or looks up the name table, and append joins neighbouring runs of equal colour.
 */
#include "engine/ui/color_tags.h"

#include <array>
#include <cctype>

namespace kelto {

namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

// Web colour values, so level designers can look them up anywhere, but for
// the game's own magenta: full #ff00ff glares on every screen and reads as a
// missing texture, and the streak titles are written in magenta.
constexpr uint32_t kGameMagenta = 0xf062d0;
constexpr std::array<NamedColor, 24> kNamed{{
    {"red", 0xff0000},     {"green", 0x008000},   {"blue", 0x0000ff},   {"yellow", 0xffff00},
    {"cyan", 0x00ffff},    {"magenta", kGameMagenta}, {"white", 0xffffff},  {"black", 0x000000},
    {"grey", 0x808080},    {"gray", 0x808080},    {"orange", 0xffa500}, {"purple", 0x800080},
    {"lime", 0x00ff00},    {"aqua", 0x00ffff},    {"fuchsia", kGameMagenta}, {"brown", 0xa52a2a},
    {"navy", 0x000080},    {"teal", 0x008080},    {"olive", 0x808000},  {"maroon", 0x800000},
    {"silver", 0xc0c0c0},  {"lightblue", 0xadd8e6}, {"darkblue", 0x0000a0}, {"pink", 0xffc0cb},
}};

// Gives 0 to 15 for a hex digit of either case and -1 for other characters, on which
// parseColorValue refuses the whole value.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts keep tolower defined for bytes of 0x80 and up, which a signed char would pass as
  // negative numbers.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void append(std::vector<TextRun>& runs, std::string_view s, Rgba c) {
  if (s.empty()) return;
  if (!runs.empty() && runs.back().color == c) runs.back().text.append(s);
  else runs.push_back({std::string(s), c});
}

}  // namespace

std::optional<Rgba> parseColorValue(std::string_view v) {
  // Designers sometimes quote the value as in markup.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    std::string_view hex = v.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so the six-digit form comes out opaque. Each pair fills one channel:
    // #ff8000 gives 1, 128/255 and 0.
    std::array<float, 4> ch{1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Rgba{ch[0], ch[1], ch[2], ch[3]};
  }
  for (const auto& n : kNamed)
    if (equalsNoCase(v, n.name))
      return Rgba{static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                  static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
  return std::nullopt;
}

std::vector<TextRun> parseColorTags(std::string_view text, Rgba base) {
  std::vector<TextRun> runs;
  // The base is never popped, so back() has a colour to give even after the last closing tag.
  std::vector<Rgba> stack{base};
  size_t i = 0, plainStart = 0;
  constexpr std::string_view kOpen = "<color=";
  constexpr std::string_view kClose = "</color>";
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    // Stays 0 unless a tag is accepted; a closing tag with nothing to close and a value that does
    // not parse both leave it so.
    size_t tagLen = 0;
    std::optional<Rgba> push;
    bool pop = false;
    if (rest.size() >= kClose.size() && equalsNoCase(rest.substr(0, kClose.size()), kClose)) {
      if (stack.size() > 1) {
        pop = true;
        tagLen = kClose.size();
      }
    } else if (rest.size() > kOpen.size() && equalsNoCase(rest.substr(0, kOpen.size()), kOpen)) {
      size_t end = rest.find('>');
      // A '<' before the '>' means this was never a tag (e.g. "<color=<b>").
      size_t nextOpen = rest.find('<', 1);
      if (end != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > end)) {
        if (auto c = parseColorValue(rest.substr(kOpen.size(), end - kOpen.size()))) {
          // Only the base alpha is multiplied in, not that of an enclosing tag: under a base alpha
          // of 0.5, #ff000080 gives about 0.25 at any nesting depth.
          push = Rgba{c->r, c->g, c->b, c->a * base.a};
          tagLen = end + 1;
        }
      }
    }
    // Stepping a single character lets a proper tag that begins inside a failed one still be
    // found.
    if (tagLen == 0) {
      ++i;  // not a tag we understand: it stays in the text
      continue;
    }
    // The flush has to come before the stack changes, because the pending text belongs to the
    // colour in force ahead of the tag.
    append(runs, text.substr(plainStart, i - plainStart), stack.back());
    if (pop) stack.pop_back();
    else stack.push_back(*push);
    i += tagLen;
    plainStart = i;
  }
  append(runs, text.substr(plainStart), stack.back());
  return runs;
}

}  // namespace kelto
