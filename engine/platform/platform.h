// The running platform as the game and the other engine modules see it: its
// identity, quitting, the window (size, SDL handle, presenting a frame) and
// pausing while the window is in the background.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform_backend.h"

namespace kelto {

class Platform : public Service {
 public:
  Platform(World& world, PlatformBackend& backend) : world_(world), backend_(backend) {}

  // "Linux desktop" here; phones would say otherwise.
  std::string identity() const { return platformIdentity(); }
  bool isHeadless() const { return backend_.headless(); }
  bool isMobile() const { return false; }

  // Ends the application after the current frame.
  void quit() { world_.requestQuit(); }
  bool quitRequested() const { return world_.quitRequested(); }

  // The renderer's view of the window: drawable size in pixels, the SDL window
  // with its current GL context (null when headless), and presenting.
  Vec2i windowSize() const { return backend_.drawableSize(); }
  SDL_Window* sdlWindow() const { return backend_.sdlWindow(); }
  void swapWindow() { backend_.swapWindow(); }
  PlatformBackend& backend() { return backend_; }

  // Off by default: the game keeps running while another window has focus.
  bool pauseOnFocusLoss() const { return pauseOnFocusLoss_; }
  void setPauseOnFocusLoss(bool on) { pauseOnFocusLoss_ = on; }
  bool focused() const { return backend_.focused(); }
  // Whether the frame loop should hold frames back now.
  bool pausedForFocus() const { return pauseOnFocusLoss_ && !backend_.focused(); }

 private:
  World& world_;
  PlatformBackend& backend_;
  bool pauseOnFocusLoss_ = false;
};

}  // namespace kelto
