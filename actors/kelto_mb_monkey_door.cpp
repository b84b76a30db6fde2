/*
 * Keeps a shared list of the active doors, which each door joins on activation and leaves on
 * deactivation, and draws from it evenly to choose whose hook fires. The door that is called may
 * pick itself.
 */
#include "actors/kelto_mb_monkey_door.h"

#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

std::optional<std::vector<KeltoMBMonkeyDoor*>> KeltoMBMonkeyDoor::doors;
KELTO_STATIC_RESET({ KeltoMBMonkeyDoor::doors.reset(); });

void KeltoMBMonkeyDoor::onActivate() {
  if (!doors) doors.emplace();
  doors->push_back(this);
}

void KeltoMBMonkeyDoor::onDeactivate() {
  // The list holds plain pointers, so a door must leave it before it is destroyed.
  if (doors) std::erase(*doors, this);
}

void KeltoMBMonkeyDoor::randomDoor() {
  if (!doors || doors->empty()) {
    // A timer that keeps calling must not fill the log.
    if (!noDoorWarned_) world().log().warning(object().name() + ": randomDoor found no active door; nothing peeks" + object().whereInFile());
    noDoorWarned_ = true;
    return;
  }
  // A successful pick lets the warning appear again the next time no door is active.
  noDoorWarned_ = false;
  // Both bounds are included: three doors draw 0 to 2. The empty check above keeps size() - 1 from
  // wrapping around.
  std::uniform_int_distribution<size_t> pick(0, doors->size() - 1);
  (*doors)[pick(rng_)]->onDoorPeek.invoke();
}

KELTO_COMPONENT(KeltoMBMonkeyDoor, Script) {
  t.field("onDoorPeek", &KeltoMBMonkeyDoor::onDoorPeek, "invoked when randomDoor picks this door");
  t.op("randomDoor", &KeltoMBMonkeyDoor::randomDoor, "fires the peek of one active door picked at random");
}

}  // namespace kelto
