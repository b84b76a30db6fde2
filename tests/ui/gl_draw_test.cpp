// Draws canvases into an offscreen framebuffer of a real GL 3.3 context and
// reads the pixels back. Needs a display (Xvfb in CI); skips without one.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pass.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_text.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Shared by the window, the framebuffer and the pixel lookup, which must agree on the row length.
constexpr int kW = 160, kH = 80;

class GlDraw : public ::testing::Test {
 protected:
  // Each skip returns at once and the test body does not run, but TearDown still does, with
  // whatever had been made by then.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("ui test", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
    // A framebuffer object has storage of its own, so what is drawn can be read back although the
    // window is hidden. It stays bound after SetUp, and draw() relies on that.
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    world_ = std::make_unique<test::TestWorld>();
    canvas_ = &(*world_)->createObject("Canvas");
    auto* c = canvas_->add<UICanvas>();
    // Keeps one canvas unit at one pixel, so the tests can compare element sizes with pixel
    // counts.
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
  }

  void TearDown() override {
    world_.reset();  // its GL objects go while the context is current
    // Deleted in reverse order of creation: GL names need the context, and the context needs its
    // window. The checks cover a SetUp that stopped early.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Adds a canvas child placed in pixels from the bottom left corner. With both anchors and the
  // pivot at zero, the position is that of the element's own corner and sizeDelta is its whole
  // size: {40, 0} with {40, 80} covers columns 40 to 79 and rows 0 to 79. Later calls draw over
  // earlier ones.
  SceneObject& element(Vec2 bottomLeft, Vec2 size) {
    SceneObject& o = (*world_)->createObject("E", &canvas_->node());
    auto* r = o.add<UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->anchoredPosition = bottomLeft;
    r->sizeDelta = size;
    return o;
  }

  // Pixels with row 0 at the bottom.
  std::vector<uint8_t> draw() {
    // Clears to black, so a channel near 0 means that nothing was drawn there.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawCanvases(world_->world(), kW, kH);
    std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
    // Rows come tightly packed: 160 pixels of 4 bytes make 640, a multiple of GL's default row
    // alignment of 4.
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
  // Points into the given buffer, so it is valid only while that buffer lives unchanged. Pixel
  // (20, 20) starts at byte (20 * 160 + 20) * 4 = 12880.
  static const uint8_t* at(const std::vector<uint8_t>& px, int x, int y) {
    return &px[static_cast<size_t>((y * kW + x) * 4)];
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint fbo_ = 0, color_ = 0;
  std::unique_ptr<test::TestWorld> world_;
  SceneObject* canvas_ = nullptr;
};

TEST_F(GlDraw, ARedImageAndAText) {
  element({0, 0}, {40, 40}).add<UIImage>()->color = {1, 0, 0, 1};
  auto* text = element({80, 0}, {80, 80}).add<UIText>();
  text->text = "<color=#00ff00>WW</color>";
  text->fontSize = 40;
  text->alignment = TextAlign::MiddleCenter;
  auto px = draw();
  const uint8_t* inside = at(px, 20, 20);
  EXPECT_GT(inside[0], 250);
  EXPECT_LT(inside[1], 5);
  EXPECT_LT(inside[2], 5);
  // Above and to the right of the image, and left of the text's box, which starts at column 80.
  const uint8_t* outside = at(px, 60, 60);
  EXPECT_LT(outside[0], 5);
  // Soft glyph edges on black only darken the green, so a pixel with clear red in it cannot come
  // from the tag's colour.
  int green = 0, red = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 80; x < kW; ++x) {
      const uint8_t* p = at(px, x, y);
      if (p[1] > 200 && p[0] < 50) ++green;
      if (p[0] > 50) ++red;
    }
  EXPECT_GT(green, 100) << "the text's glyphs are drawn in the tag's colour";
  EXPECT_EQ(red, 0);
  // The size handed to the draw call has become the world's screen size.
  EXPECT_EQ(UIScreen::sizeOf(world_->world()), (Vec2{kW, kH}));
}

TEST_F(GlDraw, KindsKeepTheirOrderAndEachFrameDrawsOnlyItself) {
  // Plain colour, text, then plain colour again: a red square, white text
  // over it, and a blue square over the text's right half. A green square
  // stands apart, and is switched off for the second frame.
  element({0, 0}, {80, 80}).add<UIImage>()->color = {1, 0, 0, 1};
  // Centred over columns 0 to 79, so the text reaches into both halves: the left one stays visible
  // and the right one goes under the blue square.
  auto* text = element({0, 0}, {80, 80}).add<UIText>();
  text->text = "WW";
  text->color = {1, 1, 1, 1};
  text->fontSize = 60;
  text->alignment = TextAlign::MiddleCenter;
  element({40, 0}, {40, 80}).add<UIImage>()->color = {0, 0, 1, 1};
  SceneObject& apart = element({100, 0}, {40, 40});
  apart.add<UIImage>()->color = {0, 1, 0, 1};
  // Counts matching pixels over the full height in columns x0 up to, but not including, x1.
  auto count = [&](const std::vector<uint8_t>& px, int x0, int x1, auto&& pred) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = x0; x < x1; ++x) n += pred(at(px, x, y)) ? 1 : 0;
    return n;
  };
  auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  auto red = [](const uint8_t* p) { return p[0] > 250 && p[1] < 5 && p[2] < 5; };
  auto blue = [](const uint8_t* p) { return p[2] > 250 && p[0] < 5 && p[1] < 5; };
  auto green = [](const uint8_t* p) { return p[1] > 250 && p[0] < 5 && p[2] < 5; };
  auto px = draw();
  EXPECT_GT(count(px, 0, 40, white), 50) << "the text is over the red square";
  EXPECT_GT(count(px, 0, 40, red), 50);
  // An exact count: a single glyph pixel showing through would make it less than 3200.
  EXPECT_EQ(count(px, 40, 80, blue), 40 * kH) << "the blue square is over the text";
  EXPECT_EQ(count(px, 100, 140, green), 40 * 40);

  apart.setActive(false);
  // The framebuffer is cleared again by draw(), so green could return only through geometry kept
  // from the first frame.
  px = draw();
  EXPECT_EQ(count(px, 100, 140, green), 0) << "nothing of the last frame is drawn again";
  EXPECT_EQ(count(px, 40, 80, blue), 40 * kH);
}

TEST_F(GlDraw, AHalfFilledImageAndAFadedOne) {
  auto* bar = element({0, 0}, {100, 20}).add<UIImage>();
  bar->color = {0, 0, 1, 1};
  bar->fillMethod = FillMethod::Horizontal;
  bar->setFillAmount(0.5f);
  auto* faded = element({0, 40}, {20, 20}).add<UIImage>();
  faded->color = {1, 1, 1, 0};
  auto px = draw();
  // Half of 100 columns ends at 50, so column 25 is filled and column 75 is still background.
  EXPECT_GT(at(px, 25, 10)[2], 250);
  EXPECT_LT(at(px, 75, 10)[2], 5);
  // Inside the faded image. White at alpha 0 must leave the black alone; without blending this
  // would read 255.
  EXPECT_LT(at(px, 10, 50)[0], 5);
}

TEST_F(GlDraw, SpritesKeepTheirTopRowAtTheTop) {
  // Held here as well as by the image, so its texture id can still be read once the world is gone.
  auto s = std::make_shared<Sprite>();
  s->width = s->height = 2;
  // Row 0 (the top) red, row 1 blue.
  s->pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  auto* img = element({0, 0}, {40, 40}).add<UIImage>();
  img->sprite = s;
  auto px = draw();
  // Each texel is stretched to 20 rows. Rows 35 and 5 lie beyond the texel centres at 30 and 10,
  // so smooth filtering could not mix the two colours there.
  EXPECT_GT(at(px, 20, 35)[0], 250);
  EXPECT_LT(at(px, 20, 35)[2], 5);
  EXPECT_GT(at(px, 20, 5)[2], 250);
  EXPECT_LT(at(px, 20, 5)[0], 5);
  EXPECT_NE(s->textureId, 0u);
  // Done here, while the context still exists, and not left to TearDown, whose own reset then
  // finds nothing to do.
  world_.reset();
  EXPECT_EQ(s->textureId, 0u) << "the pass's texture is released with the world";
}

TEST_F(GlDraw, TheRenderersOverlayDrawsTheCanvases) {
  // Unbinds the fixture's framebuffer, as here the renderer chooses its own target instead of
  // draw() being used.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_Window* win = window_;
  Renderer* renderer = Renderer::create(world_->world(), std::make_unique<FunctionSurface>(
                                                             [] { return Vec2i{kW, kH}; },
                                                             [win] { SDL_GL_SwapWindow(win); }));
  ASSERT_NE(renderer, nullptr);
  (*world_)->createObject("Camera").add<Camera>()->clearColor = {0, 0, 0, 1};
  element({0, 0}, {40, 40}).add<UIImage>()->color = {1, 0, 0, 1};
  world_->step(2);  // the canvas came before the renderer: the pass joins in the first frame
  EXPECT_TRUE(world_->world().service<UIPass>() && world_->world().service<UIPass>()->installed());
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->readPixels(rgba, w, h));
  // The lookup below multiplies by this width, so a wrong one would point at other pixels.
  ASSERT_EQ(w, kW);
  // Top row first: the image sits in the bottom-left corner.
  auto pixel = [&](int x, int yFromBottom) { return &rgba[static_cast<size_t>(((h - 1 - yFromBottom) * w + x) * 4)]; };
  // Row 20 from the bottom is row 80 - 1 - 20 = 59 in this buffer.
  EXPECT_GT(pixel(20, 20)[0], 250);
  EXPECT_LT(pixel(60, 60)[0], 5);
}

}  // namespace
}  // namespace kelto
