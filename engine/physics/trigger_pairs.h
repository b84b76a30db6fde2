// Which pairs of objects are inside each other through a trigger volume, and
// the enter and exit notices that follow when that changes. One pair per two
// objects, however many of their colliders touch: a shard entered with two
// colliders at once is still entered once. The physics pass hands over only
// what changed since the last frame (a link between two colliders made or
// broken), so a frame in which nothing moved costs nothing here.
#pragma once

#include <cstdint>
#include <unordered_map>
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
  // A trigger collider began or stopped overlapping a collider of another
  // object. Two triggers inside each other may each report the same link:
  // it lasts until both have let go.
  struct Change {
    const Collider* trigger;
    const Collider* other;
    SceneObject* triggerObject;
    SceneObject* otherObject;
    bool touching;
    uint64_t triggerRank = 0;  // triggers that joined earlier speak first
  };

  // Applies one frame's changes; returns the exits (oldest pair first), then
  // the enters (in the order their first link came, earlier triggers first).
  std::vector<TriggerNotice> apply(const std::vector<Change>& changes);
  // The collider left the world: exits for the pairs it alone kept.
  std::vector<TriggerNotice> dropCollider(const Collider* c);

  // Marks an enter as delivered; false when the pair ended before its turn.
  bool announce(const TriggerNotice& enter);
  size_t size() const { return pairs_.size(); }
  bool overlapping(const SceneObject& a, const SceneObject& b) const;

 private:
  using Key = std::pair<const SceneObject*, const SceneObject*>;
  struct KeyHash {
    size_t operator()(const Key& k) const {
      auto a = reinterpret_cast<uintptr_t>(k.first), b = reinterpret_cast<uintptr_t>(k.second);
      return std::hash<uintptr_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
    }
  };
  struct Link {
    const Collider* a;
    const Collider* b;
    int holders;  // the trigger colliders that see it (two when two triggers overlap)
  };
  struct Pair {
    Handle<SceneObject> a, b;  // a is the trigger's object of the first overlap
    std::vector<Link> links;
    uint64_t serial = 0;
    bool announced = false;  // the enter went out, so an exit is owed
  };
  static Key keyOf(const SceneObject* a, const SceneObject* b) { return a < b ? Key{a, b} : Key{b, a}; }
  void linked(const Key& k, const Link& l);
  void unlinked(const Key& k, const Link& l);
  void unlinkedFrom(const Key& k, const Collider* c);

  std::unordered_map<Key, Pair, KeyHash> pairs_;
  // The pairs each collider has links in, once per link: a collider that
  // leaves visits its own pairs, not every pair there is.
  std::unordered_map<const Collider*, std::vector<Key>> keysOf_;
  uint64_t nextSerial_ = 1;
};

// Delivers the notices to the scripts of both objects (through the World);
// an object that is no longer active hears nothing, the other one still does.
void deliverTriggerNotices(World& world, TriggerPairs& pairs, const std::vector<TriggerNotice>& notices);

}  // namespace kelto
