// The data of a parameter animator, loaded from assets/Anim/*.animator.yaml:
// bool, int and float parameters with defaults, states each playing a clip,
// and transitions between states with conditions on the parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/resource.h"

namespace kelto {

class Resources;

enum class AnimatorParamType { Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Bool;
  float defaultValue = 0;
};

struct AnimatorStateInfo {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be null: a state that shows nothing
  float speed = 1;
};

enum class ConditionOp { IsTrue, IsFalse, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int param = -1;  // index into parameters
  ConditionOp op = ConditionOp::IsTrue;
  float value = 0;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state (never into the state it is already in)
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  // When 0 or more: also wait until the state has played this fraction of its clip.
  float exitTime = -1;
};

class AnimatorController : public Resource {
 public:
  static constexpr const char* kKind = "AnimatorController";
  const char* kind() const override { return kKind; }

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateInfo> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int findParameter(std::string_view name) const;
  int findState(std::string_view name) const;

  // Parses a controller file; clips are loaded through `resources` (null:
  // clip paths are not loaded). Problems are logged as "origin:line" and make
  // the result null.
  static std::shared_ptr<AnimatorController> parse(const std::string& yamlText, const std::string& origin, Log& log,
                                                   Resources* resources);
};

}  // namespace kelto
