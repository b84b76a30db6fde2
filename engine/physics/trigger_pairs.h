// Which pairs of objects are inside each other through a trigger volume, and
// the enter and exit notices that follow when that changes. One pair per two
// objects, however many of their colliders touch: a shard entered with two
// colliders at once is still entered once.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace kelto {

class Collider;
class World;

struct TriggerNotice {
  Handle<SceneObject> a, b;
  bool enter = false;
  uint64_t serial = 0;  // of the pair; an enter is delivered only while the pair still exists
};

class TriggerPairs {
 public:
  // One overlap found this frame: a trigger collider and a collider of another object.
  struct Contact {
    const Collider* trigger;
    const Collider* other;
    SceneObject* triggerObject;
    SceneObject* otherObject;
  };

  // Replaces the overlaps with this frame's; returns the exits, then the
  // enters, each in a stable order.
  std::vector<TriggerNotice> update(const std::vector<Contact>& now);
  // The collider left the world: exits for the pairs it alone kept.
  std::vector<TriggerNotice> dropCollider(const Collider* c);

  // Marks an enter as delivered; false when the pair ended before its turn.
  bool announce(const TriggerNotice& enter);
  size_t size() const { return pairs_.size(); }
  bool overlapping(const SceneObject& a, const SceneObject& b) const;

 private:
  using Key = std::pair<const SceneObject*, const SceneObject*>;
  using Link = std::pair<const Collider*, const Collider*>;
  struct Pair {
    Handle<SceneObject> a, b;  // a is the trigger's object of the first overlap
    std::vector<Link> links;
    uint64_t serial = 0;
    bool announced = false;  // the enter went out, so an exit is owed
  };
  static Key keyOf(const SceneObject* a, const SceneObject* b) { return a < b ? Key{a, b} : Key{b, a}; }
  static Link linkOf(const Collider* a, const Collider* b) { return a < b ? Link{a, b} : Link{b, a}; }

  std::map<Key, Pair> pairs_;
  uint64_t nextSerial_ = 1;
};

// Delivers the notices to the scripts of both objects (through the World);
// an object that is no longer active hears nothing, the other one still does.
void deliverTriggerNotices(World& world, TriggerPairs& pairs, const std::vector<TriggerNotice>& notices);

}  // namespace kelto
