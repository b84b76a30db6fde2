/*
 * Turns collider link changes into enter and exit notices per pair of objects, then hands those to
 * the objects' components. apply settles a whole batch before judging any pair, while dropCollider
 * takes out one collider's links at once. Both keep pairs_ and the reverse index keysOf_ in step.
 * Delivery marks a pair as announced, and only announced pairs produce an exit later.
 */
#include "engine/physics/trigger_pairs.h"

#include <algorithm>

#include "engine/core/world.h"

namespace kelto {

void TriggerPairs::linked(const Key& k, const Link& l) {
  keysOf_[l.a].push_back(k);
  keysOf_[l.b].push_back(k);
}

// Takes out a single occurrence, because the key stands here once per link: a collider with two
// links in one pair still needs the other entry. An emptied list goes too, so no entry outlives
// the collider's last link.
void TriggerPairs::unlinkedFrom(const Key& k, const Collider* c) {
  auto it = keysOf_.find(c);
  if (it == keysOf_.end()) return;
  auto& keys = it->second;
  if (auto at = std::find(keys.begin(), keys.end(), k); at != keys.end()) keys.erase(at);
  if (keys.empty()) keysOf_.erase(it);
}

void TriggerPairs::unlinked(const Key& k, const Link& l) {
  unlinkedFrom(k, l.a);
  unlinkedFrom(k, l.b);
}

std::vector<TriggerNotice> TriggerPairs::apply(const std::vector<Change>& unordered) {
  // A pair's first side is the trigger that joined the world first, as a
  // walk over the triggers in that order would meet it.
  std::vector<Change> changes = unordered;
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& x, const Change& y) { return x.triggerRank < y.triggerRank; });
  // Pairs whose links changed, in the order they were first touched, and
  // whether each existed before this frame.
  std::vector<std::pair<Key, bool>> touched;
  for (const Change& c : changes) {
    Key k = keyOf(c.triggerObject, c.otherObject);
    // Ordering the two by address makes both sides' reports find the same link. When two triggers
    // report each other, holders goes 1, 2; the first to let go leaves 1, and only the second ends
    // the link.
    const Collider* la = std::min(c.trigger, c.other);
    const Collider* lb = std::max(c.trigger, c.other);
    auto it = pairs_.find(k);
    if (it == pairs_.end()) {
      // An end for a pair that is already gone, for instance through dropCollider, has nothing to
      // undo.
      if (!c.touching) continue;
      Pair p;
      p.a = c.triggerObject;
      p.b = c.otherObject;
      it = pairs_.emplace(k, std::move(p)).first;
      touched.push_back({k, false});
    } else if (std::find_if(touched.begin(), touched.end(), [&](auto& t) { return t.first == k; }) == touched.end()) {
      touched.push_back({k, true});
    }
    auto& links = it->second.links;
    auto l = std::find_if(links.begin(), links.end(), [&](const Link& x) { return x.a == la && x.b == lb; });
    if (c.touching) {
      if (l == links.end()) {
        links.push_back({la, lb, 1});
        linked(k, links.back());
      } else {
        ++l->holders;
      }
    } else if (l != links.end() && --l->holders <= 0) {
      // l points into links, so the index must be updated before the erase.
      unlinked(k, *l);
      links.erase(l);
    }
  }
  std::vector<TriggerNotice> exits, enters;
  for (const auto& [k, existed] : touched) {
    auto it = pairs_.find(k);
    if (it == pairs_.end()) continue;
    Pair& p = it->second;
    // Judged after all changes, so a pair that lost and regained its links in one batch gives no
    // notice, nor does one that began and ended in it. A pair whose object is gone is dropped even
    // with links left, which must then leave the index as well.
    if (p.links.empty() || !p.a || !p.b) {
      if (existed && p.announced) exits.push_back({p.a, p.b, false, p.serial});
      for (const Link& l : p.links) unlinked(k, l);
      pairs_.erase(it);
    } else if (!existed) {
      p.serial = nextSerial_++;
      enters.push_back({p.a, p.b, true, p.serial});
    }
  }
  std::sort(exits.begin(), exits.end(), [](auto& x, auto& y) { return x.serial < y.serial; });
  exits.insert(exits.end(), enters.begin(), enters.end());
  return exits;
}

std::vector<TriggerNotice> TriggerPairs::dropCollider(const Collider* c) {
  std::vector<TriggerNotice> exits;
  auto own = keysOf_.find(c);
  if (own == keysOf_.end()) return exits;
  // A pair shows up here once per link of the collider's; the first visit
  // takes all of them.
  std::vector<Key> keys = std::move(own->second);
  // The collider's own list is taken out first, so the loop only has to unlink the other end of
  // each link.
  keysOf_.erase(own);
  for (const Key& k : keys) {
    auto it = pairs_.find(k);
    if (it == pairs_.end()) continue;
    auto& links = it->second.links;
    std::erase_if(links, [&](const Link& l) {
      if (l.a != c && l.b != c) return false;
      unlinkedFrom(k, l.a == c ? l.b : l.a);
      return true;
    });
    // Links between other colliders of the two objects keep the pair alive without an exit.
    if (links.empty()) {
      if (it->second.announced) exits.push_back({it->second.a, it->second.b, false, it->second.serial});
      pairs_.erase(it);
    }
  }
  std::sort(exits.begin(), exits.end(), [](auto& x, auto& y) { return x.serial < y.serial; });
  return exits;
}

bool TriggerPairs::announce(const TriggerNotice& enter) {
  SceneObject* a = enter.a.get();
  SceneObject* b = enter.b.get();
  if (!a || !b) return false;
  auto it = pairs_.find(keyOf(a, b));
  // A pair that ended and formed again has a new serial, so an enter left over from the earlier
  // one is refused.
  if (it == pairs_.end() || it->second.serial != enter.serial) return false;
  it->second.announced = true;
  return true;
}

bool TriggerPairs::overlapping(const SceneObject& a, const SceneObject& b) const {
  return pairs_.count(keyOf(&a, &b)) > 0;
}

namespace {

void tellOneSide(SceneObject& self, SceneObject& other, bool enter) {
  Handle<SceneObject> hOther(&other);
  std::vector<Handle<Component>> comps;
  for (auto& c : self.components())
    if (c->isActiveAndEnabled()) comps.emplace_back(c.get());
  // A handler may remove or disable components, or destroy the other object, so each is looked up
  // again just before its call.
  for (auto& h : comps) {
    Component* c = h.get();
    SceneObject* o = hOther.get();
    if (!c || !o || !c->isActiveAndEnabled()) continue;
    if (enter) c->onTriggerEnter(*o);
    else c->onTriggerExit(*o);
  }
}

}  // namespace

void deliverTriggerNotices(World& world, TriggerPairs& pairs, const std::vector<TriggerNotice>& notices) {
  for (const TriggerNotice& n : notices) {
    // Announcing comes before the activity checks, so an enter that finds both objects inactive
    // still counts and its exit will follow.
    if (n.enter && !pairs.announce(n)) continue;
    SceneObject* a = n.a.get();
    SceneObject* b = n.b.get();
    if (!a || !b) continue;
    bool aOn = a->activeInHierarchy(), bOn = b->activeInHierarchy();
    if (aOn && bOn) world.notifyTrigger(*a, *b, n.enter);
    else if (aOn) tellOneSide(*a, *b, n.enter);
    else if (bOn) tellOneSide(*b, *a, n.enter);
  }
}

}  // namespace kelto
