#include "presentation/kelto_camera_locker.h"

#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "presentation/kelto_cam_shaker_clip.h"

namespace kelto {

Handle<KeltoCameraLocker> KeltoCameraLocker::singleton;
KELTO_STATIC_RESET({ KeltoCameraLocker::singleton = nullptr; });

KELTO_COMPONENT(KeltoCameraLocker, Script) {
  t.field("maxSpeed", &KeltoCameraLocker::maxSpeed, "the follow speed's limit; the rig follows faster the farther its target is");
  t.field("rigMove", &KeltoCameraLocker::rigMove, "the node that is moved (the rig holding the camera)");
  t.field("target", &KeltoCameraLocker::target, "the node followed now (setTarget changes it)");
  t.field("defaultTarget", &KeltoCameraLocker::defaultTarget, "the node resetTarget goes back to (the player)");
  t.field("shakingOffset", &KeltoCameraLocker::shakingOffset, "the shake added to the rig this frame; set as it plays");
  t.op("setTarget", &KeltoCameraLocker::setTarget);
  t.op("resetTarget", &KeltoCameraLocker::resetTarget);
  t.op("setRate", &KeltoCameraLocker::setRate);
  t.op("snapToTarget", &KeltoCameraLocker::snapToTarget, "puts the rig on its target at once (a respawn)");
}

void KeltoCameraLocker::setTarget(Node* destination) {
  if (KeltoCameraLocker* s = singleton.get()) s->target = Handle<Node>(destination);
}

void KeltoCameraLocker::resetTarget() {
  if (KeltoCameraLocker* s = singleton.get()) s->target = s->defaultTarget;
}

void KeltoCameraLocker::setRate(float newRate) {
  if (KeltoCameraLocker* s = singleton.get()) s->maxSpeed = newRate;
}

void KeltoCameraLocker::snapToTarget() {
  KeltoCameraLocker* s = singleton.get();
  if (!s) return;
  Node* rig = s->rigMove.get();
  Node* goal = s->target.get();
  if (!rig || !goal) return;
  s->shakingOffset = Vec3{};
  rig->setPosition(goal->position());
}

float KeltoCameraLocker::followSpeed(float maxSpeed, float d) {
  return d < maxSpeed ? maxSpeed : maxSpeed + (d - maxSpeed) / 1.2f;
}

void KeltoCameraLocker::onStart() { singleton = Handle<KeltoCameraLocker>(this); }

void KeltoCameraLocker::onLateUpdate() {
  Node* rig = rigMove.get();
  Node* goal = target.get();
  // Without a rig or a target there is nothing to follow; adding the shake
  // alone would push the rig further every frame with nothing pulling it back.
  if (!rig || !goal) return;
  float dt = world().clock().deltaTime();
  Vec3 from = rig->position();
  Vec3 to = goal->position();
  // Measured before anything moves this frame.
  float d = distance(from, to);

  const auto& clips = KeltoCamShakerClip::clips;
  if (clips && !clips->empty()) {
    shakingOffset = Vec3{};
    for (const auto& h : *clips) {
      KeltoCamShakerClip* c = h.get();
      if (!c) continue;
      Vec2 ab = c->evaluation();
      // The lower bound shakes along x, the upper along z; y never shakes.
      shakingOffset += Vec3{ab.x, 0, ab.y};
    }
  } else {
    shakingOffset = moveTowards(shakingOffset, Vec3{}, dt);
  }

  float v = followSpeed(maxSpeed, d);
  Vec3 p = moveTowards(from, to, v * dt);
  // The next frame starts from the shaken position: the follow pulls it back.
  rig->setPosition(p + shakingOffset);
}

}  // namespace kelto
