#include "game/kelto_level_stats.h"

#include <algorithm>
#include <string>

#include "engine/reflect/register.h"
#include "engine/ui/ui_text.h"
#include "game/kelto_level_manager.h"

namespace kelto {

void KeltoLevelStats::onUpdate() {
  KeltoLevelManager* level = KeltoLevelManager::singleton.get();
  // The lives may go below 0 at a game over; a count shows no negative lives.
  if (UIText* t = shardCount.get()) t->setText(level ? std::to_string(level->shardsCollected) : std::string());
  if (UIText* t = livesCount.get()) t->setText(level ? std::to_string(std::max(level->livesLeft, 0)) : std::string());
}

KELTO_COMPONENT(KeltoLevelStats, Script) {
  t.field("shardCount", &KeltoLevelStats::shardCount, "shows the shards collected in the level");
  t.field("livesCount", &KeltoLevelStats::livesCount, "shows the lives left");
}

}  // namespace kelto
