#include "app/services.h"

#include <filesystem>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_display.h"
#include "engine/store/preferences_store.h"
#include "engine/store/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/physics/physics.h"
#include "engine/nav/navigation.h"
#include "engine/render/rendering.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/render_surface.h"
#include "engine/audio/audio.h"
#include "engine/ui/ui_screen.h"
#include "engine/overlay/dev_overlay.h"
#include "engine/overlay/world_debug_view.h"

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
  world.setService(std::make_unique<SceneManager>(world, s.assetsDir)).setReproducibleLoads(s.backend->headless());
  world.setService<Display>(std::make_unique<PlatformDisplay>(*s.backend, log));
  addInput(world, s);
  auto& platform = world.setService(std::make_unique<Platform>(world, *s.backend));
  if (s.platform) platform.reportAs(*s.platform);
  auto* store = world.service<PreferencesStore>();
  platform.persistTo(store);
  Physics::of(world);
  // Each level's mesh is baked (or read back from the cache) as its scene becomes active.
  world.setService(std::make_unique<Navigation>(
      log, s.prefsDir.empty() ? std::string() : (fs::path(s.prefsDir) / "navcache").string()))
      .followScenes(world);
  // Headless runs open no audio device; play state is still kept by clip length.
  // The player's mix comes back from the store; the window's focus silences it.
  Audio& audio = Audio::install(world, !s.backend->headless());
  audio.persistTo(store);
  world.addPhaseHook(FramePhase::Input, [&audio, &platform] { audio.setFocused(platform.focused()); });
  Rendering::of(world);
  if (!s.backend->headless()) {
    PlatformBackend* b = s.backend;
    auto surface = std::make_unique<FunctionSurface>([b] { return b->drawableSize(); }, [b] { b->swapWindow(); });
    if (!Renderer::create(world, std::move(surface))) {
      log.error("cannot draw in the game window");
      return false;
    }
  }
  // F1: objects and live fields; F2: debug lines (navigation mesh, colliders, enemies' views).
  DevOverlay::install(world);
  WorldDebugView::install(world);
  // The UI lays itself out in the window's pixels; keep its size current.
  UIScreen::of(world);
  world.addPhaseHook(FramePhase::Input, [&world, &platform] {
    Vec2i px = platform.windowSize();
    if (px.x > 0 && px.y > 0) UIScreen::of(world).size = {static_cast<float>(px.x), static_cast<float>(px.y)};
  });
  return true;
}

bool presentsFrames(World& world) {
  return world.service<Renderer>() != nullptr;
}

bool writeScreenshot(World& world, const std::string& path) {
  return captureScreenshot(world, path);
}

std::string builtInModules() { return "scenes, physics, navigation, audio, rendering, OpenGL, ui, overlay"; }

}  // namespace kelto
