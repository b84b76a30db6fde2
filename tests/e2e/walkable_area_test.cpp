// Every level of the build list, walked into every wall: the player's entity
// is aimed at each solid collider from eight directions and pushed at running
// speed for a few seconds. It must stay on the level's walkable area all the
// while: never inside a solid, never off the floors, never brought back by the
// level's stray rule (which would hide a wall it went through).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "actors/kelto_enemy_behavior_base.h"
#include "actors/kelto_entity_player.h"
#include "actors/kelto_relays.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "tests/e2e/level_run.h"

namespace kelto {
namespace {

using test::LevelRun;

struct Solid {
  Collider* collider;
  Vec3 center;   // world centre of the shape
  float reach;   // horizontal radius that holds the whole footprint
};

void collect(SceneObject& o, std::vector<Solid>& out, const SceneObject& player) {
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    if (!col || col->isTrigger || &o == &player || !col->enabled()) continue;
    Node& n = o.node();
    Vec3 scale = n.lossyScale();
    Vec3 center = n.position() + n.rotation().rotate({col->center.x * scale.x, col->center.y * scale.y,
                                                      col->center.z * scale.z});
    float reach = 0, top = center.y;
    if (auto* box = dynamic_cast<BoxCollider*>(col)) {
      Vec3 h = box->halfExtents(scale);
      reach = std::sqrt(h.x * h.x + h.z * h.z);
      top = center.y + h.y;  // the levels' solids stand upright
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
      reach = sphere->scaledRadius(scale);
      top = center.y + reach;
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(col)) {
      reach = std::max(capsule->scaledRadius(scale), capsule->scaledHeight(scale) / 2);
      top = center.y + reach;
    } else {
      continue;  // triangle meshes: floors and ramps, walked over, not into
    }
    // Floors lie below the height of the walkers' wall rays: they are not walls.
    if (top <= player.node().position().y + KeltoEntity::kWallRayHeight) continue;
    out.push_back({col, center, reach});
  }
  for (Node* child : o.node().children()) collect(child->object(), out, player);
}

// The solid whose inside holds the point, if any.
const Solid* insideOf(const std::vector<Solid>& solids, Vec3 p) {
  for (const Solid& s : solids) {
    Node& n = s.collider->object().node();
    Vec3 local = n.rotation().inverse().rotate(p - s.center);
    if (s.collider->containsLocal(local, n.lossyScale())) return &s;
  }
  return nullptr;
}

bool overAFloor(World& w, const KeltoEntity& e) {
  LayerSet floors{LayerSet::defaultRaycast().bits & ~LayerSet::only(e.object().layer()).bits};
  Vec3 from = e.node().position() + Vec3{0, KeltoEntity::kWallRayHeight, 0};
  return Physics::of(w).raycast(from, {0, -1, 0}, 1.0f, floors).has_value();
}

std::string at(Vec3 p) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z); }

TEST(WalkableArea, NoWallOfAnyLevelLetsThePlayerOut) {
  std::vector<std::string> scenes;
  {
    LevelRun probe("Boot", "");
    scenes = probe.world().service<SceneManager>()->buildList();
  }
  int levels = 0;
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    LevelRun run(scene, "");
    ASSERT_TRUE(run.loaded());
    run.step();
    KeltoEntityPlayer* controller = KeltoEntityPlayer::singleton.get();
    auto* nav = run.world().service<Navigation>();
    if (!controller || !controller->entityTarget || !nav || !nav->hasMesh()) continue;  // not a level
    ++levels;
    KeltoEntity& body = *controller->entityTarget;
    // The test steers the entity itself; nobody may catch it meanwhile, and no
    // trigger volume may act (a door's light that catches, an exit that ends the
    // level would end the walk in another scene). A relay switched off still
    // hears its volume, so each one is left counting no layer at all.
    controller->setEnabled(false);
    if (auto& list = KeltoEnemyBehaviorBase::enemiesInPlay) {
      std::vector<Handle<KeltoEnemyBehaviorBase>> enemies(list->begin(), list->end());
      for (auto& e : enemies)
        if (e) e->object().setActive(false);
    }
    for (SceneObject* root : run.world().roots())
      for (KeltoTriggerEvent* t : root->getInChildren<KeltoTriggerEvent>(true)) t->layerMask = LayerSet::none();
    std::vector<Solid> solids;
    for (SceneObject* root : run.world().roots()) collect(*root, solids, body.object());
    ASSERT_FALSE(solids.empty());
    const float y = body.node().position().y;
    const float speed = std::max(controller->runSpeed, 4.0f);
    int walks = 0;
    for (const Solid& wall : solids) {
      for (int dir = 0; dir < 8; ++dir) {
        float a = dir * 3.14159265f / 4;
        Vec3 d{std::cos(a), 0, std::sin(a)};
        std::optional<Vec3> start = nav->samplePosition(wall.center - d * (wall.reach + 2.5f), 1.0f);
        if (!start) continue;  // that side of the wall is outside the level
        Vec3 from{start->x, y, start->z};
        if (insideOf(solids, from + Vec3{0, KeltoEntity::kWallRayHeight, 0})) continue;
        ++walks;
        body.node().setPosition(from);
        body.movementDirection = {d.x, d.z};
        body.movementSpeed = speed;
        std::string what = fmt::format("{} from {} heading {} deg", wall.collider->object().path(), at(from), dir * 45);
        Vec3 last = from;
        int still = 0;
        for (int frame = 0; frame < 150 && still < 10; ++frame) {
          run.step();
          Vec3 p = body.node().position();
          if (const Solid* s = insideOf(solids, p + Vec3{0, KeltoEntity::kWallRayHeight, 0})) {
            ADD_FAILURE() << what << ": inside " << s->collider->object().path() << " at " << at(p);
            break;
          }
          if (!overAFloor(run.world(), body)) {
            ADD_FAILURE() << what << ": off every floor at " << at(p);
            break;
          }
          still = (p - last).sqrLength() < 1e-8f ? still + 1 : 0;
          last = p;
        }
      }
    }
    EXPECT_GT(walks, static_cast<int>(solids.size())) << "most walls are reachable from some side";
    for (const LogLine& l : run.log().lines())
      EXPECT_EQ(l.text.find("left the level"), std::string::npos) << l.text;
  }
  EXPECT_GE(levels, 2) << "Level01 and TestLevel at least";
}

}  // namespace
}  // namespace kelto
