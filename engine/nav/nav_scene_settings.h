// The navigation settings a scene file asks for in its `settings:` map, under
// "navigation." keys (see NavSettings::fromLookup).
#pragma once

#include "engine/core/world.h"
#include "engine/nav/nav_settings.h"

namespace kelto {

// Defaults for whatever the active scene leaves out (or when it has no settings).
NavSettings navSettingsOfScene(World& world);

}  // namespace kelto
