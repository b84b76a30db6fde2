// A TrueType face read with FreeType, rasterising glyphs on demand into a
// one-channel atlas that the UI pass uploads as a texture. Headless runs use
// it too, for measuring.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text_layout.h"

namespace kelto {

class Log;

struct GlyphInfo {
  float advance = 0;       // pixels
  int width = 0, height = 0;
  int bearingX = 0;        // pen to the bitmap's left edge
  int bearingY = 0;        // baseline up to the bitmap's top edge
  int atlasX = 0, atlasY = 0;
  bool inAtlas = false;    // false for empty glyphs and when the atlas was full
};

// Glyph bitmaps packed in rows (shelves); row 0 at the top.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);
  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Finds room for a w x h bitmap (with a pixel of padding); false when full.
  bool place(int w, int h, int& x, int& y);
  void write(int x, int y, int w, int h, const uint8_t* src, int pitch);
  void clear();
  // Changes whenever the pixels change, so the texture is re-uploaded only then.
  uint64_t version() const { return version_; }

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  uint64_t version_ = 1;
};

class Font {
 public:
  // Null (with an error in the log) when the file cannot be read as a font.
  static std::unique_ptr<Font> load(const std::string& file, Log& log);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  const GlyphInfo& glyph(char32_t c, int pixelSize);
  float lineHeight(int pixelSize);
  float ascent(int pixelSize);
  GlyphAtlas& atlas() { return atlas_; }
  // Empties the atlas and the glyph cache (when it filled up last frame).
  void resetAtlas();
  bool atlasFull() const { return atlasFull_; }

  // Metrics at one pixel size, for layoutText.
  class Sized : public GlyphMetrics {
   public:
    Sized(Font& f, int px) : font_(f), px_(px) {}
    float advance(char32_t c) override { return font_.glyph(c, px_).advance; }
    float lineHeight() override { return font_.lineHeight(px_); }
    float ascent() override { return font_.ascent(px_); }

   private:
    Font& font_;
    int px_;
  };

 private:
  Font() = default;
  bool setSize(int px);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string file_;
  GlyphAtlas atlas_;
  bool atlasFull_ = false;
  GlyphInfo overflow_;
  int currentSize_ = 0;
  std::map<std::pair<char32_t, int>, GlyphInfo> glyphs_;
  std::map<int, std::pair<float, float>> lineMetrics_;  // px -> (line height, ascent)
};

}  // namespace kelto
