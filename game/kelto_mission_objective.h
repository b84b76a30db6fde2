// Marks the objective that is current: recorded on activation, given up on
// deactivation. The display shows its text and counts objects under `counting`.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/node.h"

namespace kelto {

class KeltoMissionObjective : public Script {
 public:
  static Handle<KeltoMissionObjective> singleton;
  std::string missionName;
  Handle<Node> counting;

  void onActivate() override;
  void onDeactivate() override;
};

}  // namespace kelto
