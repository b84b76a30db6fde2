/*
 * Joins prefix and text with nothing between them, so a separator has to be part of the prefix.
 */
#include "actors/log_relay.h"

#include "engine/core/world.h"
#include "engine/reflect/register.h"

namespace kelto {

void LogRelay::log(std::string text) { world().log().info(prefix + text); }

KELTO_COMPONENT(LogRelay, Script) {
  t.field("prefix", &LogRelay::prefix, "written before each line, so several relays can share one text");
  t.op("log", &LogRelay::log);
}

}  // namespace kelto
