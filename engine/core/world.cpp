#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/core/gui_event.h"
#include "engine/core/prefetch.h"
#include "engine/core/static_state.h"
#include "engine/core/walk_ahead.h"

namespace kelto {

namespace {
World* g_current = nullptr;
}  // namespace

World* World::current() { return g_current; }

size_t World::newServiceSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

World::World() {
  g_current = this;
  resetAllStaticState();
  activeScene_ = &createScene("Untitled");
}

World::World(Isolated) : isolated_(true) { activeScene_ = &createScene("Untitled"); }

World::~World() {
  // Objects go first, while the services they use still exist.
  // By position: a callback that frees an object may shorten the list.
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (o && o->live_ && o->activeInHierarchy_)
      for (auto& c : o->components_)
        if (c->activeNow_) deactivateComponent(*c);
  }
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  for (size_t i = 0; i < objects_.size(); ++i)
    if (SceneObject* o = objects_[i].get())
      for (auto& c : o->components_)
        if (c->loaded_) c->onDestroy();
  objects_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    // A service going away is no longer found by the ones still running down.
    serviceSlots_[it->slot] = nullptr;
    services_.erase(it->type);
  }
  if (isolated_) return;
  resetAllStaticState();
  if (g_current == this) g_current = nullptr;
}

// ---------------------------------------------------------------- objects

SceneObject& World::createObject(std::string name, Node* parent, bool live) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  ref.scene_ = parent ? parent->object().scene_ : activeScene_;
  ref.persistent_ = parent ? parent->object().persistent_ : false;
  ref.live_ = live;
  ref.slot_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(obj));
  if (parent) {
    ref.node_.parent_ = parent;
    ref.node_.forgetPosition();
    parent->addChild(&ref.node_);
  }
  ref.activeInHierarchy_ = live && (!parent || parent->object().activeInHierarchy_);
  return ref;
}

void World::bringToLife(SceneObject& root) {
  // Mark the whole tree live, then activate depth first, parents before children.
  // The walk's list is kept between calls: growing a fresh one for a large
  // tree is a large request every time.
  std::vector<SceneObject*> stack = std::move(lifeStack_);
  stack.clear();
  stack.push_back(&root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->live_ = true;
    for (Node* c : o->node_.children()) stack.push_back(&c->object());
  }
  lifeStack_ = std::move(stack);
  Node* p = root.node_.parent();
  refreshHierarchy(root, !p || p->object().activeInHierarchy_);
}

void World::bringToLife(SceneObject& root, std::span<SceneObject* const> tree) {
  for (size_t i = 0; i < tree.size(); ++i) {
    if (i + 8 < tree.size()) prefetch::forRead(tree[i + 8]);
    tree[i]->live_ = true;
  }
  Node* p = root.node_.parent();
  refreshHierarchy(root, !p || p->object().activeInHierarchy_);
}

void World::componentAdded(Component& c) {
  SceneObject& o = *c.object_;
  if (o.live_ && o.activeInHierarchy_) activateComponent(c);
}

void World::activateComponent(Component& c) {
  Handle<Component> h(&c);
  if (!c.loaded_) {
    c.loaded_ = true;
    c.onLoad();
    if (!h) return;
  }
  // onLoad may have switched things off again.
  if (!c.enabled_ || !c.object_->activeInHierarchy_ || c.activeNow_) return;
  c.activeNow_ = true;
  c.activeIndex_ = static_cast<int32_t>(active_.size());
  active_.push_back(&c);
  c.onActivate();
  if (h && c.activeNow_ && !c.started_ && c.startIndex_ < 0) {
    c.startIndex_ = static_cast<int32_t>(startQueue_.size());
    startQueue_.push_back(&c);
  }
}

void World::dropStart(Component& c) {
  if (c.startIndex_ < 0) return;
  auto i = static_cast<size_t>(c.startIndex_);
  c.startIndex_ = -1;
  if (i >= startQueue_.size() || startQueue_[i] != &c) return;
  startQueue_[i] = nullptr;
  ++startHoles_;
  if (callingStarts_) return;  // callStarts is walking the queue by position
  while (!startQueue_.empty() && !startQueue_.back()) {
    startQueue_.pop_back();
    --startHoles_;
  }
  if (startHoles_ > 256 && startHoles_ * 2 > startQueue_.size()) closeUpStarts();
}

void World::closeUpStarts() {
  size_t to = 0;
  for (Component* c : startQueue_) {
    if (!c) continue;
    c->startIndex_ = static_cast<int32_t>(to);
    startQueue_[to++] = c;
  }
  startQueue_.resize(to);
  startHoles_ = 0;
}

void World::deactivateComponent(Component& c) {
  if (!c.activeNow_) return;
  c.activeNow_ = false;
  // swap-remove from the active list
  auto i = static_cast<size_t>(c.activeIndex_);
  if (i < active_.size() && active_[i] == &c) {
    active_[i] = active_.back();
    active_[i]->activeIndex_ = static_cast<int32_t>(i);
    active_.pop_back();
  }
  c.activeIndex_ = -1;
  c.onDeactivate();
}

void World::refreshHierarchy(SceneObject& obj, bool parentActive) {
  bool now = obj.live_ && parentActive && obj.activeSelf_;
  bool was = obj.activeInHierarchy_;
  obj.activeInHierarchy_ = now;
  if (obj.components_.empty()) {
    // Nothing to call, so nothing can free it meanwhile: no handle to watch.
    refreshChildren(obj);
    return;
  }
  Handle<SceneObject> h(&obj);
  if (now && !was) {
    // Components added while walking are activated by componentAdded.
    for (size_t i = 0; i < obj.components_.size() && h; ++i) {
      Component& c = *obj.components_[i];
      if (obj.activeInHierarchy_) activateComponent(c);
    }
  } else if (!now && was) {
    for (size_t i = 0; i < obj.components_.size() && h; ++i) {
      Component& c = *obj.components_[i];
      deactivateComponent(c);
      stopRoutines(c);
    }
  } else if (now && was) {
    // Loaded objects that were never brought to life: make sure onLoad ran.
    for (size_t i = 0; i < obj.components_.size() && h; ++i)
      if (!obj.components_[i]->loaded_) activateComponent(*obj.components_[i]);
  }
  if (!h) return;
  refreshChildren(obj);
}

void World::refreshChildren(SceneObject& obj) {
  // Children see the state the parent has after its callbacks. Callbacks may
  // change the list, so a copy is walked: one buffer per depth, kept between
  // calls, so walking a tree allocates nothing once the buffers have grown.
  if (obj.node_.children_.empty()) return;
  if (walkBuffers_.size() <= walkDepth_) walkBuffers_.resize(walkDepth_ + 1);
  std::vector<Node*> children = std::move(walkBuffers_[walkDepth_]);
  children.assign(obj.node_.children_.begin(), obj.node_.children_.end());
  ++walkDepth_;
  ahead::walk(children, [&](Node* c) { refreshHierarchy(c->object(), obj.activeInHierarchy_); });
  --walkDepth_;
  walkBuffers_[walkDepth_] = std::move(children);
}

void World::setObjectActive(SceneObject& obj, bool on) {
  if (obj.activeSelf_ == on) return;
  obj.activeSelf_ = on;
  ++switchStamp_;
  if (!obj.live_) return;
  Node* p = obj.node_.parent();
  refreshHierarchy(obj, !p || p->object().activeInHierarchy_);
}

void World::setComponentEnabled(Component& c, bool on) {
  if (!c.object_->live_ || !c.object_->activeInHierarchy_) return;
  if (on) activateComponent(c);
  else deactivateComponent(c);
}

void World::onReparented(SceneObject& obj) {
  Node* p = obj.node_.parent();
  if (p) {
    obj.scene_ = p->object().scene_;
    obj.persistent_ = p->object().persistent_;
  }
  if (obj.live_) refreshHierarchy(obj, !p || p->object().activeInHierarchy_);
}

void World::markPersistent(SceneObject& obj) {
  SceneObject* root = &obj;
  while (root->node_.parent()) root = &root->node_.parent()->object();
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->persistent_ = true;
    o->scene_ = nullptr;
    for (Node* c : o->node_.children()) stack.push_back(&c->object());
  }
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> r;
  for (auto& o : objects_)
    if (o && !o->node_.parent()) r.push_back(o.get());
  return r;
}

namespace {
SceneObject* findActiveIn(SceneObject& o, std::string_view name) {
  if (!o.activeInHierarchy()) return nullptr;
  if (o.name() == name) return &o;
  for (Node* c : o.node().children())
    if (auto* f = findActiveIn(c->object(), name)) return f;
  return nullptr;
}
}  // namespace

SceneObject* World::findActiveObject(std::string_view name) const {
  for (SceneObject* r : roots())
    if (r->live_ && !r->destroyPending_)
      if (auto* f = findActiveIn(*r, name)) return f;
  return nullptr;
}

SceneObject* World::findById(std::string_view id) const {
  for (auto& o : objects_)
    if (o && o->id_ && *o->id_ == id && !o->destroyPending_) return o.get();
  return nullptr;
}

void World::destroy(SceneObject& obj, float delay) {
  if (delay > 0) {
    delayedDestroy_.push_back({Handle<SceneObject>(&obj), clock_.time() + delay});
    return;
  }
  if (obj.destroyPending_) return;
  obj.destroyPending_ = true;
  destroyQueue_.emplace_back(&obj);
}

void World::destroyTree(SceneObject& obj) {
  // Deactivate first (onDeactivate), then onDestroy, children before parents.
  if (obj.activeInHierarchy_) {
    Handle<SceneObject> h(&obj);
    obj.activeSelf_ = false;
    ++switchStamp_;
    Node* p = obj.node_.parent();
    refreshHierarchy(obj, !p || p->object().activeInHierarchy_);
    if (!h) return;
  }
  // The children go with their parent, so the parent lets go of them all at
  // once rather than one at a time (which costs the number of children each).
  ChildList children = std::move(obj.node_.children_);
  obj.node_.children_.clear();
  ahead::walk(children, [&](Node* c) { destroyTree(c->object()); });
  for (auto& c : obj.components_) {
    stopRoutines(*c);
    if (c->loaded_) {
      c->loaded_ = false;
      c->onDestroy();
    }
  }
  if (Node* p = obj.node_.parent()) p->removeChild(&obj.node_);
  obj.node_.parent_ = nullptr;
  obj.node_.forgetPosition();
  freeObject(obj);
}

void World::freeObject(SceneObject& obj) {
  if (obj.slot_ >= objects_.size() || objects_[obj.slot_].get() != &obj) return;
  for (auto& c : obj.components_) dropStart(*c);
  std::unique_ptr<SceneObject> keep = std::move(objects_[obj.slot_]);
  ++switchStamp_;  // its block, and its components', may hold a new one next
  ++freedSlots_;
  // Empty slots at the end go at once (a tree made last and freed leaves the
  // list as it was), so closing up, which rewrites every remaining object's
  // slot, is left for holes in the middle.
  while (!objects_.empty() && !objects_.back()) {
    objects_.pop_back();
    --freedSlots_;
  }
  if (freedSlots_ > 64 && freedSlots_ * 2 > objects_.size()) compactObjects();
  // Unhook children so nothing points at the freed node (they were destroyed already).
  keep->node_.children_.clear();
}

void World::compactObjects() {
  size_t to = 0;
  for (size_t from = 0; from < objects_.size(); ++from) {
    if (!objects_[from]) continue;
    objects_[from]->slot_ = static_cast<uint32_t>(to);
    if (from != to) objects_[to] = std::move(objects_[from]);
    ++to;
  }
  objects_.resize(to);
  freedSlots_ = 0;
}

void World::destroyImmediate(SceneObject& obj) { destroyTree(obj); }

void World::processDestroyQueue() {
  for (size_t i = 0; i < delayedDestroy_.size();) {
    if (!delayedDestroy_[i].obj) {
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
    } else if (clock_.time() >= delayedDestroy_[i].at) {
      SceneObject* o = delayedDestroy_[i].obj.get();
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
      destroy(*o);
    } else {
      ++i;
    }
  }
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : queue)
      if (SceneObject* o = h.get()) destroyTree(*o);
  }
}

// ---------------------------------------------------------------- scenes

Scene& World::createScene(std::string name, std::string path, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->name = std::move(name);
  s->path = std::move(path);
  s->buildIndex = buildIndex;
  scenes_.push_back(std::move(s));
  return *scenes_.back();
}

void World::unloadScene(Scene& s) {
  std::vector<Handle<SceneObject>> doomed;
  for (auto& o : objects_)
    if (o && o->scene_ == &s && !o->node_.parent()) doomed.emplace_back(o.get());
  for (auto& h : doomed)
    if (SceneObject* o = h.get()) destroyTree(*o);
  if (activeScene_ == &s) activeScene_ = nullptr;
  std::erase_if(scenes_, [&](auto& p) { return p.get() == &s; });
}

// ---------------------------------------------------------------- phases

int World::addPhaseHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  phaseHooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void World::removePhaseHook(int id) {
  std::erase_if(phaseHooks_, [id](auto& h) { return h.id == id; });
}

void World::runPhase(FramePhase p) {
  std::vector<std::function<void()>> hooks;
  for (auto& h : phaseHooks_)
    if (h.phase == p) hooks.push_back(h.fn);
  for (auto& f : hooks) f();
}

void World::queueGuiEvent(const GuiEvent& e) { guiEvents_.push_back(e); }

void World::notifyTrigger(SceneObject& a, SceneObject& b, bool enter) {
  Handle<SceneObject> ha(&a), hb(&b);
  // Every component of an active object hears its trigger volumes, enabled
  // or not: a relay switched off still relays (the scripts that must be
  // enabled to act check it themselves).
  // A callback that switches its own object off ends the delivery there.
  auto hears = [](const Handle<SceneObject>& h) {
    const SceneObject* o = h.get();
    return o && o->live_ && o->activeInHierarchy_;
  };
  auto deliver = [&](Handle<SceneObject>& self, Handle<SceneObject>& other) {
    if (!hears(self)) return;
    std::vector<Handle<Component>> comps;
    for (auto& c : self.get()->components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
      if (!hears(self)) return;
      Component* c = h.get();
      SceneObject* o = other.get();
      if (!c || !o) continue;
      if (enter) c->onTriggerEnter(*o);
      else c->onTriggerExit(*o);
    }
  };
  deliver(ha, hb);
  if (hb && ha) deliver(hb, ha);
}

std::vector<Handle<SceneObject>> World::takeMovedObjects() {
  std::vector<Handle<SceneObject>> r = std::move(moved_);
  moved_.clear();
  return r;
}

void World::noteTransformChanged(SceneObject& obj) { moved_.emplace_back(&obj); }

// ---------------------------------------------------------------- routines

void World::startRoutine(Component& owner, Routine r) {
  if (r.done()) return;  // ran to completion without waiting
  Routine::Handle h = r.release();
  RoutineWait& w = h.promise().wait;
  if (w.fresh) {
    w.fresh = false;
    w.startTime = w.kind == WaitKind::RealSeconds ? clock_.unscaledTime() : clock_.time();
    w.startFrame = stampFrame();
  }
  routines_.push_back({Handle<Component>(&owner), &owner, h});
}

void World::stopRoutines(Component& owner) {
  for (auto& r : routines_)
    if (r.ownerRaw == &owner && r.handle) {
      // A routine that stops its own object (a delayed event hiding the panel
      // it sits on) is still inside its resume: the scheduler frees it once it
      // has come back, never while its frame is in use.
      if (r.handle == running_) runningStopped_ = true;
      else r.handle.destroy();
      r.handle = {};
    }
}

bool World::waitSatisfied(RoutineWait& w, bool endOfFrame) const {
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame && !(w.seconds < 0 && w.startFrame == static_cast<long long>(clock_.frameCount()));
  if (w.startFrame == static_cast<long long>(clock_.frameCount())) return false;  // never in the frame that started it
  constexpr double eps = 1e-9;
  switch (w.kind) {
    case WaitKind::GameSeconds: return clock_.time() + eps >= w.startTime + w.seconds;
    case WaitKind::RealSeconds: return clock_.unscaledTime() + eps >= w.startTime + w.seconds;
    case WaitKind::Condition: return !w.condition || w.condition();
    case WaitKind::NextFrame: return true;
    case WaitKind::None: return true;
    case WaitKind::EndOfFrame: return false;
  }
  return false;
}

long long World::stampFrame() const {
  // A routine started between frames counts the coming frame as its first.
  auto f = static_cast<long long>(clock_.frameCount());
  return inFrame_ ? f : f - 1;
}

void World::resumeRoutines(bool endOfFrame) {
  // Only the routines present now; ones started meanwhile wait for the next pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].handle) continue;
    if (!routines_[i].owner) {
      routines_[i].handle.destroy();
      routines_[i].handle = {};
      continue;
    }
    RoutineWait& w = routines_[i].handle.promise().wait;
    if (!waitSatisfied(w, endOfFrame)) continue;
    Routine::Handle h = routines_[i].handle;
    Routine::Handle outer = std::exchange(running_, h);
    bool outerStopped = std::exchange(runningStopped_, false);
    h.resume();  // may start or stop routines (the vector may grow)
    bool stopped = runningStopped_;
    running_ = outer;
    runningStopped_ = outerStopped;
    if (stopped) {
      h.destroy();
      continue;
    }
    if (h.done()) {
      h.destroy();
      routines_[i].handle = {};
      continue;
    }
    RoutineWait& nw = h.promise().wait;
    if (nw.fresh) {
      nw.fresh = false;
      nw.startTime = nw.kind == WaitKind::RealSeconds ? clock_.unscaledTime() : clock_.time();
      // An end-of-frame wait started during the end-of-frame pass means the next frame's end.
      nw.startFrame = stampFrame();
      if (endOfFrame && nw.kind == WaitKind::EndOfFrame) nw.seconds = -1;
    }
  }
  std::erase_if(routines_, [](auto& r) { return !r.handle; });
}

// ---------------------------------------------------------------- the frame

void World::callStarts() {
  if (callingStarts_) return;
  // Only the components waiting now; ones activated by these starts wait for the next frame.
  const size_t n = startQueue_.size();
  callingStarts_ = true;
  for (size_t i = 0; i < n; ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;  // freed before its first frame
    startQueue_[i] = nullptr;
    c->startIndex_ = -1;
    if (c->started_) continue;
    if (!c->activeNow_) continue;  // started when it is next activated
    c->started_ = true;
    c->onStart();  // may free other waiting components, which empty their entries
  }
  callingStarts_ = false;
  startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<long>(n));
  closeUpStarts();
}

void World::step(float realDelta) {
  inFrame_ = true;
  runPhase(FramePhase::Input);
  clock_.advance(realDelta);
  runPhase(FramePhase::BeforeStart);
  callStarts();

  auto snapshot = active_;
  std::vector<Handle<Component>> handles(snapshot.begin(), snapshot.end());
  for (auto& h : handles)
    if (Component* c = h.get(); c && c->activeNow_ && c->started_) c->onUpdate();

  resumeRoutines(false);
  runPhase(FramePhase::Physics);

  snapshot = active_;
  handles.assign(snapshot.begin(), snapshot.end());
  for (auto& h : handles)
    if (Component* c = h.get(); c && c->activeNow_ && c->started_) c->onLateUpdate();

  runPhase(FramePhase::Render);

  auto events = std::move(guiEvents_);
  guiEvents_.clear();
  runPhase(FramePhase::Gui);
  for (const GuiEvent& e : events) {
    snapshot = active_;
    handles.assign(snapshot.begin(), snapshot.end());
    for (auto& h : handles)
      if (Component* c = h.get(); c && c->activeNow_) c->onGui(e);
  }

  resumeRoutines(true);
  processDestroyQueue();
  runPhase(FramePhase::EndOfFrame);
  inFrame_ = false;
  clock_.endFrame();
}

}  // namespace kelto
