#include "app/game_run.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

#include "app/assets_dir.h"
#include "app/scene_script_player.h"
#include "app/services.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/platform/controller_mappings.h"
#include "engine/platform/display.h"
#include "engine/platform/frame_limiter.h"
#include "engine/platform/platform.h"
#include "engine/platform/platform_display.h"
#include "engine/render/gl/renderer.h"
#include "engine/store/preferences_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_check.h"
#include "engine/scene/scene_watcher.h"
#include "engine/render/camera.h"
#include "engine/scene/state_dump.h"
#include "engine/json/json_command.h"

namespace kelto {
namespace fs = std::filesystem;

namespace {

// Ctrl+C in a headless run ends it like --frames would, so the log and the
// store close cleanly. (Windowed runs get SDL's quit event instead.)
std::atomic<bool> gInterrupted{false};
extern "C" void onInterrupt(int) { gInterrupted = true; }

// Holds the handler from the first frame to the end of the run. Once Ctrl+C
// has asked the game to stop, it stays for the rest of the process: a second
// Ctrl+C, or the copy of the signal that a wrapper such as `timeout` sends to
// its whole group, finds the stop already under way instead of killing the
// game halfway through writing the save. A run that ended by itself gives the
// caller its own handler back.
class InterruptHandler {
 public:
  InterruptHandler() {
    gInterrupted = false;
    previous_ = std::signal(SIGINT, onInterrupt);
  }
  ~InterruptHandler() { release(); }
  void release() {
    if (std::exchange(held_, false) && !gInterrupted) std::signal(SIGINT, previous_);
  }
  InterruptHandler(const InterruptHandler&) = delete;
  InterruptHandler& operator=(const InterruptHandler&) = delete;

 private:
  void (*previous_)(int) = SIG_DFL;
  bool held_ = true;
};

std::optional<std::string> resolveAssets(const Options& o, const std::string& exeDir, Log& log) {
  if (!o.assets.empty()) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
      log.errorf("assets folder not found: {}", o.assets);
      return std::nullopt;
    }
    return fs::absolute(o.assets, ec).lexically_normal().string();
  }
  std::vector<std::string> tried;
  if (auto d = findAssetsDir(exeDir, tried)) return d;
  std::string list;
  for (auto& t : tried) list += (list.empty() ? "" : ", ") + t;
  log.errorf("assets folder not found (looked for {} in {}); pass --assets DIR", kBuildListFile, list);
  return std::nullopt;
}

std::string resolvePrefs(const Options& o, Log& log) {
  if (!o.prefsDir.empty()) return o.prefsDir;
  std::string d = defaultPreferencesFolder();
  if (d.empty()) log.error("no preferences folder available; preferences are kept in memory for this run");
  return d;
}

bool loadFirstScene(World& world, const Options& o) {
  auto* scenes = world.service<SceneManager>();
  std::string name = o.scene;
  if (name.empty()) {
    if (scenes->buildList().empty()) {
      world.log().error("the build list has no scenes; nothing to start");
      return false;
    }
    name = scenes->buildList().front();
  } else if (!scenes->canLoad(name)) {
    world.log().errorf("no scene named '{}' in the build list", name);
    return false;
  }
  if (!scenes->loadSceneNow(name)) {
    world.log().errorf("cannot start: scene '{}' did not load", name);
    return false;
  }
  return true;
}

class GameRun {
 public:
  GameRun(const Options& o, std::string exeDir) : o_(o), exeDir_(std::move(exeDir)) {}

  int run() {
    started_ = SteadyPacingClock().now();
    world_ = std::make_unique<World>();
    Log& log = world_->log();
    if (!o_.logFile.empty() && !log.openFile(o_.logFile)) {
      log.errorf("cannot open the log file {}", o_.logFile);
      return kExitFatal;
    }
    if (o_.fixedDt && *o_.fixedDt > world_->clock().maxDelta())
      log.warningf("--fixed-dt {} is longer than the longest frame the clock takes ({} s)", *o_.fixedDt,
                   world_->clock().maxDelta());
    auto assets = resolveAssets(o_, exeDir_, log);
    if (!assets) return kExitFatal;

    const std::string prefsDir = resolvePrefs(o_, log);
    if (o_.headless) {
      backend_ = makeHeadlessBackend();
    } else {
      WindowOptions w;
      w.controllerDatabases = controllerDatabaseFiles(*assets, prefsDir);
      backend_ = makeSdlBackend(w, log);
      if (!backend_) {
        log.error("cannot open a window (use --headless to run without one)");
        return kExitFatal;
      }
    }
    if (!o_.frameTimesFile.empty()) {
      frameTimes_.open(o_.frameTimesFile, std::ios::trunc);
      if (!frameTimes_) {
        log.errorf("cannot write the frame times to {}", o_.frameTimesFile);
        return kExitFatal;
      }
    }
    if (!o_.frameStatsFile.empty()) {
      frameStats_.open(o_.frameStatsFile, std::ios::trunc);
      if (!frameStats_) {
        log.errorf("cannot write the frame stats to {}", o_.frameStatsFile);
        return kExitFatal;
      }
      frameStats_ << "interval_ms,draw_calls\n";
    }
    if (!o_.dumpStateFile.empty()) {
      // Found out now rather than after a long run whose picture would be lost.
      std::ofstream probe(o_.dumpStateFile, std::ios::app);
      if (!probe) {
        log.errorf("cannot write the state dump to {}", o_.dumpStateFile);
        return kExitFatal;
      }
    }
    ServiceSetup setup{*assets, prefsDir, backend_.get()};
    if (o_.platform == "mobile") setup.platform = PlatformFamily::Phone;
    else if (o_.platform == "desktop") setup.platform = PlatformFamily::Desktop;
    if (!registerServices(*world_, setup)) return kExitFatal;
    if (setup.prefsDir.empty())
      if (auto* prefs = world_->service<PreferencesStore>()) prefs->markNotKept("no preferences folder on this system");
    if (!backend_->headless()) applyStartDisplay();
    // Only a run that ends with a screenshot needs its frames kept readable;
    // the others draw straight into the window.
    if (auto* renderer = world_->service<Renderer>()) renderer->setKeepsFrames(!o_.screenshot.empty());
    auto& input = *world_->service<Input>();

    std::optional<InputScriptPlayer> script;
    if (!o_.inputScript.empty()) {
      std::vector<std::string> axes;
      for (auto& a : input.axes()) axes.push_back(a.name);
      InputScript s = InputScript::load(o_.inputScript, &axes);
      if (!s.ok()) {
        for (auto& e : s.errors())
          log.error(e.line > 0 ? fmt::format("{}:{}: {}", o_.inputScript, e.line, e.message)
                               : fmt::format("{}: {}", o_.inputScript, e.message));
        return kExitFatal;
      }
      script.emplace(std::move(s));
    }
    if (!o_.inputRoute.empty()) {
      std::vector<std::string> axes;
      for (auto& a : input.axes()) axes.push_back(a.name);
      InputRoute r = readInputRoute(o_.inputRoute, axes);
      if (!r.errors.empty()) {
        for (auto& e : r.errors) log.error(e);
        return kExitFatal;
      }
      route_ = std::make_unique<SceneScriptPlayer>(*world_, std::move(r.legs), r.folder);
      route_->setQuitWhenDone(true);
    }
    if (!backend_->headless())
      input.addFeeder([this](Input& in) {
        if (backend_->pumpEvents(&in).quit) world_->requestQuit();
      });
    if (script)
      input.addFeeder([this, &script](Input& in) {
        // The window may move to a screen of another density.
        Vec2i d = backend_->drawableSize(), p = backend_->windowPoints();
        script->setPointerScale(windowToDrawable({1, 1}, p, d));
        script->apply(world_->clock().frameCount(), world_->clock().unscaledTime(), in, world_.get());
      });

    log.infof("kelto {} on {}{}; assets {}; modules: {}", KELTO_VERSION, world_->service<Platform>()->identity(),
              o_.headless ? " (headless)" : "", *assets, builtInModules());
    if (!loadFirstScene(*world_, o_)) return kExitFatal;
    if (o_.watch) {
      SceneWatcher& watcher = SceneWatcher::install(*world_);
      // The view stays on what was edited: cameras and their rigs keep their place.
      watcher.keepPlacementOf([](const SceneObject& o) { return o.get<Camera>() != nullptr; });
      log.info("Watching the scene files: saving the active scene, a prefab, a text bank or a sheet reloads it");
    }
    InterruptHandler interrupts;
    int status = loop();
    if (route_ && !route_->error().empty()) {
      log.errorf("{}: {}", o_.inputRoute, route_->error());
      status = kExitFatal;
    }
    if (!o_.dumpStateFile.empty()) {
      std::string why;
      if (!writeWorldState(*world_, o_.dumpStateFile, why)) {
        log.errorf("cannot write the state dump to {}: {}", o_.dumpStateFile, why);
        status = kExitFatal;
      }
    }
    if (auto* prefs = world_->service<PreferencesStore>()) prefs->flush();
    // Services (the renderer's GL objects among them) go while the window and
    // its context still exist.
    world_.reset();
    interrupts.release();
    backend_.reset();
    return status;
  }

 private:
  int loop() {
    auto& platform = *world_->service<Platform>();
    auto& display = *world_->service<Display>();
    SteadyPacingClock clock;
    FrameLimiter limiter(clock);
    const std::optional<double> fixed = o_.frameDelta();
    double frameStart = clock.now();
    double delta = fixed.value_or(1.0 / 60.0);
    int64_t frames = 0;
    double lastFrameStart = frameStart;
    double statsFrameStart = frameStart;
    int status = 0;
    const bool presents = presentsFrames(*world_);
    while (!world_->quitRequested() && !gInterrupted && (!o_.frames || frames < *o_.frames)) {
      if (platform.pausedForFocus()) {
        // In the background: no frames, but keep listening for focus and quit.
        backend_->waitForEvents(100);
        if (backend_->pumpEvents(world_->service<Input>()).quit) world_->requestQuit();
        frameStart = clock.now();
        continue;
      }
      // Measured from frame start to frame start, so pacing, presenting and
      // the frame's own work all show up in the spread.
      if (frameTimes_.is_open()) {
        double t = clock.now();
        if (frames > 0) frameTimes_ << fmt::format("{:.3f}\n", (t - lastFrameStart) * 1000.0);
        lastFrameStart = t;
      }
      if (frameStats_.is_open()) {
        double t = clock.now();
        if (frames > 0) writeFrameStats(t - statsFrameStart);
        statsFrameStart = t;
      }
      limiter.setTargetRate(display.targetFrameRate());
      world_->step(static_cast<float>(delta));
      ++frames;
      if (backend_->headless()) {
        if (frames == 1) logFirstFrame("stepped", clock.now());
        continue;
      }
      bool last = world_->quitRequested() || (o_.frames && frames >= *o_.frames);
      if (last && !o_.screenshot.empty() && !writeScreenshot(*world_, o_.screenshot)) status = kExitFatal;
      if (!presents) backend_->swapWindow();
      if (frames == 1) logFirstFrame("shown", clock.now());
      double now = limiter.waitForNextFrame();
      delta = fixed.value_or(now - frameStart);
      frameStart = now;
    }
    // The last frame ends with the loop.
    if (frameStats_.is_open() && frames > 0) writeFrameStats(clock.now() - statsFrameStart);
    if (gInterrupted) world_->log().info("interrupted; stopping");
    return status;
  }

  // The frame that just ended: its length and the draw calls its picture took
  // (0 without a window).
  void writeFrameStats(double seconds) {
    auto* renderer = world_->service<Renderer>();
    frameStats_ << fmt::format("{:.3f},{}\n", seconds * 1000.0, renderer ? renderer->lastFrameDrawCalls() : 0);
  }

  // How long the first scene's first frame took to reach the player, from the
  // start of the run (bench/title_bench measures it from outside too).
  void logFirstFrame(const char* what, double now) {
    world_->log().infof("first frame {} {:.1f} ms after start", what, (now - started_) * 1000.0);
  }

  void applyStartDisplay() {
    if (auto* d = dynamic_cast<PlatformDisplay*>(world_->service<Display>())) {
      d->persistTo(world_->service<PreferencesStore>());
      d->startWindow();
    }
  }

  const Options& o_;
  std::string exeDir_;
  std::ofstream frameTimes_;
  std::ofstream frameStats_;
  double started_ = 0;
  // Declared before the world: the world is always torn down first.
  std::unique_ptr<PlatformBackend> backend_;
  std::unique_ptr<World> world_;
  // --input-route; it feeds the world's input, which goes with the world.
  std::unique_ptr<SceneScriptPlayer> route_;
};

}  // namespace

int runGame(const Options& o, const std::string& exeDir) {
  try {
    return GameRun(o, exeDir).run();
  } catch (const std::exception& e) {
    std::cerr << "[error] fatal: " << e.what() << "\n";
    return kExitFatal;
  }
}

int runCommand(const Options& o, const std::string& exeDir, std::ostream& out, std::ostream& err) {
  switch (o.command) {
    case AppCommand::Version: out << versionLine() << "\n"; return 0;
    case AppCommand::Json:
      return runJsonCommand(o.jsonFile, out, err);
    case AppCommand::Check: {
      Log log;
      auto assets = resolveAssets(o, exeDir, log);
      if (!assets) return kExitFatal;
      return runSceneCheck(*assets, o.checkFiles, out);
    }
    case AppCommand::Run: return runGame(o, exeDir);
  }
  return kExitFatal;
}

}  // namespace kelto
