/*
 * Holds the parts of a component that need the full object and world types, mostly by passing
 * calls on to the World.
 */
#include "engine/core/component.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace kelto {

Node& Component::node() const { return object_->node(); }
World& Component::world() const { return *world_; }

void Component::changeEnabled(bool on) {
  // Set before the World is told, so code it runs already sees the new state.
  enabled_ = on;
  object_->world().setComponentEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::startRoutine(Routine r) { object_->world().startRoutine(*this, std::move(r)); }

void Component::stopAllRoutines() { object_->world().stopRoutines(*this); }

std::string Component::where() const {
  // A component without a known line of its own borrows its object's.
  const SourceSpot& spot = origin_.known() ? origin_ : object_->origin();
  std::string at = spot.text();
  std::string path = fmt::format("\"{}\"", object_->path());
  return at.empty() ? path : fmt::format("{} ({})", path, at);
}

}  // namespace kelto
