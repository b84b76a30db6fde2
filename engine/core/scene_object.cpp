/*
 * Keeps an object's id, component list and message texts, and hands whatever reaches beyond it
 * (switching active, persistence, destruction) to the World. Lookups by type and calls from the
 * World both rely on the links set when a component is added. Message texts start from the path of
 * names.
 */
#include "engine/core/scene_object.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/reflect/type_info.h"

namespace kelto {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), node_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Handles read empty before the components go, and the components go while
  // the rest of the object is still whole.
  life_.reset();
  components_.clear();
}

const std::string& SceneObject::id() const {
  static const std::string none;
  return id_ ? *id_ : none;
}

void SceneObject::setId(std::string id) {
  // An empty id frees the string, so a reference got from id() must not be held across this call.
  if (id.empty()) id_.reset();
  else if (id_) *id_ = std::move(id);
  else id_ = std::make_unique<std::string>(std::move(id));
}

void SceneObject::changeActive(bool on) { world_->setObjectActive(*this, on); }

void SceneObject::markPersistent() { world_->markPersistent(*this); }

void SceneObject::destroy(float delay) { world_->destroy(*this, delay); }

Component* SceneObject::getByType(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->type_ && c->type_->isA(type)) return c.get();
  return nullptr;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->world_ = world_;
  raw->type_ = &type;
  components_.push_back(std::move(c));
  // Comes last: on an active object this may run onLoad and onActivate at once, which need the
  // links above.
  world_->componentAdded(*raw);
  return raw;
}

std::string SceneObject::where() const {
  std::string spot = origin_.text();
  return spot.empty() ? fmt::format("\"{}\"", path()) : fmt::format("\"{}\" ({})", path(), spot);
}

std::string SceneObject::whereInFile() const {
  std::string spot = origin_.text();
  return spot.empty() ? std::string() : " (at \"" + path() + "\", " + spot + ")";
}

std::string SceneObject::path() const {
  std::string p = name_;
  // Climbs to the root, putting each parent in front: C under B under A gives "A/B/C".
  for (Node* n = node_.parent(); n; n = n->parent()) p = n->object().name() + "/" + p;
  return p;
}

}  // namespace kelto
