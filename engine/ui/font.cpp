/*
 * Rasterises glyphs through FreeType and packs them into a square atlas. Font::glyph tries its
 * cache, then sets the face's size, renders, places the bitmap and stores the result. When there
 * is no room it raises atlasFull_, and new glyphs that need a place may come back with metrics
 * only until resetAtlas empties atlas and cache together. The face has one current size, shared by
 * glyph and line measurements, so both set it before reading.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace kelto {

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size), 0) {}

// Fills a shelf from left to right and starts the next below its tallest bitmap. A 30 x 40 bitmap
// takes 31 x 41, so its neighbour starts 31 pixels on. x and y are set only on success.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  int pw = w + 1, ph = h + 1;
  if (pw > size_ || ph > size_) return false;
  if (shelfX_ + pw > size_) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + ph > size_) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += pw;
  shelfH_ = std::max(shelfH_, ph);
  return true;
}

// Copies row by row because the source pitch can differ from the width. The position must come
// from place, which ensures that the rows fit.
void GlyphAtlas::write(int x, int y, int w, int h, const uint8_t* src, int pitch) {
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * static_cast<size_t>(size_) + static_cast<size_t>(x)],
                src + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(w));
  ++version_;
}

void GlyphAtlas::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++version_;
}

struct Font::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // The face belongs to the library, so it goes first.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

std::unique_ptr<Font> Font::load(const std::string& file, Log& log) {
  // Each early return drops f, and Impl's destructor then frees whatever was already opened.
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  f->file_ = file;
  if (FT_Init_FreeType(&f->impl_->lib) != 0) {
    log.errorf("UI font: FreeType could not start");
    return nullptr;
  }
  if (FT_New_Face(f->impl_->lib, file.c_str(), 0, &f->impl_->face) != 0) {
    log.errorf("UI font: cannot read '{}' as a font", file);
    return nullptr;
  }
  return f;
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
Font::~Font() = default;

bool Font::setSize(int px) {
  if (px == currentSize_) return true;
  if (FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(px)) != 0) return false;
  currentSize_ = px;
  return true;
}

// References that glyph returned from its cache are invalid after this and must be fetched again.
void Font::resetAtlas() {
  atlas_.clear();
  atlasFull_ = false;
  for (auto& [key, g] : glyphs_) g.inAtlas = false;
  // Bitmaps are rasterised again on next use.
  glyphs_.clear();
}

const GlyphInfo& Font::glyph(char32_t c, int px) {
  px = std::clamp(px, 1, 512);
  auto key = std::make_pair(c, px);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphInfo g;
  FT_Face face = impl_->face;
  if (setSize(px)) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    // A character the face lacks is drawn as U+FFFD, or as glyph 0 if that is lacking too.
    if (index == 0 && c != U' ') index = FT_Get_Char_Index(face, 0xfffd);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
      FT_GlyphSlot slot = face->glyph;
      // FreeType gives advances in 64ths of a pixel: 608 becomes 9.5.
      g.advance = static_cast<float>(slot->advance.x) / 64.0f;
      g.width = static_cast<int>(slot->bitmap.width);
      g.height = static_cast<int>(slot->bitmap.rows);
      g.bearingX = slot->bitmap_left;
      g.bearingY = slot->bitmap_top;
      if (g.width > 0 && g.height > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        if (atlas_.place(g.width, g.height, g.atlasX, g.atlasY)) {
          atlas_.write(g.atlasX, g.atlasY, g.width, g.height, slot->bitmap.buffer, slot->bitmap.pitch);
          g.inAtlas = true;
        } else {
          atlasFull_ = true;
          // Not cached, so the glyph gets its bitmap once the atlas has been emptied.
          overflow_ = g;
          // The next overflow overwrites this entry, so read the result before asking for another
          // glyph.
          return overflow_;
        }
      }
    }
  }
  // Failed loads are cached too, with zero advance. Adding to a map leaves earlier references
  // valid.
  return glyphs_.emplace(key, g).first->second;
}

float Font::lineHeight(int px) {
  px = std::clamp(px, 1, 512);
  if (auto it = lineMetrics_.find(px); it != lineMetrics_.end()) return it->second.first;
  if (!setSize(px)) return static_cast<float>(px);
  FT_Size_Metrics& m = impl_->face->size->metrics;
  auto v = std::make_pair(static_cast<float>(m.height) / 64.0f, static_cast<float>(m.ascender) / 64.0f);
  lineMetrics_[px] = v;
  return v.first;
}

float Font::ascent(int px) {
  // Called to fill lineMetrics_. If the size cannot be set nothing is stored, and the pixel size
  // stands in.
  lineHeight(px);
  auto it = lineMetrics_.find(std::clamp(px, 1, 512));
  return it != lineMetrics_.end() ? it->second.second : static_cast<float>(px);
}

}  // namespace kelto
