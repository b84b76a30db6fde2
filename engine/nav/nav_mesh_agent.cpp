/*
 * Plans a path once, when a destination is set, then spends each frame's travel distance along its
 * corners. `path_` and `next_` change together: an empty path means standing still, otherwise
 * `next_` is a valid corner index.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/reflect/register.h"

namespace kelto {

KELTO_COMPONENT(NavMeshAgent, Component) {
  t.field("speed", &NavMeshAgent::speed, "units per second along its path when it walks itself");
  t.field("stoppingDistance", &NavMeshAgent::stoppingDistance, "stops this far short of the end of its path");
  t.op("stop", &NavMeshAgent::stop);
}

bool NavMeshAgent::setDestination(Vec3 target) {
  destination_ = target;
  // The old path goes first, so a failed plan leaves the agent standing rather than walking to its
  // former goal.
  stop();
  Navigation* nav = world().service<Navigation>();
  if (!nav) return false;
  NavPath p = nav->calculatePath(node().position(), target);
  if (p.status == NavPathStatus::Invalid || p.corners.empty()) return false;
  path_ = std::move(p);
  // Corner 0 is the start itself, so walking begins at corner 1 unless it is the only one.
  next_ = path_.corners.size() > 1 ? 1 : 0;
  return true;
}

void NavMeshAgent::stop() {
  path_.clear();
  next_ = 0;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  float d = distance(node().position(), path_.corners[next_]);
  for (size_t i = next_ + 1; i < path_.corners.size(); ++i) d += distance(path_.corners[i - 1], path_.corners[i]);
  return d;
}

void NavMeshAgent::onUpdate() {
  float step = speed * world().clock().deltaTime();
  if (!hasPath() || step <= 0) return;
  Vec3 pos = node().position();
  // One frame may pass several corners: with a step of 5 and legs of 2 and 10, it reaches the
  // first corner and goes 3 along the next leg.
  while (hasPath()) {
    const bool last = next_ + 1 >= path_.corners.size();
    const Vec3 target = path_.corners[next_];
    const float len = distance(pos, target);
    const float room = last ? len - stoppingDistance : len;
    if (room > step) {
      pos = moveTowards(pos, target, step);
      break;
    }
    if (last) {
      // Negative room means the agent is already inside the stopping distance; it stays put
      // instead of backing away.
      if (room > 0) pos = moveTowards(pos, target, room);
      stop();
      break;
    }
    pos = target;
    step -= len;
    ++next_;
  }
  node().setPosition(pos);
}

}  // namespace kelto
