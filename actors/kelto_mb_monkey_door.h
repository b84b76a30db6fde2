// One of a set of doors; a call to randomDoor on any of them picks one of the
// doors that are active now and fires its peek hook.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"

namespace kelto {

class KeltoMBMonkeyDoor : public Script {
 public:
  // Every door that is active now, in order of activation. Absent until the
  // first door of the run activates.
  static std::optional<std::vector<KeltoMBMonkeyDoor*>> doors;

  EventHook onDoorPeek;

  void onActivate() override;
  void onDeactivate() override;
  void randomDoor();

 private:
  // Fixed seed: a replayed run peeks through the same doors.
  std::minstd_rand rng_{7411u};
  bool noDoorWarned_ = false;
};

}  // namespace kelto
