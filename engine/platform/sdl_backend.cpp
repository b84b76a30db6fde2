// The SDL2 back end: one resizable window with an OpenGL 3.3 core context,
// keyboard, mouse, touch and game controllers (hot-plugged).
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/input/input.h"
#include "engine/platform/controller_mappings.h"
#include "engine/platform/platform_backend.h"
#include "engine/platform/sdl_keymap.h"

namespace kelto {
namespace {

// SDL counts starts per subsystem, so the destructor must quit with the same mask that open
// started.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

// Owns the window, its GL context and the opened pads. open must succeed before the other methods
// are used, since they pass window_ to SDL unchecked; makeSdlBackend sees to that.
class SdlBackend final : public PlatformBackend {
 public:
  explicit SdlBackend(Log& log) : log_(log) {}
  // Also runs after an open that failed halfway, hence the test before each release. Pads and
  // context go before the window, and the subsystems they all depend on go last.
  ~SdlBackend() override {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_QuitSubSystem(kSubsystems);
  }

  bool open(const WindowOptions& o) {
    // Touch is read as touch; SDL's copies of it as mouse events would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
      log_.errorf("cannot start SDL video: {}", SDL_GetError());
      return false;
    }
    inited_ = true;
    // Comes after SDL_InitSubSystem, because mappings need the controller subsystem, and before
    // the first pumpEvents, so pads announced there are already matched against them.
    addControllerMappings(o.controllerDatabases, log_);
    // SDL reads these attributes when it creates the window and the context, so setting them later
    // would have no effect on either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.size.x, o.size.y,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      log_.errorf("cannot open the game window: {}", SDL_GetError());
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      log_.errorf("cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
      return false;
    }
    // glGetString needs a current context; without one it can return null, which the log line
    // below shows as "?".
    SDL_GL_MakeCurrent(window_, context_);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    log_.infof("OpenGL {} on {}", version ? version : "?", renderer ? renderer : "?");
    windowedSize_ = o.size;
    return true;
  }

  bool headless() const override { return false; }
  std::string lastError() const override { return lastError_; }
  SDL_Window* sdlWindow() const override { return window_; }
  void swapWindow() override { SDL_GL_SwapWindow(window_); }
  bool focused() const override { return focused_; }
  // With a null event SDL leaves what arrived in the queue, so the next pumpEvents still sees it.
  void waitForEvents(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }

  Vec2i windowPoints() const override {
    Vec2i s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
  }

  Vec2i drawableSize() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
  }

  // Returns the mode in effect: the new one on success, the previous one when SDL refuses the
  // switch or the number is unknown.
  int32_t applyWindowMode(int32_t mode) override {
    int rc = 0;
    switch (mode) {
      case 0: {
        SDL_DisplayMode dm;
        // SDL gives a negative index when it cannot tell the window's display; max turns that into
        // display 0. Setting the desktop's mode first keeps exclusive full screen at the desktop
        // resolution instead of one matched to the window's size.
        if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &dm) == 0)
          SDL_SetWindowDisplayMode(window_, &dm);
        rc = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
        break;
      }
      case 1: rc = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP); break;
      case 2:
        rc = SDL_SetWindowFullscreen(window_, 0);
        SDL_MaximizeWindow(window_);
        break;
      case 3:
        rc = SDL_SetWindowFullscreen(window_, 0);
        SDL_RestoreWindow(window_);
        // Coming back from full screen, return to the size the player last chose.
        if (mode_ == 0 || mode_ == 1) SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
        break;
      default: return mode_;
    }
    if (rc != 0) {
      log_.warningf("cannot switch to window mode {}: {}", mode, SDL_GetError());
      return mode_;
    }
    // Changed last, because case 3 reads the old mode to tell whether it is leaving full screen.
    mode_ = mode;
    return mode_;
  }

  int32_t applyVsyncCount(int32_t count) override {
    int n = std::max(0, count);
    lastError_.clear();
    if (SDL_GL_SetSwapInterval(n) != 0) {
      // Copied before the second attempt, which could replace SDL's error text. If 2 is refused
      // but 1 works, the result is 1 and the reason for refusing 2 is still there for lastError.
      lastError_ = SDL_GetError();
      // Drivers without intervals above 1 still sync every frame.
      if (n > 1) SDL_GL_SetSwapInterval(1);
    }
    // Asks SDL what is in effect instead of trusting the request; a negative interval (adaptive
    // sync) is reported as 0.
    return std::max(0, SDL_GL_GetSwapInterval());
  }

  // Drains the whole queue. With a null Input, key, pointer, touch, button and axis events are
  // dropped, but quitting, focus, window size and the set of open pads are still tracked.
  PlatformEvents pumpEvents(Input* in) override {
    PlatformEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: out.quit = true; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused_ = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            out.focusChanged = true;
          } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && mode_ == 3 &&
                     !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
            // This is the size that mode 3 goes back to after full screen, so full-screen and
            // maximized sizes must not overwrite it.
            windowedSize_ = {e.window.data1, e.window.data2};
          } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            out.quit = true;
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // The system's repeats of a held key are skipped, so holding a key gives Input one press
          // and one release.
          if (in && !e.key.repeat) in->setKey(keyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
          break;
        case SDL_MOUSEMOTION:
          if (in && e.motion.which != SDL_TOUCH_MOUSEID) in->movePointer(toPixels(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (in && e.button.which != SDL_TOUCH_MOUSEID) {
            // The game numbers left, right, middle as 0, 1, 2, while SDL puts middle before right.
            // Other buttons become -1 and are dropped.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE                                   ? 2
                                                                                             : -1;
            if (b >= 0) in->setPointerButton(b, e.type == SDL_MOUSEBUTTONDOWN, toPixels(e.button.x, e.button.y));
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: finger(e.tfinger, e.type, in); break;
        // Here `which` is a device index, valid for opening; in the removal, button and axis
        // events it is the instance id that keys pads_.
        case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which, in); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which, in); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (in) {
            int b = padButtonFromSdl(e.cbutton.button);
            if (b >= 0) in->setPadButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
          }
          break;
        // An axis runs from -32768 to 32767, so full left gives about -1.00003 and the clamp
        // brings it to -1.
        case SDL_CONTROLLERAXISMOTION:
          // SDL's axis order is the game's: left x/y, right x/y, left and right trigger.
          if (in && e.caxis.axis < static_cast<int>(PadAxis::Count))
            in->setPadAxis(e.caxis.which, static_cast<PadAxis>(e.caxis.axis),
                           std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
          break;
        default: break;
      }
    }
    return out;
  }

 private:
  // Window coordinates to drawable pixels (they differ on high-density screens).
  Vec2 toPixels(int x, int y) const {
    // Both sizes are read for each event, so a resize counts at once. With an 800x600 window on
    // 1600x1200 pixels, (100, 50) becomes (200, 100).
    return windowToDrawable({static_cast<float>(x), static_cast<float>(y)}, windowPoints(), drawableSize());
  }

  // Every finger reaches Input as a touch (the on-screen stick follows its
  // own finger). The newest finger down also plays the pointer's primary
  // button, so a second finger can press a button while the first holds the
  // stick; the finger it takes over from lets go of the pointer first.
  void finger(const SDL_TouchFingerEvent& f, Uint32 type, Input* in) {
    if (!in) return;
    // Finger positions come as fractions of the window, 0 to 1, so they scale straight to drawable
    // pixels without toPixels.
    Vec2i d = drawableSize();
    Vec2 pos{f.x * static_cast<float>(d.x), f.y * static_cast<float>(d.y)};
    auto id = static_cast<int64_t>(f.fingerId);
    if (type == SDL_FINGERDOWN) {
      in->setTouch(id, true, pos);
      // Released where the pointer last was, so the old press does not end at the new finger's
      // position.
      if (finger_) in->setPointerButton(0, false, in->pointerPosition(), true);
      finger_ = f.fingerId;
      in->setPointerButton(0, true, pos, true);
    } else if (type == SDL_FINGERUP) {
      in->setTouch(id, false, pos);
      // The pointer is not handed back to a finger still down; it stays released until another
      // finger lands.
      if (finger_ && *finger_ == f.fingerId) {
        finger_.reset();
        in->setPointerButton(0, false, pos, true);
      }
    } else {
      in->moveTouch(id, pos);
      if (finger_ && *finger_ == f.fingerId) in->movePointer(pos);
    }
  }

  void openPad(int deviceIndex, Input* in) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
      log_.warningf("cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
      return;
    }
    // The instance id stays the same while the pad is connected, whereas device indices shift as
    // pads come and go.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (pads_.count(id)) {  // already open (connected before start-up and announced again)
      // SDL counts opens of the same pad, so this close undoes just the extra one and the handle
      // in pads_ stays valid.
      SDL_GameControllerClose(gc);
      return;
    }
    pads_[id] = gc;
    const char* name = SDL_GameControllerName(gc);
    log_.infof("gamepad connected: {}", name ? name : "unnamed");
    if (in) in->addPad(id);
  }

  void closePad(SDL_JoystickID id, Input* in) {
    auto it = pads_.find(id);
    // A pad that failed to open was never added, so its removal is ignored.
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    log_.info("gamepad disconnected");
    if (in) in->removePad(id);
  }

  Log& log_;
  std::string lastError_;
  bool inited_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool focused_ = true;
  // Matches the window as open creates it: neither full screen nor maximized.
  int32_t mode_ = 3;
  Vec2i windowedSize_;
  // The finger now playing the pointer's primary button; empty when none does.
  std::optional<SDL_FingerID> finger_;
  // Open pads by instance id; each handle is closed once, in closePad or the destructor.
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace

std::unique_ptr<PlatformBackend> makeSdlBackend(const WindowOptions& options, Log& log) {
  auto b = std::make_unique<SdlBackend>(log);
  // On failure b is destroyed here, and its destructor releases whatever open had already created.
  if (!b->open(options)) return nullptr;
  return b;
}

}  // namespace kelto
