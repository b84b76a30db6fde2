// The narrow interface between the game and the machine it runs on: window and
// GL context (or none), events, time, the preferences folder. Two back ends:
// SDL2 (a real window) and headless (tests and simulation, no SDL at all).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"

struct SDL_Window;

namespace kelto {

class Input;

// What the event pump saw besides input.
struct PlatformEvents {
  bool quit = false;          // the window was closed or the OS asked us to stop
  bool focusChanged = false;  // see PlatformBackend::focused()
};

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  virtual bool headless() const = 0;
  // Moves pending OS events into Input (null: events are dropped).
  virtual PlatformEvents pumpEvents(Input* input) = 0;
  // Size of the drawable area in pixels (headless: the virtual screen size).
  virtual Vec2i drawableSize() const = 0;
  // Size of the window in the OS's window units, in which mouse events come.
  // On a high-density screen it is smaller than the drawable size.
  virtual Vec2i windowPoints() const { return drawableSize(); }
  virtual bool focused() const { return true; }
  // Blocks until an event arrives or the timeout passes (used while paused on
  // focus loss, so an unfocused game does not spin).
  virtual void waitForEvents(int timeoutMs) { (void)timeoutMs; }

  // The SDL window with a current OpenGL 3.3 core context; null when headless.
  virtual SDL_Window* sdlWindow() const { return nullptr; }
  // Presents the frame just drawn; no-op when headless.
  virtual void swapWindow() {}

  // Display settings; each returns the value actually in effect, and
  // lastError() says why it differs from the one asked for.
  virtual int32_t applyWindowMode(int32_t mode) { return mode; }
  virtual int32_t applyVsyncCount(int32_t count) { return count; }
  virtual std::string lastError() const { return {}; }
};

// A point in window units (top left origin) as a drawable pixel: the game
// draws, lays out its UI and hit-tests in drawable pixels.
inline Vec2 windowToDrawable(Vec2 p, Vec2i windowPoints, Vec2i drawable) {
  return {p.x * static_cast<float>(drawable.x) / static_cast<float>(windowPoints.x > 0 ? windowPoints.x : 1),
          p.y * static_cast<float>(drawable.y) / static_cast<float>(windowPoints.y > 0 ? windowPoints.y : 1)};
}

// "Linux desktop" on Linux; what the game reports as the platform it runs on.
std::string platformIdentity();

// The kind of machine the game runs on, which decides its controls and layout.
enum class PlatformFamily : int32_t { Desktop, Phone, Console, Unknown };
// What this build was compiled for: Linux, Windows and macOS are desktops,
// Android and iOS phones; anything else is unknown.
PlatformFamily compiledPlatformFamily();
// "desktop", "phone", "console", "unknown".
const char* platformFamilyName(PlatformFamily family);

// The per-user preferences folder (SDL's pref path for "Kelto Studio"/"Kelto"),
// created if needed; empty when the OS gives none. Needs no SDL subsystem.
std::string defaultPreferencesFolder();

// Headless: no window, no GL, no audio device; the virtual screen is `size`.
std::unique_ptr<PlatformBackend> makeHeadlessBackend(Vec2i size = {1280, 720});

struct WindowOptions {
  std::string title = "Kelto";
  Vec2i size = {1280, 720};
  // Controller mapping databases in SDL's text format, loaded in order where
  // they exist (controllerDatabaseFiles), then SDL_GAMECONTROLLERCONFIG.
  std::vector<std::string> controllerDatabases;
};

// The SDL2 window with its OpenGL 3.3 core context; null (with an error in the
// log) when SDL, the window or the context cannot be created.
std::unique_ptr<PlatformBackend> makeSdlBackend(const WindowOptions& options, Log& log);

}  // namespace kelto
