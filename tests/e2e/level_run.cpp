/*
 * Boots the game world headless, loads one scene and feeds it scripted input, so that tests can
 * step frames and inspect objects by path. Both constructors pass start() a callback that builds
 * the script, because the axis names it is given exist only after the services are registered.
 */
#include "tests/e2e/level_run.h"

#include <filesystem>
#include <stdexcept>

#include "app/services.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace kelto::test {

SceneObject& objectAt(World& w, const std::string& path) {
  std::string root = path.substr(0, path.find('/'));
  SceneObject* r = w.findActiveObject(root);
  // Falls back to the first root of that name even if inactive, such as a lair still asleep. For
  // "Brask/Talk" the root is "Brask" and the rest, "Talk", is looked up below it.
  for (SceneObject* o : w.roots())
    if (!r && o->name() == root) r = o;
  if (!r) throw std::runtime_error("no object " + root);
  if (root == path) return *r;
  Node* n = r->node().find(path.substr(root.size() + 1));
  if (!n) throw std::runtime_error("no object " + path);
  return n->object();
}

LevelRun::LevelRun(const std::string& scene, const std::string& script, const LevelRunSetup& setup) {
  start(
      scene,
      [&](const std::vector<std::string>* axes) -> std::optional<InputScript> {
        // With no script name the scene still loads, but no feeder is added.
        if (script.empty()) return std::nullopt;
        return InputScript::load((std::filesystem::path(KELTO_SHIPPED_ASSETS) / "Input" / script).string(), axes);
      },
      setup);
}

LevelRun::LevelRun(const std::string& scene, ScriptText script, const LevelRunSetup& setup) {
  start(
      scene,
      [&](const std::vector<std::string>* axes) -> std::optional<InputScript> {
        return InputScript::parse(script.text, "inline script", axes);
      },
      setup);
}

void LevelRun::start(const std::string& scene, const ScriptMaker& makeScript, const LevelRunSetup& setup) {
  backend_ = makeHeadlessBackend();
  ads_ = &recordAdverts();
  if (!registerServices(world(), {KELTO_SHIPPED_ASSETS, setup.prefsDir, backend_.get(), setup.platform})) return;
  auto& input = *world().service<Input>();
  std::vector<std::string> axes;
  for (auto& a : input.axes()) axes.push_back(a.name);
  if (std::optional<InputScript> s = makeScript(&axes)) {
    if (!s->ok()) return;
    // Kept in a member because the feeder reads it on later frames, after the local is gone.
    script_.emplace(std::move(*s));
    input.addFeeder([this](Input& in) {
      script_->apply(world().clock().frameCount(), world().clock().unscaledTime(), in, &world());
    });
  }
  for (const std::string& name : setup.extraScenes) world().service<SceneManager>()->addToBuildList(name);
  // Reached only if the services registered and any script parsed, so check loaded() before using
  // the scene.
  loaded_ = world().service<SceneManager>()->loadSceneNow(scene);
}

LevelRun::~LevelRun() = default;

uint64_t LevelRun::frame() const { return const_cast<TestWorld&>(tw_).world().clock().frameCount(); }

void LevelRun::step(int frames) { tw_.step(frames, kDt); }

}  // namespace kelto::test
