// What a ranking sheet means: the five ranked categories with their sheet
// keys, when a threshold takes part, the rank letters, and the bands that turn
// a reward sum into the overall rank picture (S, A, B, C). Shared by the
// results screen, the level select and `kelto check`.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/json/json_value.h"

namespace kelto {

struct RankCategory {
  const char* name;       // as the penalty trace and the warnings name it
  const char* threshold;  // the sheet key of the threshold
  const char* reward;     // the sheet key of the reward
};

// In ranking order: time, bonus shards, secret files, deaths, best streak.
inline constexpr std::array<RankCategory, 5> kRankCategories{{
    {"time", "time", "timeReward"},
    {"bonus", "bonusShards", "bonusShardsReward"},
    {"secrets", "secrets", "secretsReward"},
    {"deaths", "deaths", "deathsReward"},
    {"streak", "streak", "streakReward"},
}};

// Rank letters by rank index 0 (S) to 3 (C).
inline constexpr std::array<const char*, 4> kRankLetters{"<color=yellow>S</color>", "A", "B", "C"};
inline constexpr int32_t kLowestRank = 3;

// A threshold takes part when its key holds anything but null, false or an
// empty text; a number does whatever its value, 0 included.
inline bool thresholdPresent(const JsonValue& entry, const char* key) {
  if (!entry.has(key)) return false;
  const JsonValue& v = entry[key];
  if (v.isNull()) return false;
  if (v.isBool()) return v.asBool();
  if (v.isString()) return !v.stringView().empty();
  return true;
}

// The overall rank picture for a reward sum: 100 and up S (0), 80 A (1),
// 40 B (2), below C (3).
inline int32_t overallRankIndex(int64_t rewardSum) {
  if (rewardSum >= 100) return 0;
  if (rewardSum >= 80) return 1;
  if (rewardSum >= 40) return 2;
  return 3;
}

}  // namespace kelto
