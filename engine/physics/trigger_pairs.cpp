#include "engine/physics/trigger_pairs.h"

#include <algorithm>

#include "engine/core/world.h"

namespace kelto {

std::vector<TriggerNotice> TriggerPairs::update(const std::vector<Contact>& now) {
  std::map<Key, std::vector<Link>> found;
  std::vector<Key> order;  // first-seen order for the enters
  std::map<Key, std::pair<SceneObject*, SceneObject*>> firstSides;
  for (const Contact& c : now) {
    Key k = keyOf(c.triggerObject, c.otherObject);
    auto [it, fresh] = found.try_emplace(k);
    if (fresh) {
      order.push_back(k);
      firstSides[k] = {c.triggerObject, c.otherObject};
    }
    Link l = linkOf(c.trigger, c.other);
    if (std::find(it->second.begin(), it->second.end(), l) == it->second.end()) it->second.push_back(l);
  }

  std::vector<TriggerNotice> exits, enters;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    auto f = found.find(it->first);
    if (f == found.end() || !it->second.a || !it->second.b) {
      if (it->second.announced) exits.push_back({it->second.a, it->second.b, false, it->second.serial});
      it = pairs_.erase(it);
    } else {
      it->second.links = std::move(f->second);
      ++it;
    }
  }
  for (const Key& k : order) {
    if (pairs_.count(k)) continue;
    Pair p;
    p.a = firstSides[k].first;
    p.b = firstSides[k].second;
    p.links = std::move(found[k]);
    p.serial = nextSerial_++;
    enters.push_back({p.a, p.b, true, p.serial});
    pairs_.emplace(k, std::move(p));
  }
  std::sort(exits.begin(), exits.end(), [](auto& x, auto& y) { return x.serial < y.serial; });
  exits.insert(exits.end(), enters.begin(), enters.end());
  return exits;
}

std::vector<TriggerNotice> TriggerPairs::dropCollider(const Collider* c) {
  std::vector<TriggerNotice> exits;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    auto& links = it->second.links;
    std::erase_if(links, [c](const Link& l) { return l.first == c || l.second == c; });
    if (links.empty()) {
      if (it->second.announced) exits.push_back({it->second.a, it->second.b, false, it->second.serial});
      it = pairs_.erase(it);
    } else {
      ++it;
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
