// The back end of tests and simulation runs: no window, no GL, no audio
// device, no OS events; a fixed virtual screen for layout.
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "engine/platform/platform_backend.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace kelto {
namespace {

class HeadlessBackend final : public PlatformBackend {
 public:
  explicit HeadlessBackend(Vec2i size) : size_(size) {}
  bool headless() const override { return true; }
  PlatformEvents pumpEvents(Input*) override { return {}; }
  Vec2i drawableSize() const override { return size_; }

 private:
  Vec2i size_;
};

}  // namespace

std::unique_ptr<PlatformBackend> makeHeadlessBackend(Vec2i size) { return std::make_unique<HeadlessBackend>(size); }

std::string platformIdentity() {
#if defined(__ANDROID__)
  return "Android phone";
#elif defined(__linux__)
  return "Linux desktop";
#elif defined(_WIN32)
  return "Windows desktop";
#elif defined(__APPLE__)
  return "macOS desktop";
#else
  return "Desktop";
#endif
}

PlatformFamily compiledPlatformFamily() {
#if defined(__ANDROID__)
  return PlatformFamily::Phone;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return PlatformFamily::Phone;
#else
  return PlatformFamily::Desktop;
#endif
#elif defined(__linux__) || defined(_WIN32)
  return PlatformFamily::Desktop;
#else
  return PlatformFamily::Unknown;
#endif
}

const char* platformFamilyName(PlatformFamily family) {
  switch (family) {
    case PlatformFamily::Desktop: return "desktop";
    case PlatformFamily::Phone: return "phone";
    case PlatformFamily::Console: return "console";
    case PlatformFamily::Unknown: break;
  }
  return "unknown";
}

std::string defaultPreferencesFolder() {
  // The filesystem part of SDL works without SDL_Init, so headless runs can
  // use it without touching video or audio.
  char* p = SDL_GetPrefPath("Kelto Studio", "Kelto");
  if (!p) return {};
  std::string s(p);
  SDL_free(p);
  return s;
}

}  // namespace kelto
