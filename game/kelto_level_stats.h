// The display's running totals of the level in play: the shards collected and
// the lives left, kept in view all the time (the streak messages come and go,
// and the lives were only shown on the death screen).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class UIText;

class KeltoLevelStats : public Script {
 public:
  Handle<UIText> shardCount;
  Handle<UIText> livesCount;

  void onUpdate() override;
};

}  // namespace kelto
