/*
 * Loads action-set files as shared resources and runs a private copy of one for each component.
 * Loading the component makes the copy and enables its starting map; activation adds a phase hook
 * that updates the copy from Input, and deactivation or destruction removes it.
 */
#include "engine/input/player_input.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

// A null result means no file was found, or it could not be read or parsed; the first case is not
// logged here.
std::shared_ptr<Resource> loadActions(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".inputactions", ".inputactions.json"});
  if (file.empty()) return nullptr;
  std::string text;
  if (!Resources::readFile(file, text)) {
    self.log().errorf("InputActionAsset: cannot read {}", file);
    return nullptr;
  }
  auto set = InputActionSet::parse(text, file, self.log());
  if (!set) return nullptr;
  return std::make_shared<InputActionAsset>(std::move(*set));
}

const ResourceLoaderRegistrar actionsRegistrar{InputActionAsset::kKind, loadActions};

}  // namespace

KELTO_COMPONENT(PlayerInput, Component) {
  t.field("actions", &PlayerInput::actions, "the action set (.inputactions file); this component keeps its own copy of it");
  t.field("defaultMap", &PlayerInput::defaultMap, "the action map switched on as it loads; empty: the first map").means(meaning::kActionMapName);
}

void PlayerInput::onLoad() {
  if (!actions) {
    world().log().warningf("PlayerInput on {}: no action set", object().path());
    return;
  }
  // Copies the set, so enabling maps or overriding bindings here leaves the shared asset
  // untouched.
  set_ = actions->set();
  if (set_->maps().empty()) return;
  std::string first = defaultMap.empty() ? set_->maps().front().name() : defaultMap;
  // An unknown defaultMap is logged by the first call, then the first map is used instead. With
  // defaultMap empty that map was already tried.
  if (!switchCurrentActionMap(first) && !defaultMap.empty()) switchCurrentActionMap(set_->maps().front().name());
}

bool PlayerInput::switchCurrentActionMap(const std::string& name) {
  if (!set_) return false;
  InputActionMap* next = set_->findMap(name);
  if (!next) {
    world().log().errorf("PlayerInput on {}: no action map '{}'", object().path(), name);
    return false;
  }
  // Switching to the map that is already current skips the disable.
  if (InputActionMap* cur = set_->findMap(current_); cur && cur != next) cur->disable();
  next->enable();
  current_ = name;
  return true;
}

void PlayerInput::onActivate() {
  // Zero means no hook; a second hook would update the actions twice a frame.
  if (hook_) return;
  // After the Input phase has the frame's events and before any script reads.
  hook_ = world().addPhaseHook(FramePhase::BeforeStart, [this] {
    if (const Input* in = world().service<Input>(); in && set_) set_->update(*in);
  });
}

// Can run twice, on deactivation and again on destruction. The hook captures this, so it must be
// gone before the component is.
void PlayerInput::stopUpdates() {
  if (hook_) world().removePhaseHook(hook_);
  hook_ = 0;
}

void PlayerInput::onDeactivate() { stopUpdates(); }
void PlayerInput::onDestroy() { stopUpdates(); }

}  // namespace kelto
