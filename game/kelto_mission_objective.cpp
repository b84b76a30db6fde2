/*
 * Holds one shared handle to the objective activated last, so readers need no search.
 */
#include "game/kelto_mission_objective.h"

#include "engine/core/static_state.h"
#include "engine/reflect/register.h"

namespace kelto {

Handle<KeltoMissionObjective> KeltoMissionObjective::singleton;
KELTO_STATIC_RESET({ KeltoMissionObjective::singleton = nullptr; });

void KeltoMissionObjective::onActivate() { singleton = this; }

void KeltoMissionObjective::onDeactivate() {
  // If B is activated before A is switched off, the handle already names B; this test keeps A from
  // clearing it.
  if (singleton.get() == this) singleton = nullptr;
}

KELTO_COMPONENT(KeltoMissionObjective, Script) {
  t.field("missionName", &KeltoMissionObjective::missionName, "the objective's text, by its text-bank key").means(meaning::kTextKey);
  t.field("counting", &KeltoMissionObjective::counting, "the node whose active KeltoObject children the display counts and the compass points to");
}

}  // namespace kelto
