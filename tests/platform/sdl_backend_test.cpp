// The SDL back end with a real window: needs a display (run under xvfb-run),
// skips itself without one. Events are pushed into SDL's queue as the OS would.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/platform/platform_backend.h"
#include "engine/platform/platform_display.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

// Opens a real window for each test. Input takes one path throughout: push puts an event in SDL's
// queue, pumpEvents translates it into the Input, and beginFrame ends the frame by clearing its
// pressed and released edges.
class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can use the back end
    // without a check.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    backend = makeSdlBackend({"kelto test", {320, 240}, {}}, tw->log());
    ASSERT_TRUE(backend) << "cannot open a window";
    // Drained into no Input, so that these events cannot mix with the ones a test pushes.
    backend->pumpEvents(nullptr);  // start-up noise (window shown, focus)
    in.beginFrame();
  }

  // SDL copies the event into its queue, so callers may change and push the same one again. The
  // result is 1 when queued, 0 when filtered out and negative on error.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Only the scancode is filled in; the layout-dependent key code stays zero, so the translation
    // has to work from the scancode.
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }

  // The back end is given this world's log, so the world is declared first and outlives it.
  test::TestWorld tw;
  std::unique_ptr<PlatformBackend> backend;
  Input in;
};

TEST_F(SdlBackendTest, WindowWithAGlContext) {
  EXPECT_FALSE(backend->headless());
  EXPECT_NE(backend->sdlWindow(), nullptr);
  EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
  Vec2i size = backend->drawableSize();
  EXPECT_GT(size.x, 0);
  EXPECT_GT(size.y, 0);
}

TEST_F(SdlBackendTest, KeysByScancodeRepeatsIgnored) {
  key(SDL_SCANCODE_D, true);
  key(SDL_SCANCODE_D, true, true);
  key(SDL_SCANCODE_F13, true);  // no key of ours: dropped
  backend->pumpEvents(&in);
  EXPECT_TRUE(in.pressed(Key::D));
  in.beginFrame();
  key(SDL_SCANCODE_D, false);
  backend->pumpEvents(&in);
  EXPECT_TRUE(in.released(Key::D));
  EXPECT_FALSE(in.held(Key::D));
}

TEST_F(SdlBackendTest, ControllerButtonsAndSticks) {
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  // The id is made up. Events are filed under the id they carry, and padAxis below asks for the
  // same one.
  b.cbutton.which = 42;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  push(b);
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.which = 42;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // The lowest value of a signed 16-bit axis must give exactly -1: divided by 32768 it does, while
  // 32767 would give about -1.00003 unless clamped.
  a.caxis.value = -32768;
  push(a);
  in.setAxes(defaultAxes());
  backend->pumpEvents(&in);
  EXPECT_TRUE(in.pressed(Key::JoystickButton7));
  EXPECT_FLOAT_EQ(in.padAxis(42, PadAxis::LeftY), -1.0f);
  // SDL's stick axis grows downwards, so up is negative there and the Vertical axis turns the sign
  // round.
  EXPECT_FLOAT_EQ(in.axisRaw("Vertical"), 1.0f);  // stick pushed up
}

TEST_F(SdlBackendTest, MouseAndTheNewestFingerDriveThePointerAndEveryFingerIsATouch) {
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 10;
  m.button.y = 20;
  push(m);
  backend->pumpEvents(&in);
  EXPECT_TRUE(in.pointerPressed(0));
  EXPECT_FALSE(in.pointerFromTouch());
  Vec2i d = backend->drawableSize();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(backend->sdlWindow(), &ww, &wh);
  // Mouse events come in window units and the pointer is in drawable pixels. With a window 320
  // wide and a drawable 640 wide, x 10 becomes 20.
  EXPECT_FLOAT_EQ(in.pointerPosition().x, 10.0f * static_cast<float>(d.x) / static_cast<float>(ww));
  m.type = SDL_MOUSEBUTTONUP;
  push(m);
  backend->pumpEvents(&in);
  in.beginFrame();

  // A thumb on the stick, then a second finger on a button: the second one
  // now plays the pointer, so the button can be pressed while steering.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 5;
  // Finger positions are fractions of the window, so they are scaled by the drawable size alone:
  // 0.5 of 320 pixels is 160.
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  push(f);
  backend->pumpEvents(&in);
  EXPECT_TRUE(in.pointerPressed(0));
  EXPECT_TRUE(in.pointerFromTouch());
  EXPECT_FLOAT_EQ(in.pointerPosition().x, 0.5f * static_cast<float>(d.x));
  EXPECT_FLOAT_EQ(in.pointerPosition().y, 0.25f * static_cast<float>(d.y));
  in.beginFrame();
  f.tfinger.fingerId = 6;
  f.tfinger.x = 0.9f;
  push(f);
  backend->pumpEvents(&in);
  // The handover puts a release and a press in the same frame, so code reading the pointer must
  // cope with both being true at once.
  EXPECT_TRUE(in.pointerReleased(0)) << "the first finger let go of the pointer";
  EXPECT_TRUE(in.pointerPressed(0));
  EXPECT_FLOAT_EQ(in.pointerPosition().x, 0.9f * static_cast<float>(d.x));
  ASSERT_EQ(in.touches().size(), 2u);
  // Touches stay in order of arrival: the thumb keeps index 0 and the new finger comes after it.
  EXPECT_EQ(in.touches()[0].id, 5);
  EXPECT_TRUE(in.touches()[1].began);
  in.beginFrame();
  f.type = SDL_FINGERUP;
  push(f);  // the button's finger lifts: a click
  backend->pumpEvents(&in);
  EXPECT_TRUE(in.pointerReleased(0));
  in.beginFrame();
  f.type = SDL_FINGERMOTION;
  f.tfinger.fingerId = 5;
  f.tfinger.x = 0.6f;
  push(f);
  backend->pumpEvents(&in);
  ASSERT_EQ(in.touches().size(), 1u);
  EXPECT_FLOAT_EQ(in.touches()[0].position.x, 0.6f * static_cast<float>(d.x)) << "the thumb still steers";
  // The pointer does not go back to the thumb when the newer finger lifts; moving the thumb
  // changes its touch only.
  EXPECT_FALSE(in.pointerHeld(0));
  f.type = SDL_FINGERUP;
  push(f);
  backend->pumpEvents(&in);
  // A lifted finger stays in the list, marked as ended, until the next beginFrame, so that readers
  // get to see the end.
  EXPECT_TRUE(in.touches()[0].ended);
  in.beginFrame();
  EXPECT_TRUE(in.touches().empty());
}

TEST_F(SdlBackendTest, QuitEventAndDisplaySettings) {
  SDL_Event q{};
  q.type = SDL_QUIT;
  push(q);
  EXPECT_TRUE(backend->pumpEvents(&in).quit);
  // Each quit event is reported by one pump only, so the caller has to remember it.
  EXPECT_FALSE(backend->pumpEvents(&in).quit);

  PlatformDisplay display(*backend, tw->log());
  display.setWindowMode(1);
  EXPECT_EQ(display.windowMode(), 1);
  display.setWindowMode(3);
  EXPECT_EQ(display.windowMode(), 3);
  display.setVsyncCount(0);
  EXPECT_EQ(display.vsyncCount(), 0);
}

}  // namespace
}  // namespace kelto
