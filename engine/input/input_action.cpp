#include "engine/input/input_action.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/json/json.h"

namespace kelto {
namespace {

constexpr float kPressPoint = 0.5f;

bool validIndex(const std::vector<InputBinding>& b, int i) { return i >= 0 && static_cast<size_t>(i) < b.size(); }

}  // namespace

std::string_view actionPhaseName(ActionPhase p) {
  switch (p) {
    case ActionPhase::Disabled: return "Disabled";
    case ActionPhase::Waiting: return "Waiting";
    case ActionPhase::Started: return "Started";
    case ActionPhase::Performed: return "Performed";
    case ActionPhase::Canceled: return "Canceled";
  }
  return "Disabled";
}

// ---------------------------------------------------------------- actions

void InputAction::addBinding(InputBinding b) {
  if (b.id.empty()) b.id = std::to_string(bindings_.size());
  bindings_.push_back(std::move(b));
  refreshControls();
}

void InputAction::refreshControls() {
  controls_.clear();
  for (auto& b : bindings_) controls_.push_back(parseControlPath(b.effectivePath()));
}

bool InputAction::setOverridePath(int index, std::string path, Log& log) {
  if (!validIndex(bindings_, index)) {
    log.errorf("input action {}/{}: no binding {} (it has {})", map_, name_, index, bindings_.size());
    return false;
  }
  if (!parseControlPath(path)) log.warningf("input action {}/{}: unknown control path '{}'", map_, name_, path);
  bindings_[static_cast<size_t>(index)].overridePath = std::move(path);
  refreshControls();
  return true;
}

bool InputAction::removeOverride(int index, Log& log) {
  if (!validIndex(bindings_, index)) {
    log.errorf("input action {}/{}: no binding {} (it has {})", map_, name_, index, bindings_.size());
    return false;
  }
  auto& b = bindings_[static_cast<size_t>(index)];
  b.overridePath.reset();
  b.overrideInteractions.clear();
  b.overrideProcessors.clear();
  refreshControls();
  return true;
}

void InputAction::setOverrideExtras(int index, std::string interactions, std::string processors) {
  if (!validIndex(bindings_, index)) return;
  auto& b = bindings_[static_cast<size_t>(index)];
  b.overrideInteractions = std::move(interactions);
  b.overrideProcessors = std::move(processors);
}

void InputAction::removeAllOverrides() {
  for (auto& b : bindings_) {
    b.overridePath.reset();
    b.overrideInteractions.clear();
    b.overrideProcessors.clear();
  }
  refreshControls();
}

void InputAction::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  phase_ = on ? ActionPhase::Waiting : ActionPhase::Disabled;
  triggered_ = false;
  value_ = {};
  scalar_ = 0;
}

void InputAction::update(const Input& in) {
  triggered_ = false;
  if (!enabled_) return;
  // The strongest binding wins; the parts of a composite make one candidate.
  Vec2 best;
  float bestMag = 0;
  bool bestVector = false;
  Vec2 composite;
  bool hasComposite = false, compositeVector = false;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    if (!controls_[i]) continue;
    Vec2 v = controls_[i]->read(in);
    const std::string& part = bindings_[i].part;
    if (!part.empty()) {
      float amount = std::max(0.0f, controls_[i]->isVector() ? v.length() : v.x);
      hasComposite = true;
      if (part == "up") composite.y += amount, compositeVector = true;
      else if (part == "down") composite.y -= amount, compositeVector = true;
      else if (part == "right") composite.x += amount, compositeVector = true;
      else if (part == "left") composite.x -= amount, compositeVector = true;
      else if (part == "positive") composite.x += amount;
      else if (part == "negative") composite.x -= amount;
      continue;
    }
    float mag = controls_[i]->isVector() ? v.length() : std::fabs(v.x);
    if (mag > bestMag) {
      best = v;
      bestMag = mag;
      bestVector = controls_[i]->isVector();
    }
  }
  if (hasComposite) {
    composite = {std::clamp(composite.x, -1.0f, 1.0f), std::clamp(composite.y, -1.0f, 1.0f)};
    // Diagonals of four keys are as long as a full stick, not longer.
    if (compositeVector && composite.length() > 1) composite = composite.normalized();
    float mag = compositeVector ? composite.length() : std::fabs(composite.x);
    if (mag > bestMag) {
      best = composite;
      bestMag = mag;
      bestVector = compositeVector;
    }
  }
  bool actuated = type_ == ActionType::Button ? bestMag >= kPressPoint : bestMag > 0;
  if (!actuated) best = {}, bestMag = 0;
  Vec3 value{best.x, best.y, 0};
  float scalar = bestVector ? bestMag : best.x;

  bool active = phase_ == ActionPhase::Started || phase_ == ActionPhase::Performed;
  if (!active && actuated) {
    phase_ = ActionPhase::Performed;
    triggered_ = true;
  } else if (active && !actuated) {
    // Canceled, and back to waiting in the same frame; triggered says it happened.
    phase_ = ActionPhase::Waiting;
    triggered_ = true;
  } else if (active && type_ == ActionType::Value && !(value == value_)) {
    triggered_ = true;
  }
  value_ = value;
  scalar_ = scalar;
}

// ---------------------------------------------------------------- maps

InputAction* InputActionMap::findAction(std::string_view name) {
  for (auto& a : actions_)
    if (a.name() == name) return &a;
  return nullptr;
}

void InputActionMap::enable() {
  enabled_ = true;
  for (auto& a : actions_) a.setEnabled(true);
}

void InputActionMap::disable() {
  enabled_ = false;
  for (auto& a : actions_) a.setEnabled(false);
}

// ---------------------------------------------------------------- sets

InputAction* InputActionSet::findAction(std::string_view name) {
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    InputActionMap* m = findMap(name.substr(0, slash));
    return m ? m->findAction(name.substr(slash + 1)) : nullptr;
  }
  for (auto& m : maps_)
    if (InputAction* a = m.findAction(name)) return a;
  return nullptr;
}

InputActionMap* InputActionSet::findMap(std::string_view name) {
  for (auto& m : maps_)
    if (m.name() == name) return &m;
  return nullptr;
}

void InputActionSet::removeAllOverrides() {
  for (auto& m : maps_)
    for (auto& a : m.actions()) a.removeAllOverrides();
}

void InputActionSet::update(const Input& in) {
  for (auto& m : maps_)
    for (auto& a : m.actions()) a.update(in);
}

std::string InputActionSet::saveOverridesJson() const {
  JsonValue doc = JsonValue::object();
  JsonValue& list = doc.set("bindings", JsonValue::array());
  for (auto& m : maps_)
    for (auto& a : m.actions())
      for (auto& b : a.bindings()) {
        if (!b.overridePath) continue;
        JsonValue e = JsonValue::object();
        e.set("action", m.name() + "/" + a.name());
        e.set("id", b.id);
        e.set("path", *b.overridePath);
        e.set("interactions", b.overrideInteractions);
        e.set("processors", b.overrideProcessors);
        list.push(std::move(e));
      }
  return doc.write();
}

bool InputActionSet::loadOverridesJson(std::string_view json, Log& log) {
  JsonParseResult r = parseJson(json);
  if (!r.ok()) {
    log.errorf("input overrides do not read: {}", r.error->toString());
    return false;
  }
  const JsonValue& list = r.value["bindings"];
  if (!r.value.isObject() || !list.isArray()) {
    log.error("input overrides do not read: expected an object with a 'bindings' list");
    return false;
  }
  removeAllOverrides();
  for (const JsonValue& e : list.elements()) {
    std::string actionName = e["action"].asString();
    std::string id = e["id"].asString();
    InputAction* a = findAction(actionName);
    int index = -1;
    if (a)
      for (size_t i = 0; i < a->bindings().size(); ++i)
        if (a->bindings()[i].id == id) index = static_cast<int>(i);
    if (index < 0) {
      log.warningf("input overrides: no binding '{}' of action '{}' any more; skipped", id, actionName);
      continue;
    }
    a->setOverridePath(index, e["path"].asString(), log);
    a->setOverrideExtras(index, e["interactions"].asString(), e["processors"].asString());
  }
  return true;
}

// ---------------------------------------------------------------- definitions

std::optional<InputActionSet> InputActionSet::parse(std::string_view text, const std::string& fileName, Log& log) {
  JsonParseResult r = parseJson(text);
  if (!r.ok()) {
    log.errorf("{}:{}", fileName, r.error->toString());
    return std::nullopt;
  }
  const JsonValue& maps = r.value["maps"];
  if (!maps.isArray()) {
    log.errorf("{}: expected an object with a 'maps' list", fileName);
    return std::nullopt;
  }
  InputActionSet set;
  for (const JsonValue& m : maps.elements()) {
    std::string mapName = m["name"].asString();
    if (mapName.empty()) {
      log.errorf("{}: an action map without a name is skipped", fileName);
      continue;
    }
    InputActionMap map(mapName);
    for (const JsonValue& a : m["actions"].elements()) {
      std::string name = a["name"].asString();
      if (name.empty()) {
        log.errorf("{}: map {}: an action without a name is skipped", fileName, mapName);
        continue;
      }
      std::string type = a.has("type") ? a["type"].asString() : "Button";
      if (type != "Button" && type != "Value") {
        log.errorf("{}: action {}/{}: type '{}' is not Button or Value", fileName, mapName, name, type);
        continue;
      }
      InputAction action(name, mapName, type == "Value" ? ActionType::Value : ActionType::Button);
      for (const JsonValue& b : a["bindings"].elements()) {
        InputBinding binding;
        binding.id = b["id"].asString();
        binding.path = b["path"].asString();
        binding.part = b["part"].asString();
        binding.interactions = b["interactions"].asString();
        binding.processors = b["processors"].asString();
        if (!parseControlPath(binding.path))
          log.warningf("{}: action {}/{}: unknown control path '{}'", fileName, mapName, name, binding.path);
        action.addBinding(std::move(binding));
      }
      map.actions().push_back(std::move(action));
    }
    set.maps_.push_back(std::move(map));
  }
  return set;
}

}  // namespace kelto
