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

bool InputAction::bindingReads(int index) const {
  return validIndex(bindings_, index) && controls_[static_cast<size_t>(index)].has_value();
}

bool InputAction::setOverridePath(int index, std::string path, Log& log) {
  if (!validIndex(bindings_, index)) {
    log.errorf("input action {}/{}: no binding {} (it has {})", map_, name_, index, bindings_.size());
    return false;
  }
  if (!parseControlPath(path)) {
    if (keepBound_) {
      bool another = false;
      for (int i = 0; i < static_cast<int>(bindings_.size()); ++i)
        if (i != index && bindingReads(i)) another = true;
      if (!another) {
        log.errorf("input action {}/{}: '{}' is no control, and the action must keep a binding; kept '{}'", map_,
                   name_, path, bindings_[static_cast<size_t>(index)].effectivePath());
        return false;
      }
    }
    log.warningf("input action {}/{}: unknown control path '{}'", map_, name_, path);
  }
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
  firstUpdate_ = on;
  awaitRelease_ = false;
}

void InputAction::update(const Input& in) {
  triggered_ = false;
  if (!enabled_) return;
  // Without this, the key that opens a menu (switching to the menu's map)
  // would press the menu map's action in the next frame while still held.
  if (firstUpdate_) {
    firstUpdate_ = false;
    if (type_ == ActionType::Button) {
      bool heldBefore = false;
      for (size_t i = 0; i < bindings_.size(); ++i) {
        if (!controls_[i] || controls_[i]->wentDown(in)) continue;
        Vec2 v = controls_[i]->read(in);
        if ((controls_[i]->isVector() ? v.length() : std::fabs(v.x)) >= kPressPoint) heldBefore = true;
      }
      awaitRelease_ = heldBefore;
    }
  }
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
  if (awaitRelease_) {
    if (actuated) actuated = false;
    else awaitRelease_ = false;
  }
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
  OverridesReport r = applyOverridesJson(json);
  if (!r.readable) {
    log.errorf("input overrides do not read: {}", r.unreadable);
    return false;
  }
  for (const std::string& s : r.skipped) log.warningf("input overrides: {}; skipped", s);
  return true;
}

OverridesReport InputActionSet::applyOverridesJson(std::string_view json) {
  OverridesReport report;
  JsonParseResult r = parseJson(json);
  if (!r.ok()) {
    report.unreadable = r.error->toString();
    return report;
  }
  const JsonValue& list = r.value["bindings"];
  if (!r.value.isObject() || !list.isArray()) {
    report.unreadable = "expected an object with a 'bindings' list";
    return report;
  }
  report.readable = true;
  removeAllOverrides();
  Log quiet;
  quiet.setStderr(false);
  for (const JsonValue& e : list.elements()) {
    std::string actionName = e["action"].asString();
    std::string id = e["id"].asString();
    std::string path = e["path"].asString();
    InputAction* a = findAction(actionName);
    int index = -1;
    if (a)
      for (size_t i = 0; i < a->bindings().size(); ++i)
        if (a->bindings()[i].id == id) index = static_cast<int>(i);
    if (index < 0) {
      report.skipped.push_back(fmt::format("no binding '{}' of action '{}' any more", id, actionName));
      continue;
    }
    // A control this version does not know would leave the binding reading
    // nothing: the default stays instead.
    if (!parseControlPath(path)) {
      report.skipped.push_back(fmt::format("'{}' of action '{}' names no control", path, actionName));
      continue;
    }
    a->setOverridePath(index, path, quiet);
    a->setOverrideExtras(index, e["interactions"].asString(), e["processors"].asString());
  }
  return report;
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
      action.setKeepBound(a["keepBound"].asBool());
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
      if (action.keepBound()) {
        bool reads = false;
        for (int i = 0; i < static_cast<int>(action.bindings().size()); ++i) reads = reads || action.bindingReads(i);
        if (!reads) log.warningf("{}: action {}/{} must keep a binding, but none of its bindings reads a control", fileName, mapName, name);
      }
      map.actions().push_back(std::move(action));
    }
    set.maps_.push_back(std::move(map));
  }
  return set;
}

}  // namespace kelto
