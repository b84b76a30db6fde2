// Renders tiny scenes through the real GL back end into a 64x64 window and
// checks colours at chosen places. Needs a display (CI runs it under
// xvfb-run with Mesa's software rasteriser); skipped without one.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <tuple>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/core/scene_object.h"
#include "engine/overlay/dev_overlay.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/fan_renderer.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

constexpr int kSize = 64;

struct Pixel {
  int r, g, b;
};

class GlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("kelto render test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SDL_Window* win = window;
    renderer = Renderer::create(tw.world(), std::make_unique<FunctionSurface>(
                                                [win] {
                                                  Vec2i s;
                                                  SDL_GL_GetDrawableSize(win, &s.x, &s.y);
                                                  return s;
                                                },
                                                [win] { SDL_GL_SwapWindow(win); }));
    ASSERT_NE(renderer, nullptr);

    SceneObject& camObj = tw->createObject("camera");
    camObj.node().setPosition({0, 0, -10});
    camera = camObj.add<Camera>();
    camera->clearColor = {0, 0, 0, 1};
    // Flat, full-strength light so colours come out exactly as given.
    SceneObject& lightObj = tw->createObject("light");
    auto* light = lightObj.add<DirectionalLight>();
    light->intensity = 0;
    light->ambient = {1, 1, 1, 1};
  }

  void TearDown() override {
    tw.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  std::shared_ptr<Sprite> solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int px = 4, float ppu = 4) {
    auto s = std::make_shared<Sprite>();
    s->width = s->height = px;
    s->pixelsPerUnit = ppu;
    for (int i = 0; i < px * px; ++i) s->pixels.insert(s->pixels.end(), {r, g, b, a});
    return s;
  }

  SpriteRenderer& sprite(Vec3 at, std::shared_ptr<Sprite> s, int order = 0) {
    SceneObject& o = tw->createObject("sprite");
    o.node().setPosition(at);
    auto* r = o.add<SpriteRenderer>();
    r->sprite = std::move(s);
    r->sortingOrder = order;
    return *r;
  }

  BoxRenderer& box(Vec3 at, Vec3 size, Rgba color) {
    SceneObject& o = tw->createObject("box");
    o.node().setPosition(at);
    auto* b = o.add<BoxRenderer>();
    b->size = size;
    b->color = color;
    return *b;
  }

  // The pixel (top-left origin) where a world point lands.
  std::pair<int, int> pixelOf(Vec3 p) const {
    Vec3 ndc = (camera->projectionMatrix(1) * camera->viewMatrix()).transformPoint(p);
    return {static_cast<int>(std::floor((ndc.x * 0.5f + 0.5f) * kSize)),
            static_cast<int>(std::floor((0.5f - ndc.y * 0.5f) * kSize))};
  }

  Pixel at(Vec3 p) {
    auto [x, y] = pixelOf(p);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->readPixels(rgba, w, h));
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  static void expectColor(Pixel p, Pixel want, const char* what, int tolerance = 3) {
    EXPECT_NEAR(p.r, want.r, tolerance) << what;
    EXPECT_NEAR(p.g, want.g, tolerance) << what;
    EXPECT_NEAR(p.b, want.b, tolerance) << what;
  }

  struct WorldHolder {
    std::unique_ptr<test::TestWorld> w = std::make_unique<test::TestWorld>();
    World* operator->() { return &w->world(); }
    World& world() { return w->world(); }
    void step() { w->step(); }
    void reset() { w.reset(); }
  } tw;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
};

TEST_F(GlRender, BoxColourWhereItStandsClearColourElsewhere) {
  camera->clearColor = {0, 0, 1, 1};
  box({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  tw.step();
  expectColor(at({0, 0, -1}), {255, 0, 0}, "box centre");
  expectColor(at({0.8f, -0.8f, -1}), {255, 0, 0}, "near the box corner");
  expectColor(at({3, 3, 0}), {0, 0, 255}, "clear colour");
}

TEST_F(GlRender, LightShadesFacesDifferently) {
  // A light from the camera's side: the face toward it is brighter than the top.
  SceneObject& lightObj = tw->createObject("sun");
  lightObj.node().setLocalEulerAngles({0, 0, 0});  // shining along +z, onto the front faces
  auto* strong = lightObj.add<DirectionalLight>();
  tw->findActiveObject("light")->setActive(false);
  strong->intensity = 1;
  strong->color = {0.6f, 0.6f, 0.6f, 1};
  strong->ambient = {0.2f, 0.2f, 0.2f, 1};
  camera->node().setPosition({0, 5, -10});
  camera->node().setLocalEulerAngles({25, 0, 0});
  box({0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
  tw.step();
  Pixel front = at({0, -0.5f, -1});
  Pixel top = at({0, 1, 0.3f});
  EXPECT_NEAR(front.r, 204, 4);  // (0.2 + 0.6) * 255
  EXPECT_NEAR(top.r, 51, 4);     // ambient only
}

TEST_F(GlRender, MirroredBoxesShowTheirNearSide) {
  // Lit from the camera's side, the near face is bright and the far one dark:
  // a mirrored box must still show its near face, not its inside.
  SceneObject& lightObj = tw->createObject("sun");
  lightObj.node().setLocalEulerAngles({0, 0, 0});
  auto* strong = lightObj.add<DirectionalLight>();
  tw->findActiveObject("light")->setActive(false);
  strong->intensity = 1;
  strong->color = {0.6f, 0.6f, 0.6f, 1};
  strong->ambient = {0.2f, 0.2f, 0.2f, 1};
  camera->node().setPosition({0, 5, -10});
  camera->node().setLocalEulerAngles({25, 0, 0});
  for (Vec3 s : {Vec3{1, 1, 1}, Vec3{-1, 1, 1}, Vec3{1, 1, -1}, Vec3{-1, -1, 1}, Vec3{-1, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << "scale " << s.x << " " << s.y << " " << s.z);
    BoxRenderer& b = box({0, 0, 0}, {2, 2, 2}, {1, 1, 1, 1});
    b.node().setLocalScale(s);
    tw.step();
    EXPECT_NEAR(at({0, -0.5f, -1}).r, 204, 4) << "the near face, lit";
    EXPECT_NEAR(at({0, 1, 0.3f}).r, 51, 4) << "the top, ambient only";
    b.object().destroy();
    tw.step();
  }
}

TEST_F(GlRender, PlanesShowFromEitherSide) {
  // Planes are one-sided shapes but are seen from above and below alike.
  for (float pitch : {-90.f, 90.f}) {
    SCOPED_TRACE(pitch);
    SceneObject& o = tw->createObject("plane");
    o.node().setLocalEulerAngles({pitch, 0, 0});  // facing the camera, then away from it
    auto* p = o.add<PlaneRenderer>();
    p->size = {4, 4};
    p->color = {0, 1, 0, 1};
    tw.step();
    expectColor(at({0.5f, 0.5f, 0}), {0, 255, 0}, "the plane");
    o.destroy();
    tw.step();
  }
}

TEST_F(GlRender, SpriteDrawsOverGeometryButNotThroughIt) {
  box({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  sprite({-0.5f, 0, -2}, solid(0, 255, 0, 255));  // in front of the box
  sprite({0.6f, 0, 3}, solid(0, 0, 255, 255));    // behind it
  tw.step();
  expectColor(at({-0.5f, 0, -2}), {0, 255, 0}, "sprite in front");
  expectColor(at({0.6f, 0, -1}), {255, 0, 0}, "box hides the sprite behind it");
}

TEST_F(GlRender, TranslucentSpriteBlendsWithWhatIsBehind) {
  box({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  auto& r = sprite({0, 0, -2}, solid(0, 0, 255, 255));
  r.color = {1, 1, 1, 0.5f};
  tw.step();
  expectColor(at({0, 0, -2}), {128, 0, 128}, "half blue over red", 4);
}

TEST_F(GlRender, HigherSortingOrderDrawsOnTop) {
  // Both at one spot; only the order decides. The nearer one goes first here
  // to show distance does not override the order.
  sprite({0, 0, -1}, solid(255, 0, 0, 255), 5);
  sprite({0, 0, -2}, solid(0, 255, 0, 255), 1);
  tw.step();
  expectColor(at({0, 0, 0}), {255, 0, 0}, "order 5 over order 1");
}

TEST_F(GlRender, EqualOrdersDrawFarThenNear) {
  auto& nearOne = sprite({0, 0, -2}, solid(0, 255, 0, 255));
  sprite({0, 0, 2}, solid(255, 0, 0, 255));
  nearOne.color = {1, 1, 1, 0.5f};
  tw.step();
  // The far red one is drawn first, the near half-green one blends over it.
  expectColor(at({0, 0, -2}), {128, 128, 0}, "near blended over far", 4);
}

// Sprites that share a texture are drawn together when they are neighbours in
// the drawing order, and only then: the order (sorting order, then far to
// near) decides what is on top wherever they overlap, batched or not.
TEST_F(GlRender, BatchedSpritesKeepTheDrawingOrder) {
  auto red = solid(255, 0, 0, 255), green = solid(0, 255, 0, 255), half = solid(0, 0, 255, 128);
  struct Case {
    const char* what;
    float x;
    std::vector<std::tuple<std::shared_ptr<Sprite>, float, int>> sprites;  // picture, z, order
    Pixel top;
  };
  const std::vector<Case> cases = {
      // red far, green nearer, red nearest: one red batch cannot take both reds
      {"red over green over red", -3, {{red, 3, 0}, {green, 1, 0}, {red, -1, 0}}, {255, 0, 0}},
      // the higher order wins over nearness, whatever the texture around it
      {"order over distance", 0, {{green, -2, 0}, {red, 4, 2}, {green, 2, 1}}, {255, 0, 0}},
      // two translucent blues blend over the green in turn: blue 128 twice over green
      {"blended in order", 3, {{green, 4, 0}, {half, 2, 0}, {half, 0, 0}}, {0, 64, 191}},
  };
  // Each case's sprites stand on one line of sight from the camera (at z -10),
  // so they all cover the pixel where that line meets z = 0.
  for (const Case& c : cases)
    for (const auto& [pic, z, order] : c.sprites) sprite({c.x * (z + 10) / 10, 0, z}, pic, order);
  tw.step();
  for (const Case& c : cases) expectColor(at({c.x, 0, 0}), c.top, c.what, 4);
}

// A frame's draw calls: a run of neighbours that share a texture is one draw,
// and what the camera cannot see is not drawn at all.
TEST_F(GlRender, SharedTexturesBatchAndHiddenThingsAreLeftOut) {
  auto shard = solid(0, 200, 255, 255, 4, 16);
  for (int i = 0; i < 30; ++i) sprite({-3.5f + 0.25f * static_cast<float>(i), 0, 0}, shard);
  tw.step();
  tw.step();  // counts are of the last finished frame
  EXPECT_EQ(renderer->lastFrameDrawCalls(), 1) << "thirty sprites of one texture";

  // Behind the camera, far to the side, above the view: none of them is drawn.
  for (Vec3 away : {Vec3{0, 0, -20}, Vec3{60, 0, 0}, Vec3{0, 60, 5}}) {
    sprite(away, solid(255, 0, 0, 255));
    box(away, {1, 1, 1}, {1, 0, 0, 1});
  }
  tw.step();
  tw.step();
  EXPECT_EQ(renderer->lastFrameDrawCalls(), 1) << "off-screen sprites and boxes cost nothing";

  // One box in view (opaque geometry, one draw for its texture) and a sprite
  // half over the edge of the picture, which is still drawn.
  box({0, -3, 2}, {1, 1, 1}, {1, 1, 0, 1});
  sprite({5.6f, 0, 0}, solid(255, 0, 255, 255));
  tw.step();
  tw.step();
  EXPECT_EQ(renderer->lastFrameDrawCalls(), 3);
  expectColor(at({5.3f, 0, 0}), {255, 0, 255}, "the sprite over the edge");
}

TEST_F(GlRender, SpritePivotAndFlip) {
  // 4x4 picture, left half red, right half green, pivot at the bottom left.
  auto s = solid(255, 0, 0, 255);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 4; ++x) s->pixels[static_cast<size_t>((y * 4 + x) * 4)] = 0, s->pixels[static_cast<size_t>((y * 4 + x) * 4 + 1)] = 255;
  s->pivot = {0, 0};
  auto& r = sprite({0, 0, 0}, s);
  tw.step();
  expectColor(at({0.25f, 0.5f, 0}), {255, 0, 0}, "left half");
  expectColor(at({0.75f, 0.5f, 0}), {0, 255, 0}, "right half");
  expectColor(at({-0.25f, 0.5f, 0}), {0, 0, 0}, "left of the pivot is empty");
  r.flipX = true;
  tw.step();
  expectColor(at({0.25f, 0.5f, 0}), {0, 255, 0}, "flipped left half");
  r.flipX = false;
  r.node().setLocalScale({-1, 1, 1});  // a mirrored node flips the picture too
  tw.step();
  expectColor(at({0.25f, 0.5f, 0}), {0, 255, 0}, "mirrored left half");
  r.flipX = true;  // and the two cancel out
  tw.step();
  expectColor(at({0.25f, 0.5f, 0}), {255, 0, 0}, "mirrored and flipped");
}

TEST_F(GlRender, DebugLinesShowOnlyWhenEnabled) {
  auto& dd = DebugDraw::of(tw.world());
  auto drawLine = [&] {
    for (float y = -0.05f; y <= 0.05f; y += 0.05f) dd.line({-3, y, 0}, {3, y, 0}, {1, 1, 0, 1});
  };
  drawLine();
  tw.step();
  expectColor(at({1, 0, 0}), {0, 0, 0}, "debug view off");
  dd.setEnabled(true);
  drawLine();
  tw.step();
  expectColor(at({1, 0, 0}), {255, 255, 0}, "debug view on", 10);
}

TEST_F(GlRender, OverlayPassesRunAfterTheWorldWithTheFrameSize) {
  box({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  int seenW = 0, seenH = 0;
  int id = renderer->addOverlayPass([&](int w, int h) {
    seenW = w;
    seenH = h;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w, h / 2);  // bottom half
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  });
  tw.step();
  EXPECT_EQ(seenW, kSize);
  EXPECT_EQ(seenH, kSize);
  expectColor(at({0, -0.5f, -1}), {255, 255, 255}, "overlay covers the bottom half");
  expectColor(at({0, 0.5f, -1}), {255, 0, 0}, "world shows above it");
  renderer->removeOverlayPass(id);
  tw.step();
  expectColor(at({0, -0.5f, -1}), {255, 0, 0}, "pass removed");
}

TEST_F(GlRender, ScreenshotHasTheWindowSizeAndTheLastFrame) {
  namespace fs = std::filesystem;
  std::string file = (fs::temp_directory_path() / ("kelto_shot_" + std::to_string(::getpid()) + ".png")).string();
  EXPECT_FALSE(renderer->captureScreenshot(file));  // nothing drawn yet
  camera->clearColor = {0, 1, 0, 1};
  box({0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
  tw.step();
  ASSERT_TRUE(captureScreenshot(tw.world(), file));
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kSize);
  EXPECT_EQ(h, kSize);
  auto [cx, cy] = pixelOf({0, 0, -1});
  const unsigned char* centre = data + (cy * w + cx) * 4;
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  const unsigned char* corner = data;  // top left
  EXPECT_EQ(corner[0], 0);
  EXPECT_EQ(corner[1], 255);
  EXPECT_EQ(corner[3], 255);
  stbi_image_free(data);
  fs::remove(file);
  EXPECT_FALSE(renderer->captureScreenshot("/nonexistent-dir/shot.png"));
}

TEST_F(GlRender, TexturedPlaneTilesItsTexture) {
  // A 2x1 texture, red then green, tiled twice across a plane facing the camera.
  auto tex = std::make_shared<Sprite>();
  tex->width = 2;
  tex->height = 1;
  tex->pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  // Twice across by count, or once every 2 units of the 4-unit plane (which
  // then ignores the count).
  struct Case {
    Vec2 tiling;
    float tileSize;
  } cases[] = {{{2, 1}, 0}, {{7, 7}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tileSize);
    SceneObject& o = tw->createObject("plane");
    o.node().setLocalEulerAngles({-90, 0, 0});  // stood up, facing -z
    auto* p = o.add<PlaneRenderer>();
    p->size = {4, 4};
    p->texture = tex;
    p->tiling = c.tiling;
    p->tileSize = c.tileSize;
    tw.step();
    // Across x: red, green, red, green in quarters of the plane's width.
    std::vector<Pixel> want = {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {0, 255, 0}};
    for (int i = 0; i < 4; ++i) {
      float x = -1.5f + static_cast<float>(i);
      expectColor(at({x, 0, 0}), want[static_cast<size_t>(i)], "tile");
    }
    o.destroy();
    tw.step();
  }
}

TEST_F(GlRender, BoxTexturesRepeatByWorldSizeNotByFace) {
  // A 2x1 texture, red then green. On the face toward the camera (its left
  // edge at x = -2), each repeat covers tileSize units; 0 stretches once.
  auto tex = std::make_shared<Sprite>();
  tex->width = 2;
  tex->height = 1;
  tex->pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  const Pixel red{255, 0, 0}, green{0, 255, 0};
  struct Case {
    float tileSize;
    std::vector<std::pair<float, Pixel>> along;  // x of a sample on the face, colour
  } cases[] = {
      // One repeat per unit: red then green every half unit.
      {1, {{-1.75f, red}, {-1.25f, green}, {-0.75f, red}, {0.25f, red}, {0.75f, green}, {1.75f, green}}},
      // Two units per repeat: halves of a repeat are a unit each.
      {2, {{-1.5f, red}, {-0.5f, green}, {0.5f, red}, {1.5f, green}}},
      // Stretched: the texture's two texels over the whole 4-unit face.
      {0, {{-1.5f, red}, {-0.5f, red}, {0.5f, green}, {1.5f, green}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tileSize);
    BoxRenderer& b = box({0, 0, 0}, {4, 1, 1}, {1, 1, 1, 1});
    b.texture = tex;
    b.tileSize = c.tileSize;
    tw.step();
    for (auto [x, want] : c.along) expectColor(at({x, 0, -0.5f}), want, "face texel");
    b.object().destroy();
    tw.step();
  }
}

TEST_F(GlRender, GroundUnderAYardIsDrawnOnlyWhereItShows) {
  // A wide street below a yard laid over its middle, seen from above at an
  // angle: the street shows round the yard and in the gap under the yard's
  // near edge, and the part under the yard costs no shading.
  camera->node().setPosition({0, 12, -12});
  camera->node().setLocalEulerAngles({45, 0, 0});
  auto plane = [&](const char* name, Vec3 at, Vec2 size, Rgba color) {
    SceneObject& o = tw->createObject(name);
    o.node().setPosition(at);
    auto* p = o.add<PlaneRenderer>();
    p->size = size;
    p->color = color;
    return &o;
  };
  if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"))
    GTEST_SKIP() << "the GL cannot count shaded fragments";
  GLuint query = 0;
  glGenQueries(1, &query);
  auto shadedInAFrame = [&] {
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
    tw.step();
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 n = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
    return static_cast<double>(n);
  };
  // Counted in a window of a real game's scale, then looked at in the usual one.
  auto resize = [&](int w, int h) {
    SDL_SetWindowSize(window, w, h);
    Vec2i s;
    for (int tries = 0; tries < 200; ++tries) {  // the X server takes it in its own time
      SDL_PumpEvents();
      SDL_GL_GetDrawableSize(window, &s.x, &s.y);
      if (s.x == w && s.y == h) break;
      SDL_Delay(5);
    }
    tw.step();
    ASSERT_EQ(renderer->frameSize().x, w);
    ASSERT_EQ(renderer->frameSize().y, h);
  };
  resize(640, 360);
  SceneObject* street = plane("street", {0, -3, 0}, {36, 36}, {0, 0, 1, 1});
  const double streetAlone = shadedInAFrame();
  street->setActive(false);
  plane("yard", {0, 0, 0}, {20, 20}, {1, 0, 0, 1});
  const double yardAlone = shadedInAFrame();
  street->setActive(true);
  const double both = shadedInAFrame();
  glDeleteQueries(1, &query);
  resize(kSize, kSize);
  ASSERT_GT(yardAlone, 0.2 * streetAlone) << "the yard covers a good part of the picture";
  EXPECT_LT(both, streetAlone + 0.25 * yardAlone) << "the street under the yard was shaded too";

  // Farther back, so the yard's edges are in view.
  camera->node().setPosition({0, 24, -24});
  tw.step();
  expectColor(at({0, 0, 0}), {255, 0, 0}, "the yard");
  expectColor(at({13, -3, 0}), {0, 0, 255}, "the street beside the yard");
  // Under the yard's near edge, seen through the gap between the two.
  expectColor(at({0, -3, -9}), {0, 0, 255}, "the street under the yard's near edge");
  expectColor(at({0, 0, -9}), {255, 0, 0}, "the yard's near side");
}

TEST_F(GlRender, FanBlendsOverTheWorldAndHidesBehindWhatIsInFront) {
  // A square fan facing the camera, half transparent red over a white wall,
  // with a small green box standing in front of its left part.
  box({0, 0, 2}, {6, 6, 0.1f}, {1, 1, 1, 1});
  box({-1.5f, 0, -1}, {0.5f, 0.5f, 0.5f}, {0, 1, 0, 1});
  auto* fan = tw->createObject("fan").add<FanRenderer>();
  fan->centerColor = fan->rimColor = {1, 0, 0, 0.5f};
  fan->center = {0, 0, 0};
  fan->rim = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {-2, -2, 0}};
  tw.step();
  expectColor(at({1, 1, 0}), {255, 128, 128}, "half red over white", 4);
  expectColor(at({-1.5f, 0, -1.3f}), {0, 255, 0}, "the box in front hides it");
  expectColor(at({2.7f, 2.7f, 1.9f}), {255, 255, 255}, "outside the fan");
  // A fan whose rim has fewer than two points draws nothing.
  fan->rim.resize(1);
  tw.step();
  expectColor(at({1, 1, 0}), {255, 255, 255}, "empty fan");
}

TEST_F(GlRender, AHighDensityWindowDrawsAtItsDrawableSize) {
  // The window is 64x64 units; its drawable, as a high-density screen gives
  // it, 128x96 pixels. The picture is the drawable's, and the scene fills it.
  test::TestWorld dense;
  Renderer* r = Renderer::create(dense.world(), std::make_unique<FunctionSurface>([] { return Vec2i{128, 96}; },
                                                                                   [] {}));
  ASSERT_NE(r, nullptr);
  SceneObject& camObj = dense->createObject("camera");
  camObj.node().setPosition({0, 0, -10});
  camObj.add<Camera>()->clearColor = {0, 0, 0, 1};
  auto* light = dense->createObject("light").add<DirectionalLight>();
  light->intensity = 0;
  light->ambient = {1, 1, 1, 1};
  auto* b = dense->createObject("box").add<BoxRenderer>();
  b->color = {1, 0, 0, 1};
  dense.step();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(r->readPixels(rgba, w, h));
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 96);
  EXPECT_EQ(r->frameSize(), (Vec2i{128, 96}));
  auto px = [&](int x, int y) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return Pixel{rgba[i], rgba[i + 1], rgba[i + 2]};
  };
  expectColor(px(64, 48), {255, 0, 0}, "the box in the middle of the drawable");
  expectColor(px(2, 2), {0, 0, 0}, "clear colour in its corner");
}

TEST_F(GlRender, OverlayPassesDrawByLayerThenInTheOrderAdded) {
  // Each pass paints the whole picture its own colour: the last one shows.
  auto paint = [](float r, float g, float b) {
    return [r, g, b](int, int) {
      glClearColor(r, g, b, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    };
  };
  int developer = renderer->addOverlayPass(paint(0, 0, 1), Renderer::kDeveloperLayer);
  int game = renderer->addOverlayPass(paint(1, 0, 0));
  tw.step();
  expectColor(at({0, 0, 0}), {0, 0, 255}, "the developer layer over a game pass added after it");
  renderer->removeOverlayPass(developer);
  int later = renderer->addOverlayPass(paint(0, 1, 0));
  tw.step();
  expectColor(at({0, 0, 0}), {0, 255, 0}, "one layer: the pass added last draws last");
  renderer->removeOverlayPass(game);
  renderer->removeOverlayPass(later);
}

TEST_F(GlRender, DeveloperOverlayDrawsOnlyWhenShown) {
  camera->clearColor = {0, 1, 0, 1};
  auto& overlay = DevOverlay::install(tw.world());
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  auto greenAt = [&](int x, int y) {
    EXPECT_TRUE(renderer->readPixels(rgba, w, h));
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return rgba[i] == 0 && rgba[i + 1] == 255 && rgba[i + 2] == 0;
  };
  tw.step();
  EXPECT_TRUE(greenAt(32, 32));
  overlay.setVisible(true);
  tw.step();
  EXPECT_FALSE(greenAt(32, 32));  // the scene window covers the top left
  overlay.setVisible(false);
  tw.step();
  EXPECT_TRUE(greenAt(32, 32));
}

}  // namespace
}  // namespace kelto
