// The scene loader's last steps: references resolved against the plans
// (or objects the World already holds), then objects built dormant and wired.
#include "engine/core/event_hook.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_yaml.h"

namespace kelto::scene_detail {

bool SceneBuilder::resolveOne(Pending& p) {
  const std::string& text = p.text;
  std::vector<std::string> rest;
  ObjPlan* plan = nullptr;
  SceneObject* ext = nullptr;
  if (text[0] == '#') {
    size_t slash = text.find('/');
    std::string id = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    if (slash != std::string::npos) rest = splitPath(text.substr(slash + 1));
    Scope* found = nullptr;
    for (Scope* s = p.scope; s && !plan; s = s->outer)
      if (auto it = s->ids.find(id); it != s->ids.end()) {
        plan = it->second;
        found = s;
      }
    // Objects kept from earlier scenes (the game manager) count too, and come
    // before the file's own object of that id: a level carries its own manager
    // so that it can be played alone, and that copy gives way (destroys
    // itself) when a manager is already running, so bindings must reach the
    // running one. Ids inside a prefab stay the prefab's own.
    if (world_ && (!plan || !found->outer))
      if (SceneObject* kept = world_->findById(id); kept && (!plan || kept->persistent())) {
        ext = kept;
        plan = nullptr;
      }
    if (!plan && !ext) {
      // A prefab checked on its own may name ids of the scenes that instance
      // it (the level manager); each scene's check resolves them.
      if (idsFromOutside_) return true;
      error(p.file, p.line, "unresolved reference '" + text + "': no object has the id '" + id + "'");
      return false;
    }
  } else {
    std::vector<std::string> parts = splitPath(text);
    if (auto it = p.scope->roots.find(parts[0]); it != p.scope->roots.end()) plan = it->second;
    if (!plan) {
      error(p.file, p.line, "unresolved reference '" + text + "': no object named '" + parts[0] + "' at the top");
      return false;
    }
    rest.assign(parts.begin() + 1, parts.end());
  }
  std::string walked = text.substr(0, text.find('/'));
  for (const std::string& part : rest) {
    if (plan) plan = childNamed(*plan, part);
    else if (ext) {
      Node* n = ext->node().find(part);
      ext = n ? &n->object() : nullptr;
    }
    if (!plan && !ext) {
      error(p.file, p.line, "unresolved reference '" + text + "': '" + walked + "' has no child '" + part + "'");
      return false;
    }
    walked += "/" + part;
  }
  p.plan = plan;
  p.external = ext;
  if (p.wanted) {
    if (plan) {
      for (auto& c : plan->components)
        if (c->type->isA(*p.wanted)) {
          p.specComp = c.get();
          break;
        }
    } else {
      p.externalComp = ext->getByType(*p.wanted);
    }
    if (!p.specComp && !p.externalComp) {
      error(p.file, p.line, "'" + text + "' has no " + p.wanted->name() + " component");
      return false;
    }
  }
  return true;
}

bool SceneBuilder::resolve() {
  for (CompSpec* c : comps_)
    for (Pending& p : c->pending) resolveOne(p);
  return errors_.empty();
}

void* SceneBuilder::navigate(const Pending& p) const {
  if (p.path.empty() || !p.path[0].field) return nullptr;
  void* at = p.path[0].field->in(p.comp->raw);
  const FieldType* ft = p.path[0].field->type;
  for (size_t i = 1; i < p.path.size(); ++i) {
    const Step& s = p.path[i];
    if (s.field) {
      at = s.field->inRecord(at);
      ft = s.field->type;
    } else {
      if (!ft->size || s.index >= ft->size(at)) return nullptr;
      at = ft->at(at, s.index);
      ft = ft->element;
    }
  }
  return at;
}

void SceneBuilder::createObjects(ObjPlan& plan, Node* parent) {
  SceneObject& o = world_->createObject(plan.name, parent, false);
  plan.built = &o;
  o.setOrigin({plan.fileName, plan.line});
  o.setId(plan.id);
  o.setLayer(plan.layer);
  o.setActive(plan.active);
  o.node().setLocalPosition(plan.position);
  o.node().setLocalRotation(plan.rotation);
  o.node().setLocalScale(plan.scale);
  for (auto& c : plan.components) {
    o.addComponent(std::move(c->instance), *c->type);
    c->raw->setOrigin({c->fileName, c->line});
    if (!c->enabled) c->raw->setEnabled(false);
  }
  for (auto& ch : plan.children) createObjects(*ch, &o.node());
}

std::vector<SceneObject*> SceneBuilder::build(Node* parent) {
  std::vector<SceneObject*> out;
  if (!world_ || !errors_.empty()) return out;
  for (auto& r : roots_) {
    createObjects(*r, parent);
    out.push_back(r->built);
  }
  for (CompSpec* c : comps_)
    for (const Pending& p : c->pending) wire(p);
  return out;
}

void SceneBuilder::wire(const Pending& p) {
  void* addr = navigate(p);
  if (!addr) return;
  SceneObject* obj = p.plan ? p.plan->built : p.external;
  Component* comp = p.specComp ? p.specComp->raw : p.externalComp;
  if (!obj) return;
  switch (p.what) {
    case Pending::What::Field:
      if (p.fieldType->kind == FieldKind::ObjectRef) *static_cast<Handle<SceneObject>*>(addr) = obj;
      else if (p.fieldType->kind == FieldKind::NodeRef) *static_cast<Handle<Node>*>(addr) = &obj->node();
      else if (p.fieldType->setComponent) p.fieldType->setComponent(addr, comp);
      break;
    case Pending::What::HookTarget:
    case Pending::What::HookArg: {
      auto& bindings = p.fieldType->kind == FieldKind::IntEventHook ? static_cast<IntEventHook*>(addr)->bindings()
                                                                    : static_cast<EventHook*>(addr)->bindings();
      if (p.binding >= bindings.size()) break;
      HookBinding& b = bindings[p.binding];
      if (p.what == Pending::What::HookArg) b.arg = Handle<SceneObject>(obj);
      else if (comp) b.targetComponent = comp;
      else b.targetObject = obj;
      break;
    }
  }
}

}  // namespace kelto::scene_detail
