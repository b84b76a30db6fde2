#include "app/services.h"

#include <filesystem>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_display.h"
#include "engine/store/preferences_store.h"
#include "engine/store/resources.h"
#if KELTO_HAVE_SCENE_MANAGER
#include "engine/scene/scene_manager.h"
#endif
#if KELTO_HAVE_PHYSICS
#include "engine/physics/physics.h"
#endif
#if KELTO_HAVE_NAV
#include "engine/nav/navigation.h"
#endif
#if KELTO_HAVE_RENDER
#include "engine/render/rendering.h"
#endif
#if KELTO_HAVE_RENDER_GL
#include "engine/render/gl/renderer.h"
#include "engine/render/render_surface.h"
#endif
#if KELTO_HAVE_AUDIO
#include "engine/audio/audio.h"
#endif
#if KELTO_HAVE_UI
#include "engine/ui/ui_screen.h"
#endif

namespace kelto {
namespace fs = std::filesystem;

namespace {

void addInput(World& world, const ServiceSetup& s) {
  auto& input = world.setService(std::make_unique<Input>());
  std::string file = (fs::path(s.assetsDir) / "Settings" / "input_axes.yaml").string();
  if (auto axes = loadAxisSettings(file, world.log())) {
    input.setAxes(std::move(*axes));
  } else {
    world.log().warning("using the built-in Horizontal and Vertical axes");
    input.setAxes(defaultAxes());
  }
  input.attach(world);
}

}  // namespace

bool registerServices(World& world, const ServiceSetup& s) {
  Log& log = world.log();
  world.setService(std::make_unique<Resources>(s.assetsDir, log));
  world.setService(std::make_unique<PreferencesStore>(s.prefsDir, log));
#if KELTO_HAVE_SCENE_MANAGER
  world.setService(std::make_unique<SceneManager>(world, s.assetsDir));
#endif
  world.setService<Display>(std::make_unique<PlatformDisplay>(*s.backend, log));
  addInput(world, s);
  auto& platform = world.setService(std::make_unique<Platform>(world, *s.backend));
#if KELTO_HAVE_PHYSICS
  Physics::of(world);
#endif
#if KELTO_HAVE_NAV
  // Each level's mesh is baked (or read back from the cache) as its scene becomes active.
  world.setService(std::make_unique<Navigation>(
      log, s.prefsDir.empty() ? std::string() : (fs::path(s.prefsDir) / "navcache").string()))
      .followScenes(world);
#endif
#if KELTO_HAVE_AUDIO
  // Headless runs open no audio device; play state is still kept by clip length.
  Audio::install(world, !s.backend->headless());
#endif
#if KELTO_HAVE_RENDER
  Rendering::of(world);
#endif
#if KELTO_HAVE_RENDER_GL
  if (!s.backend->headless()) {
    PlatformBackend* b = s.backend;
    auto surface = std::make_unique<FunctionSurface>([b] { return b->drawableSize(); }, [b] { b->swapWindow(); });
    if (!Renderer::create(world, std::move(surface))) {
      log.error("cannot draw in the game window");
      return false;
    }
  }
#endif
#if KELTO_HAVE_UI
  // The UI lays itself out in the window's pixels; keep its size current.
  UIScreen::of(world);
  world.addPhaseHook(FramePhase::Input, [&world, &platform] {
    Vec2i px = platform.windowSize();
    if (px.x > 0 && px.y > 0) UIScreen::of(world).size = {static_cast<float>(px.x), static_cast<float>(px.y)};
  });
#else
  (void)platform;
#endif
  return true;
}

bool presentsFrames(World& world) {
#if KELTO_HAVE_RENDER_GL
  return world.service<Renderer>() != nullptr;
#else
  (void)world;
  return false;
#endif
}

bool writeScreenshot(World& world, const std::string& path) {
#if KELTO_HAVE_RENDER_GL
  return captureScreenshot(world, path);
#else
  world.log().errorf("cannot write {}: this build has no renderer", path);
  return false;
#endif
}

std::string builtInModules() {
  std::string m;
  auto add = [&](const char* n) { m += m.empty() ? n : std::string(", ") + n; };
#if KELTO_HAVE_SCENE_MANAGER
  add("scenes");
#endif
#if KELTO_HAVE_PHYSICS
  add("physics");
#endif
#if KELTO_HAVE_NAV
  add("navigation");
#endif
#if KELTO_HAVE_AUDIO
  add("audio");
#endif
#if KELTO_HAVE_RENDER
  add("rendering");
#endif
#if KELTO_HAVE_RENDER_GL
  add("OpenGL");
#endif
#if KELTO_HAVE_UI
  add("ui");
#endif
  return m.empty() ? "none" : m;
}

}  // namespace kelto
