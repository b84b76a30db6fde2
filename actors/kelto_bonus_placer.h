// Moves the level's bonus shards among a set of spots (the children of this
// object) every 30 seconds of level time, blinking them for the last 5 seconds
// before each move. Where they go follows from the run (lives lost, time), not
// from a random source, so a player can learn it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class KeltoLevelManager;

class KeltoBonusPlacer : public Script {
 public:
  // Seconds of level time between two moves, and the blinking before each.
  static constexpr float kCycle = 30.0f;
  static constexpr float kBlinkFor = 5.0f;

  std::vector<Handle<SceneObject>> bonusesToMove;

  void onStart() override;
  void onUpdate() override;
  void shuffleItems();

 private:
  int32_t randomishNumber() const;
  // The level manager, or null with one warning for the first miss.
  KeltoLevelManager* levelManager();
  // Spot index of each bonus; empty until the first shuffle.
  std::vector<int32_t> bonusPositions;
  bool shuffleLatch = false;
  bool noManagerWarned_ = false;
  bool tooFewSpotsReported_ = false;
};

}  // namespace kelto
