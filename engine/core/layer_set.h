// A bit set over the 32 collision layers.
#pragma once

#include <cstdint>

namespace kelto {

// Layer that rays ignore by default.
constexpr int kIgnoreRaycastLayer = 2;

struct LayerSet {
  uint32_t bits = 0;
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  constexpr LayerSet with(int layer) const { return {bits | (1u << layer)}; }
  constexpr bool operator==(const LayerSet&) const = default;
  static constexpr LayerSet all() { return {0xffffffffu}; }
  static constexpr LayerSet none() { return {0}; }
  static constexpr LayerSet only(int layer) { return {1u << layer}; }
  // Every layer but the one rays ignore.
  static constexpr LayerSet defaultRaycast() { return {~(1u << kIgnoreRaycastLayer)}; }
};

}  // namespace kelto
