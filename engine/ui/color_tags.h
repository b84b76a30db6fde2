// Splits a UI text into runs of one colour each, reading <color=...> tags.
// Tags that are not understood stay in the text, so a typo shows on screen
// instead of swallowing the words after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace kelto {

struct TextRun {
  std::string text;
  Rgba color;
  bool operator==(const TextRun&) const = default;
};

// A colour by name (red, green, blue, yellow, cyan, magenta, white, black,
// grey/gray, orange, purple and a few more web names; any case) or as
// #rrggbb / #rrggbbaa. Empty for anything else. Names give the web values,
// but magenta and fuchsia, which give the game's softer magenta (#f062d0).
std::optional<Rgba> parseColorValue(std::string_view value);

// Runs in reading order; adjacent runs of the same colour are merged and
// empty runs dropped. A tag's alpha is multiplied by the base alpha, so a
// fading text fades its coloured words too. Unclosed tags colour to the end;
// a </color> without an open tag is shown as written.
std::vector<TextRun> parseColorTags(std::string_view text, Rgba base);

}  // namespace kelto
