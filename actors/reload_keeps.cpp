// Under `kelto --watch`, a reloaded level keeps the player where it stood, so
// the camera that follows it stays on what the designer just changed.
#include "actors/kelto_entity_player.h"
#include "engine/core/type_of.h"
#include "engine/scene/scene_watcher.h"

namespace kelto {
namespace {

[[maybe_unused]] const bool kPlayerStays = keepPlacementOnReload(typeInfoStorage<KeltoEntityPlayer>());

}  // namespace
}  // namespace kelto
