/*
 * Lists clips in a shared static list while they are active, each counting its own time, so that a
 * reader can add up their evaluation() results.
 */
#include "presentation/kelto_cam_shaker_clip.h"

#include <algorithm>

#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

std::optional<std::vector<Handle<KeltoCamShakerClip>>> KeltoCamShakerClip::clips;
KELTO_STATIC_RESET({ KeltoCamShakerClip::clips.reset(); });

KELTO_COMPONENT(KeltoCamShakerClip, Script) {
  t.field("radius", &KeltoCamShakerClip::radius, "kept from older scenes; the shake's size comes from shaking");
  t.field("shaking", &KeltoCamShakerClip::shaking, "the shake over the clip's time: the band's lower value moves the rig along x, the upper along z");
  t.field("time", &KeltoCamShakerClip::time, "seconds the clip has run; counts up while it is active");
}

Vec2 KeltoCamShakerClip::evaluation() const { return {shaking.evaluate(time, 0), shaking.evaluate(time, 1)}; }

void KeltoCamShakerClip::onActivate() {
  if (!clips) clips.emplace();
  clips->emplace_back(this);
}

void KeltoCamShakerClip::onDeactivate() {
  if (!clips) return;
  // Handles that no longer resolve are swept out too. The list itself stays, even when empty.
  std::erase_if(*clips, [this](const Handle<KeltoCamShakerClip>& h) { return !h || h.get() == this; });
}

// Nothing here sets time back, so a clip activated again goes on from where it stopped.
void KeltoCamShakerClip::onUpdate() { time += world().clock().deltaTime(); }

}  // namespace kelto
