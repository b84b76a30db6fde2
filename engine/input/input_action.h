// The input-action system: named actions grouped in action maps, each with
// ordered bindings to control paths that players may override; phases and
// values are worked out once a frame from Input. Overrides are saved and
// loaded as JSON text, so they can live in the preferences store.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/input/control_path.h"

namespace kelto {

class Input;

enum class ActionPhase { Disabled, Waiting, Started, Performed, Canceled };
// Buttons are actuated at half travel and read 0 or their value; value actions
// (sticks, composites of keys) report every change.
enum class ActionType { Button, Value };

std::string_view actionPhaseName(ActionPhase p);

struct InputBinding {
  std::string id;    // stable within the action; saved overrides name it
  std::string path;  // as defined
  // Composite part: "up", "down", "left", "right" (a 2D vector) or "negative",
  // "positive" (an axis); empty for a plain binding.
  std::string part;
  std::string interactions, processors;
  std::optional<std::string> overridePath;
  std::string overrideInteractions, overrideProcessors;

  const std::string& effectivePath() const { return overridePath ? *overridePath : path; }
};

// What loading saved overrides found: whether the text was an overrides
// document at all, and the entries it had to leave out (each a sentence).
struct OverridesReport {
  bool readable = false;
  std::string unreadable;  // why not, when it is not
  std::vector<std::string> skipped;
  bool clean() const { return readable && skipped.empty(); }
};

class InputAction {
 public:
  InputAction(std::string name, std::string map, ActionType type) : name_(std::move(name)), map_(std::move(map)), type_(type) {}

  const std::string& name() const { return name_; }
  const std::string& mapName() const { return map_; }
  ActionType type() const { return type_; }
  // Actions a player must always be able to use (pause, opening a menu) keep
  // at least one binding that reads a control: overrides that would take the
  // last one away are refused.
  bool keepBound() const { return keepBound_; }
  void setKeepBound(bool on) { keepBound_ = on; }
  bool enabled() const { return enabled_; }
  ActionPhase phase() const { return phase_; }
  // Performed or canceled in the current frame: pressed or released, or (value
  // actions) changed.
  bool triggered() const { return triggered_; }
  // A vector action read as a float gives its length.
  float readFloat() const { return scalar_; }
  Vec2 readVec2() const { return {value_.x, value_.y}; }
  Vec3 readVec3() const { return value_; }

  const std::vector<InputBinding>& bindings() const { return bindings_; }
  void addBinding(InputBinding b);
  // Whether binding `index` reads a control (its effective path is one the
  // system knows).
  bool bindingReads(int index) const;
  // Indices outside the bindings are reported and change nothing (false), as
  // is a path that would leave a keepBound action without a working binding.
  bool setOverridePath(int index, std::string path, Log& log);
  bool removeOverride(int index, Log& log);
  // Kept with the override and saved with it; nothing interprets them yet.
  void setOverrideExtras(int index, std::string interactions, std::string processors);
  void removeAllOverrides();

  // Internal, for InputActionMap and InputActionSet.
  void setEnabled(bool on);
  void update(const Input& in);

 private:
  void refreshControls();

  std::string name_, map_;
  ActionType type_;
  std::vector<InputBinding> bindings_;
  std::vector<std::optional<Control>> controls_;  // parsed effective paths, by binding
  bool keepBound_ = false;
  bool enabled_ = false;
  // A button whose control was already down when its map was enabled (the
  // key that switched maps) waits for a release before it can be pressed.
  bool awaitRelease_ = false;
  bool firstUpdate_ = false;
  ActionPhase phase_ = ActionPhase::Disabled;
  bool triggered_ = false;
  Vec3 value_;
  float scalar_ = 0;
};

class InputActionMap {
 public:
  explicit InputActionMap(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  std::vector<InputAction>& actions() { return actions_; }
  const std::vector<InputAction>& actions() const { return actions_; }
  InputAction* findAction(std::string_view name);
  void enable();
  void disable();
  bool enabled() const { return enabled_; }

 private:
  std::string name_;
  std::vector<InputAction> actions_;
  bool enabled_ = false;
};

class InputActionSet {
 public:
  // Reads a definition (the game's lenient JSON; see docs/INPUT_ACTIONS.md).
  // Errors name the file; nothing when it does not read at all.
  static std::optional<InputActionSet> parse(std::string_view text, const std::string& fileName, Log& log);

  std::vector<InputActionMap>& maps() { return maps_; }
  const std::vector<InputActionMap>& maps() const { return maps_; }
  // "Action" (the first map that has it) or "Map/Action"; null when unknown.
  InputAction* findAction(std::string_view name);
  InputActionMap* findMap(std::string_view name);

  void removeAllOverrides();
  // {"bindings":[{"action":"Map/Action","id":"1","path":"<Keyboard>/e","interactions":"","processors":""}]}
  std::string saveOverridesJson() const;
  // Removes every override, then applies the saved ones. Text that is not an
  // overrides document is reported and changes nothing (false); entries for
  // actions or bindings that no longer exist, or with a path that names no
  // control, are skipped with a warning and those bindings keep their default.
  bool loadOverridesJson(std::string_view json, Log& log);
  // The same without logging: the caller decides what to say.
  OverridesReport applyOverridesJson(std::string_view json);

  // Once a frame, after Input has its events.
  void update(const Input& in);

 private:
  std::vector<InputActionMap> maps_;
};

}  // namespace kelto
