// The running platform as the game and the other engine modules see it: its
// identity and family (desktop, phone ...), quitting, the window (size, SDL
// handle, presenting a frame) and pausing while the window is in the background.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform_backend.h"

namespace kelto {

class PreferencesStore;

class Platform : public Service {
 public:
  Platform(World& world, PlatformBackend& backend) : world_(world), backend_(backend) {}

  // "Linux desktop" here; a desktop run that plays a phone says so too.
  std::string identity() const;
  PlatformFamily family() const { return family_; }
  // Makes this run report another family (`kelto --platform mobile`), so the
  // phone's layout and hooks can be played on a desktop.
  void reportAs(PlatformFamily family) { family_ = family; }
  bool isMobile() const { return family_ == PlatformFamily::Phone; }
  bool isHeadless() const { return backend_.headless(); }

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
  // With a store attached the choice is read back at start and stored.
  bool pauseOnFocusLoss() const { return pauseOnFocusLoss_; }
  void setPauseOnFocusLoss(bool on);
  bool focused() const { return backend_.focused(); }
  // Whether the frame loop should hold frames back now.
  bool pausedForFocus() const { return pauseOnFocusLoss_ && !backend_.focused(); }

  void persistTo(PreferencesStore* store);
  static constexpr const char* kPauseOnFocusLossKey = "kelto.play.pauseOnFocusLoss";

 private:
  World& world_;
  PlatformBackend& backend_;
  PlatformFamily family_ = compiledPlatformFamily();
  bool pauseOnFocusLoss_ = false;
  PreferencesStore* store_ = nullptr;
};

}  // namespace kelto
