// Places the characters of a UI text in its box: line breaks, word wrapping
// (long words break between letters) and the nine alignments. Works on any
// glyph metrics, so it is checked headless without a font file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/color_tags.h"
#include "engine/ui/ui_text.h"

namespace kelto {

class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  virtual float advance(char32_t c) = 0;  // pixels
  virtual float lineHeight() = 0;         // baseline to baseline, pixels
  virtual float ascent() = 0;             // top of the line to its baseline, pixels
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  float x = 0;         // pen position from the box's left edge
  float baseline = 0;  // from the box's top edge, downwards
  Rgba color;
  int line = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;   // spaces and line breaks are not listed
  std::vector<float> lineWidths;     // without trailing spaces
  float height = 0;                  // of all lines together
};

TextLayout layoutText(const std::vector<TextRun>& runs, GlyphMetrics& metrics, float boxWidth, float boxHeight,
                      bool wrap, TextAlign align, float lineSpacing = 1);

// UTF-8 to code points; a malformed byte becomes U+FFFD instead of stopping the text.
std::u32string decodeUtf8(std::string_view s);

}  // namespace kelto
