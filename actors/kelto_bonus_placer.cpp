#include "actors/kelto_bonus_placer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "game/kelto_level_manager.h"

namespace kelto {

int32_t KeltoBonusPlacer::randomishNumber() const {
  const KeltoLevelManager& m = *KeltoLevelManager::singleton;
  return m.livesLost + roundToInt(m.timeTaken / 60.0f) + 1;
}

void KeltoBonusPlacer::onStart() { shuffleItems(); }

KeltoLevelManager* KeltoBonusPlacer::levelManager() {
  KeltoLevelManager* m = KeltoLevelManager::singleton.get();
  if (!m && !noManagerWarned_)
    world().log().warning(object().name() + ": the bonus placer needs a level manager; the bonuses stay put" + object().whereInFile());
  noManagerWarned_ = !m;
  return m;
}

void KeltoBonusPlacer::shuffleItems() {
  if (!levelManager()) return;
  const size_t n = bonusesToMove.size();
  const size_t spots = node().childCount();
  if (n == 0) return;
  // With no spot to spare the search for a free one would never end.
  if (spots <= n) {
    if (!tooFewSpotsReported_)
      world().log().error(object().name() + ": the bonus placer has " + std::to_string(spots) + " spots for " +
                          std::to_string(n) + " bonuses and needs more spots than bonuses; the bonuses stay put" +
                          object().whereInFile());
    tooFewSpotsReported_ = true;
    return;
  }
  if (bonusPositions.size() != n) bonusPositions.assign(n, 0);
  const int32_t c = static_cast<int32_t>(spots);
  const int32_t step = randomishNumber();
  // Holds the new spots of the bonuses placed so far, the current spot of the
  // one being placed, and 0 for the rest: so no bonus stays where it is or
  // shares a spot with one placed before it.
  std::vector<int32_t> occupancy(n, 0);
  auto taken = [&](int32_t s) { return std::find(occupancy.begin(), occupancy.end(), s) != occupancy.end(); };
  auto wrap = [c](int64_t v) { return static_cast<int32_t>(((v % c) + c) % c); };
  for (size_t i = 0; i < n; ++i) {
    occupancy[i] = bonusPositions[i];
    int32_t s = wrap(static_cast<int64_t>(bonusPositions[i]) + step);
    while (taken(s)) s = wrap(s + 1);
    occupancy[i] = s;
    bonusPositions[i] = s;
    if (SceneObject* b = bonusesToMove[i].get())
      b->node().setPosition(node().child(static_cast<size_t>(s))->position());
  }
}

void KeltoBonusPlacer::onUpdate() {
  KeltoLevelManager* m = levelManager();
  if (!m) return;
  float left = kCycle - std::fmod(m->timeTaken, kCycle);
  double now = world().clock().time();
  auto firstChild = [](SceneObject* b) -> SceneObject* {
    Node* c = b ? b->node().child(0) : nullptr;
    return c ? &c->object() : nullptr;
  };
  for (const Handle<SceneObject>& h : bonusesToMove) {
    SceneObject* glow = firstChild(h.get());
    if (left < kBlinkFor) {
      // The period is the time left, so the blinking quickens toward the move.
      if (glow) glow->setActive(std::fmod(now, static_cast<double>(left)) > left * 0.5);
      shuffleLatch = true;
    } else if (shuffleLatch) {
      shuffleItems();
      shuffleLatch = false;
      return;  // they show again from the next frame
    } else if (glow) {
      glow->setActive(true);
    }
  }
}

KELTO_COMPONENT(KeltoBonusPlacer, Script) {
  t.field("bonusesToMove", &KeltoBonusPlacer::bonusesToMove,
          "the bonus shards moved among this object's children every 30 s; each one's first child blinks");
  t.op("shuffleItems", &KeltoBonusPlacer::shuffleItems, "moves every bonus to a new spot now");
}

}  // namespace kelto
