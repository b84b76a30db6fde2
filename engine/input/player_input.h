// A player's handle on the input-action system: a component holding its own
// copy of an action set (so its overrides are its own), the current action
// map, and the per-frame update of its actions.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/resource.h"
#include "engine/input/input_action.h"

namespace kelto {

// An action-set definition in the assets folder: "<path>.inputactions" (JSON).
class InputActionAsset : public Resource {
 public:
  static constexpr const char* kKind = "InputActionAsset";
  explicit InputActionAsset(InputActionSet set) : set_(std::move(set)) {}
  const char* kind() const override { return kKind; }
  const InputActionSet& set() const { return set_; }

 private:
  InputActionSet set_;
};

class PlayerInput : public Component {
 public:
  std::shared_ptr<InputActionAsset> actions;
  // The map enabled on load; empty: the first map.
  std::string defaultMap;

  // Null until loaded, or without an asset.
  InputActionSet* actionSet() { return set_ ? &*set_ : nullptr; }
  const std::string& currentActionMap() const { return current_; }
  // Disables the current map and enables the named one; an unknown name is
  // reported and changes nothing.
  bool switchCurrentActionMap(const std::string& name);

  void onLoad() override;
  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;

 private:
  void stopUpdates();
  std::optional<InputActionSet> set_;
  std::string current_;
  int hook_ = 0;
};

}  // namespace kelto
