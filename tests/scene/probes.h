// Component types the scene tests load: targets for hooks, and a component
// with a field of every kind the loader reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/key_id.h"
#include "engine/core/layer_set.h"
#include "engine/core/math.h"
#include "engine/core/resource.h"
#include "engine/core/scene_object.h"
#include "engine/scene/prefab.h"

namespace kelto::test {

struct ProbeTarget : Script {
  std::string label;
  int32_t count = 0;
  int32_t hits = 0;
  int32_t lastInt = -1;
  float lastFloat = -1;
  std::string lastText;
  bool flag = false;
  Handle<SceneObject> lastRef;
  int loads = 0;

  void hit() { ++hits; }
  void setInt(int32_t v) { lastInt = v; }
  void setFloat(float v) { lastFloat = v; }
  void setText(std::string v) { lastText = std::move(v); }
  void setFlag(bool v) { flag = v; }
  void setRef(SceneObject* o) { lastRef = o; }
  void onLoad() override { ++loads; }
};

// A special kind of target, for references that name a type explicitly.
struct ProbeSpecial : ProbeTarget {};

struct ProbeEntry {
  std::string label;
  Handle<ProbeTarget> who;
  EventHook hook;
};

struct ProbeLinks : Script {
  Handle<SceneObject> other;
  Handle<Node> node;
  Handle<ProbeTarget> target;
  EventHook onFire;
  IntEventHook onCount;
  std::vector<Handle<SceneObject>> list;
  std::vector<ProbeEntry> entries;
  ProbeEntry single;
  LayerSet mask;
  KeyId key;
  Rgba tint;
  Vec3 offset;
  Vec2 size;
  Vec2i cell;
  Quat turn;
  float speed = 1;
  int32_t count = 0;
  bool on = false;
  std::string text = "default";
  std::shared_ptr<TextResource> notes;
  std::shared_ptr<Prefab> spawn;

  // What was wired when the lifecycle first reached this component.
  bool otherAtLoad = false;
  bool targetAtLoad = false;
  void onLoad() override {
    otherAtLoad = static_cast<bool>(other);
    targetAtLoad = static_cast<bool>(target);
  }
};

// Keeps its object across scene loads.
struct ProbeKeeper : Script {
  void onLoad() override { object().markPersistent(); }
};

}  // namespace kelto::test
