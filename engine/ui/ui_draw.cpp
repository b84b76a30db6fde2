/*
 * Turns the enabled images and texts of every canvas into coloured, textured triangles and draws
 * them in one pass. For each object the group alpha and screen rectangle are worked out, then
 * vertices are appended to a shared list that is cut into batches whenever the shader mode or
 * texture changes. Nothing is drawn while collecting: end() uploads changed glyph atlases and all
 * vertices, then issues the batches in the order they were added, which is what puts later objects
 * on top. The GL objects live in a world service that is built on first use, and each frame has to
 * run ready(), begin(), the collecting and end() in that order.
 */
#include "engine/ui/ui_draw.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/color_tags.h"
#include "engine/ui/fill_geometry.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_walk.h"

namespace kelto {

namespace {

// Positions arrive in pixels with the origin at the bottom left and are mapped to clip space: with
// a width of 1280, x 0 becomes -1, 640 becomes 0 and 1280 becomes 1.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per mode, so no fragment pays for a branch or a texture read
// it does not use. 0: plain colour, 1: RGBA texture, 2: glyph coverage in the
// red channel.
constexpr int kModes = 3;
// What every mode's fragment shader starts with; the plain colour one leaves
// the texture unused.
constexpr const char* kFragmentHead = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
)";
// The index is the mode given to use(). The text shader takes its colour from the vertex alone and
// uses the texture only to scale the alpha.
constexpr const char* kFragmentMains[kModes] = {
    "void main() { fragColor = vColor; }\n",
    "void main() { fragColor = texture(uTex, vUv) * vColor; }\n",
    "void main() { fragColor = vec4(1.0, 1.0, 1.0, texture(uTex, vUv).r) * vColor; }\n"};
constexpr const char* kProgramNames[kModes] = {"UI pass (colour)", "UI pass (image)", "UI pass (text)"};

// Uploaded as raw memory, so the order and the float type must match the attribute offsets set in
// ready(): position at float 0, texture coordinates at 2, colour at 4.
struct Vertex {
  float x, y, u, v, r, g, b, a;
};

// GL objects of the pass; lives as a World service so it goes before the
// window's context does.
class UIGpu : public Service {
 public:
  explicit UIGpu(World& world) : world_(world) {}
  ~UIGpu() override {
    for (auto& [weak, id] : spriteTextures_) {
      glDeleteTextures(1, &id);
      // A sprite can outlive this service. Its textureId is cleared so it does not keep the name
      // of a deleted texture, but only if it still holds the one made here.
      if (auto s = weak.lock(); s && s->textureId == id) s->textureId = 0;
    }
    for (auto& a : atlases_) glDeleteTextures(1, &a.texture);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
  }

  static UIGpu& of(World& world) {
    if (auto* g = world.service<UIGpu>()) return *g;
    return world.setService(std::make_unique<UIGpu>(world));
  }

  // Builds the programs and buffers on the first call and returns early afterwards. Checking the
  // first program is enough for success, because a failure in a later one sets failed_, which is
  // tested before it. A failed build is not tried again, so the errors are not repeated every
  // frame.
  bool ready() {
    // The programs are built together: a failure in any one leaves the pass off.
    if (failed_) return false;
    if (programs_[0].ok()) return true;
    for (int m = 0; m < kModes; ++m)
      if (!programs_[m].build(kProgramNames[m], kVertexShader, (std::string(kFragmentHead) + kFragmentMains[m]).c_str(),
                              world_.log())) {
        failed_ = true;
        return false;
      }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute setup together with the buffer bound at that moment,
    // so both must be bound before the pointers are set.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    return true;
  }

  void begin(int w, int h) {
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so coverage adds up properly in the framebuffer: a
    // 0.5 alpha over an empty pixel stores 0.5, where GL_SRC_ALPHA would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniform values belong to a program, so each one needs the screen size set, not just the one
    // in use.
    for (GlProgram& p : programs_) {
      p.use();
      glUniform2f(p.uniform("uScreen"), static_cast<float>(w), static_cast<float>(h));
      if (GLint tex = p.uniform("uTex"); tex >= 0) glUniform1i(tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }

  // Sends the frame's UI: every batch's vertices in one upload, then one
  // draw per batch in the order they came (the buffer is filled once a frame,
  // not once a batch).
  void end() {
    flush();
    if (!draws_.empty()) {
      // Uploading waits until all texts are collected, so glyphs added to the atlas late in the
      // frame are there before the first draw. Several batches may name the same font; the version
      // check makes the repeats cheap.
      for (const Draw& d : draws_)
        if (d.atlasOf) uploadAtlas(*d.atlasOf);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
      // Matches no mode, so the first batch always selects its program.
      int inUse = -1;
      for (const Draw& d : draws_) {
        if (d.mode != inUse) {
          programs_[d.mode].use();
          inUse = d.mode;
        }
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glDrawArrays(GL_TRIANGLES, d.first, d.count);
      }
      if (auto* r = world_.service<Renderer>()) r->countDrawCalls(static_cast<int>(draws_.size()));
    }
    // The offsets in draws_ and batchStart_ refer to vertices_, so all three are reset together.
    // Clearing a vector keeps its capacity for the next frame.
    draws_.clear();
    vertices_.clear();
    batchStart_ = 0;
    glBindVertexArray(0);
    glUseProgram(0);
  }

  // Starts (or continues) a batch of one mode and texture.
  void use(int mode, GLuint texture, Font* atlasOf = nullptr) {
    // The font is not compared, since each atlas texture belongs to a single font.
    if (mode != mode_ || texture != texture_) {
      flush();
      mode_ = mode;
      texture_ = texture;
      atlasOf_ = atlasOf;
    }
  }

  void add(const UIVertex& p, Rgba c) { vertices_.push_back({p.pos.x, p.pos.y, p.uv.x, p.uv.y, c.r, c.g, c.b, c.a}); }

  // Closes the batch under way; end() draws it.
  void flush() {
    // Nothing was added since the last cut, so no empty draw is recorded. Otherwise the batch
    // covers the new vertices only: 6 for an image and then 12 for a text give the ranges (0, 6)
    // and (6, 12).
    if (vertices_.size() == batchStart_) return;
    draws_.push_back({mode_, texture_, atlasOf_, static_cast<GLint>(batchStart_),
                      static_cast<GLsizei>(vertices_.size() - batchStart_)});
    batchStart_ = vertices_.size();
  }

  GLuint spriteTexture(const std::shared_ptr<Sprite>& s) {
    // The world's renderer owns sprite textures when there is one.
    if (auto* r = world_.service<Renderer>()) return r->textureFor(s);
    if (s->textureId) return s->textureId;
    // A size or pixel buffer that does not cover width x height RGBA texels gives 0, which
    // drawImage() takes as no texture. The check also keeps the row copies below inside the
    // buffer.
    if (s->width <= 0 || s->height <= 0 ||
        s->pixels.size() < static_cast<size_t>(s->width) * static_cast<size_t>(s->height) * 4)
      return 0;
    // Bottom row first, as the renderer uploads them: the two share textureId.
    size_t row = static_cast<size_t>(s->width) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(s->height));
    // In a sprite 4 rows high, row 0 of the copy comes from source row 3.
    for (int y = 0; y < s->height; ++y)
      std::copy_n(s->pixels.data() + static_cast<size_t>(s->height - 1 - y) * row, row,
                  flipped.data() + static_cast<size_t>(y) * row);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->width, s->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    s->textureId = id;
    spriteTextures_.emplace_back(s, id);
    return id;
  }

  // Finds the font's texture or reserves an empty one of the atlas's size. The pixels come later
  // from uploadAtlas(), once the atlas version differs from the stored one, so the texture name
  // can go into a batch before its content is ready.
  GLuint atlasTexture(Font& f) {
    for (auto& a : atlases_)
      if (a.font == &f) return a.texture;
    Atlas a;
    a.font = &f;
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f.atlas().size(), f.atlas().size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_.push_back(a);
    return a.texture;
  }

 private:
  struct Atlas {
    Font* font = nullptr;
    GLuint texture = 0;
    uint64_t version = 0;
  };

  void uploadAtlas(Font& f) {
    for (auto& a : atlases_) {
      if (a.font != &f || a.version == f.atlas().version()) continue;
      glBindTexture(GL_TEXTURE_2D, a.texture);
      // Rows of one-byte texels are packed without padding; the default alignment of 4 would skew
      // an atlas whose size is not a multiple of 4.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, f.atlas().size(), f.atlas().size(), GL_RED, GL_UNSIGNED_BYTE,
                      f.atlas().pixels().data());
      a.version = f.atlas().version();
    }
  }

  World& world_;
  GlProgram programs_[kModes];
  GLuint vao_ = 0, vbo_ = 0;
  bool failed_ = false;
  int mode_ = -1;
  GLuint texture_ = 0;
  Font* atlasOf_ = nullptr;
  struct Draw {
    int mode;
    GLuint texture;
    Font* atlasOf;
    GLint first;
    GLsizei count;
  };
  std::vector<Vertex> vertices_;  // the frame's, batch after batch
  size_t batchStart_ = 0;         // where the batch under way starts
  std::vector<Draw> draws_;
  // Weak, so this list does not keep sprites alive.
  std::vector<std::pair<std::weak_ptr<Sprite>, GLuint>> spriteTextures_;
  std::vector<Atlas> atlases_;
};

Rgba mul(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Returns the largest centred rectangle of that width to height ratio inside r. With aspect 1, a
// 200x100 box becomes 100x100 moved 50 to the right, and a 100x200 box becomes 100x100 moved 50
// up. Without a usable ratio or area the box is returned as it is.
UIRectF fitAspect(UIRectF r, float aspect) {
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void drawImage(UIGpu& gpu, const UIImage& img, UIRectF rect, float alpha) {
  Rgba c = mul(img.color, img.tint);
  c.a *= alpha;
  if (c.a <= 0) return;
  GLuint tex = img.sprite ? gpu.spriteTexture(img.sprite) : 0;
  if (tex && img.preserveAspect && img.sprite->height > 0)
    rect = fitAspect(rect, static_cast<float>(img.sprite->width) / static_cast<float>(img.sprite->height));
  // Texture 0, from a missing sprite or one without usable pixels, falls back to a rectangle in
  // the plain colour.
  gpu.use(tex ? 1 : 0, tex);
  for (const UIVertex& v : fillGeometry(rect, {0, 0, 1, 1}, img.fillMethod, img.fillAmount())) gpu.add(v, c);
}

void drawText(UIGpu& gpu, UIFonts& fonts, const UIText& txt, UIRectF rect, float scale, float alpha) {
  if (txt.text.empty()) return;
  Font* font = fonts.font(txt.bold);
  if (!font) return;
  // Rounding an infinite or NaN size to an integer has no defined result.
  if (!std::isfinite(txt.fontSize * scale)) return;
  // Rounded before the layout, so lines are measured at the same pixel size the glyphs are looked
  // up with: size 15 at scale 1.5 is 22.5 and becomes 23.
  int px = std::max(1, static_cast<int>(std::lround(txt.fontSize * scale)));
  std::vector<TextRun> runs = txt.richText ? parseColorTags(txt.text, txt.color) : std::vector<TextRun>{{txt.text, txt.color}};
  for (TextRun& r : runs) r.color.a *= alpha;
  Font::Sized metrics(*font, px);
  TextLayout lay = layoutText(runs, metrics, rect.width, rect.height, txt.wrap, txt.alignment, txt.lineSpacing);
  GLuint tex = gpu.atlasTexture(*font);
  gpu.use(2, tex, font);
  auto size = static_cast<float>(font->atlas().size());
  // Baselines count downwards from the top of the box while screen y points up, so they are
  // subtracted from this edge.
  float top = rect.y + rect.height;
  for (const PlacedGlyph& g : lay.glyphs) {
    const GlyphInfo& gi = font->glyph(g.codepoint, px);
    if (!gi.inAtlas || g.color.a <= 0) continue;
    // Whole pixels keep small text sharp.
    float x0 = std::round(rect.x + g.x) + static_cast<float>(gi.bearingX);
    // With top 700, baseline 20.4 and bearingY 15, the baseline rounds to 680 and the glyph's top
    // edge is 695; a height of 18 puts its bottom at 677, 3 pixels below the baseline.
    float y1 = std::round(top - g.baseline) + static_cast<float>(gi.bearingY);
    float x1 = x0 + static_cast<float>(gi.width), y0 = y1 - static_cast<float>(gi.height);
    float u0 = static_cast<float>(gi.atlasX) / size, u1 = static_cast<float>(gi.atlasX + gi.width) / size;
    // The atlas is uploaded without flipping, so its smaller v is the glyph's top and is paired
    // with y1 below.
    float vt = static_cast<float>(gi.atlasY) / size, vb = static_cast<float>(gi.atlasY + gi.height) / size;
    UIVertex a{{x0, y0}, {u0, vb}}, b{{x1, y0}, {u1, vb}}, c{{x1, y1}, {u1, vt}}, d{{x0, y1}, {u0, vt}};
    // Two triangles that share the diagonal from a to c, six vertices per glyph.
    for (const UIVertex& v : {a, b, c, a, c, d}) gpu.add(v, g.color);
  }
}

}  // namespace

void drawCanvases(World& world, int width, int height) {
  if (width <= 0 || height <= 0) return;
  Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  // Set before the early returns, so the UI knows the window size even when there is no canvas to
  // draw or the programs failed.
  UIScreen::of(world).size = screen;
  auto canvases = canvasesInDrawOrder(world);
  if (canvases.empty()) return;
  UIGpu& gpu = UIGpu::of(world);
  if (!gpu.ready()) return;
  UIFonts& fonts = UIFonts::of(world);
  // An atlas that ran out of room last frame starts again from empty.
  for (bool bold : {false, true})
    if (Font* f = fonts.font(bold); f && f->atlasFull()) f->resetAtlas();
  // The atlas resets above must come before any text is collected: emptying an atlas later could
  // leave texture coordinates already in the vertex list pointing at other glyphs.
  gpu.begin(width, height);
  for (auto& cc : canvases)
    for (SceneObject* o : cc.objects) {
      float alpha = groupStateOf(*o).alpha;
      if (alpha <= 0) continue;
      auto* img = o->get<UIImage>();
      auto* txt = o->get<UIText>();
      if (!(img && img->enabled()) && !(txt && txt->enabled())) continue;
      UIRectF rect = screenRectOf(*o, screen);
      // The image goes first, so an object with both shows its text over its own image.
      if (img && img->enabled()) drawImage(gpu, *img, rect, alpha);
      if (txt && txt->enabled()) drawText(gpu, fonts, *txt, rect, canvasScaleOf(*o, screen), alpha);
    }
  gpu.end();
}

}  // namespace kelto
