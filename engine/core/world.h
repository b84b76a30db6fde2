// One run of the game: the loaded scenes, the objects kept across scene loads,
// the clock, the log and the services; it steps frames in a fixed order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace kelto {

struct GuiEvent;

struct Scene {
  std::string name;
  std::string path;
  int buildIndex = -1;
  LifeToken life = newLifeToken();
};

// Points of the frame at which services run, in order.
enum class FramePhase {
  Input,        // platform events become input state and GUI events
  BeforeStart,  // after the clock advanced, before start calls
  Physics,      // transforms go to physics; trigger notices
  Render,       // cameras, the world, then the UI
  Gui,          // GUI passes
  EndOfFrame,   // after end-of-frame routines and deferred destruction (scene changes)
};

class Service {
 public:
  virtual ~Service() = default;
};

class World {
 public:
  World();
  // A world for tools beside a running one (`kelto check` while the game
  // plays): it resets no static state and never becomes World::current(), so
  // nothing built in it may run game code that reads static state.
  struct Isolated {};
  explicit World(Isolated);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World of this run, for the game's static operations (text lookups,
  // isGoing) that have no object to start from. Null when none exists.
  static World* current();

  Log& log() { return log_; }
  FrameClock& clock() { return clock_; }
  const FrameClock& clock() const { return clock_; }

  // --- objects -------------------------------------------------------------
  // A new root object in the active scene. live=false builds it without
  // lifecycle calls until bringToLife (loaders, cloning).
  SceneObject& createObject(std::string name, Node* parent = nullptr, bool live = true);
  void bringToLife(SceneObject& root);
  // The same for a tree whose every object is listed (a copy lists what it
  // made), so marking it live reads the list instead of walking the tree.
  void bringToLife(SceneObject& root, std::span<SceneObject* const> tree);
  void destroy(SceneObject& obj, float delay = 0);
  // Destroys at once (scene unloading); lifecycle calls are made.
  void destroyImmediate(SceneObject& obj);
  // Every live root, in creation order.
  std::vector<SceneObject*> roots() const;
  size_t objectCount() const { return objects_.size() - freedSlots_; }
  // Components waiting for their first frame's start call (dead ones may still be counted).
  size_t pendingStarts() const { return startQueue_.size(); }
  // An active object by name, searched depth first over every root.
  SceneObject* findActiveObject(std::string_view name) const;
  SceneObject* findById(std::string_view id) const;
  void markPersistent(SceneObject& obj);

  // --- scenes --------------------------------------------------------------
  Scene& createScene(std::string name, std::string path = {}, int buildIndex = -1);
  Scene* activeScene() const { return activeScene_; }
  void setActiveScene(Scene* s) { activeScene_ = s; }
  // Destroys every object of the scene (persistent ones excepted) at once.
  void unloadScene(Scene& s);
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

  // --- services and phases -------------------------------------------------
  // A lookup is an index into a short list: scripts ask for services many
  // times per frame each.
  template <class T>
  T* service() const {
    size_t slot = serviceSlot<T>();
    return slot < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[slot]) : nullptr;
  }
  template <class T>
  T& setService(std::unique_ptr<T> s) {
    T& ref = *s;
    size_t slot = serviceSlot<T>();
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = &ref;
    services_[std::type_index(typeid(T))] = std::move(s);
    serviceOrder_.push_back({std::type_index(typeid(T)), slot});
    return ref;
  }
  // Returns an id for removePhaseHook.
  int addPhaseHook(FramePhase phase, std::function<void()> hook);
  void removePhaseHook(int id);

  // --- the frame -----------------------------------------------------------
  void step(float realDelta);
  void queueGuiEvent(const GuiEvent& e);
  // Calls the trigger callbacks of every component of both objects (while an
  // object is active, its components hear triggers enabled or not).
  void notifyTrigger(SceneObject& a, SceneObject& b, bool enter);
  bool quitRequested() const { return quitRequested_; }
  // Whether a frame is being stepped (false between frames, where tests and
  // tools call scripts directly).
  bool inFrame() const { return inFrame_; }
  void requestQuit() { quitRequested_ = true; }

  // Components that are active and enabled now (for services and the overlay).
  const std::vector<Component*>& activeComponents() const { return active_; }

  // Changes whenever an object's own active flag changes or an object (with
  // its components) is freed: a script that set a switch and finds the same
  // count next frame knows the switch is still as it left it.
  uint64_t switchStamp() const { return switchStamp_; }

  // Objects whose placement changed since the physics world last looked.
  std::vector<Handle<SceneObject>> takeMovedObjects();

  // Internal, for SceneObject, Node and Component.
  void noteTransformChanged(SceneObject& obj);
  void onReparented(SceneObject& obj);
  void setObjectActive(SceneObject& obj, bool on);
  void setComponentEnabled(Component& c, bool on);
  void componentAdded(Component& c);
  void startRoutine(Component& owner, Routine r);
  void stopRoutines(Component& owner);

 private:
  struct RoutineEntry {
    Handle<Component> owner;
    Component* ownerRaw = nullptr;
    Routine::Handle handle;
  };
  struct DelayedDestroy {
    Handle<SceneObject> obj;
    double at;
  };

  void refreshHierarchy(SceneObject& obj, bool parentActive);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void callStarts();
  void resumeRoutines(bool endOfFrame);
  bool waitSatisfied(RoutineWait& w, bool endOfFrame) const;
  void runPhase(FramePhase p);
  void processDestroyQueue();
  void freeObject(SceneObject& obj);
  void destroyTree(SceneObject& obj);
  void refreshChildren(SceneObject& obj);

  Log log_;
  FrameClock clock_;
  // In creation order. Freeing an object empties its slot (found through the
  // object's own index), and the list closes up once half of it is empty, so
  // freeing stays cheap however many objects there are.
  std::vector<std::unique_ptr<SceneObject>> objects_;
  size_t freedSlots_ = 0;
  void compactObjects();
  std::vector<std::vector<Node*>> walkBuffers_;  // refreshHierarchy's copies of child lists, by depth
  size_t walkDepth_ = 0;
  std::vector<SceneObject*> lifeStack_;  // bringToLife's walk, kept between calls
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  std::vector<Component*> active_;
  // Components waiting for their first frame, in the order they were
  // activated. A component freed before then empties its own entry (it knows
  // its place), and the queue closes up once half of it is empty, so a world
  // that copies and frees objects without stepping neither grows it nor keeps
  // anything of the freed components.
  std::vector<Component*> startQueue_;
  size_t startHoles_ = 0;
  bool callingStarts_ = false;  // entries up to the queue's size at the start of callStarts are in use
  void dropStart(Component& c);
  void closeUpStarts();
  std::vector<RoutineEntry> routines_;
  // The routine being resumed, and whether it was stopped while it ran.
  Routine::Handle running_{};
  bool runningStopped_ = false;
  std::vector<Handle<SceneObject>> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<Handle<SceneObject>> moved_;
  std::vector<GuiEvent> guiEvents_;
  struct PhaseHook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<PhaseHook> phaseHooks_;
  int nextHookId_ = 1;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  struct ServiceEntry {
    std::type_index type;
    size_t slot;
  };
  std::vector<ServiceEntry> serviceOrder_;
  // The services by their type's number (serviceSlot), null where none is set.
  std::vector<Service*> serviceSlots_;
  // A small number per service type, given the first time the type is used.
  static size_t newServiceSlot();
  template <class T>
  static size_t serviceSlot() {
    static const size_t slot = newServiceSlot();
    return slot;
  }
  uint64_t switchStamp_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool isolated_ = false;
  long long stampFrame() const;

 public:
  // The GUI event being handled (for components' onGui), null outside the pass.
  const std::vector<GuiEvent>& pendingGuiEvents() const { return guiEvents_; }
};

}  // namespace kelto
