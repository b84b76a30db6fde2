// A component that plays the clip of the state its parameters choose: bool,
// int and float parameters, transitions from a controller file, the current
// state's clip applied every frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"

namespace kelto {

class Animator : public Component, public Animated {
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;

  // Parameters the controller declares start at their defaults; setting an
  // undeclared one keeps it (with a warning once when a controller exists).
  void setBool(std::string_view name, bool value);
  void setInt(std::string_view name, int32_t value);
  void setFloat(std::string_view name, float value);
  bool getBool(std::string_view name) const;
  int32_t getInt(std::string_view name) const;
  float getFloat(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // The bindable forms take "name=value" ("Open=true", "Level=2", "Speed=0.5").
  void setBoolOp(std::string nameAndValue);
  void setIntOp(std::string nameAndValue);
  void setFloatOp(std::string nameAndValue);

  // The current state's name, empty before the first frame or without a controller.
  const std::string& currentState() const;
  // Seconds the current state has played, and that over its clip's length.
  float stateTime() const { return static_cast<float>(time_); }
  float normalizedTime() const;
  // Switches to a state at once, whatever the transitions say.
  void play(std::string state);

  void animate(float gameDelta) override;
  void onActivate() override;
  void onDeactivate() override;

 private:
  struct Param {
    std::string name;
    AnimatorParamType type;
    float value;
  };
  Param* findParam(std::string_view name);
  const Param* findParam(std::string_view name) const;
  void setParam(std::string_view name, AnimatorParamType type, float value);
  void setFromText(const std::string& text, AnimatorParamType type);
  void syncController();
  void enter(int state);
  bool conditionsHold(const AnimatorTransition& t) const;

  const AnimatorController* builtFor_ = nullptr;
  std::vector<Param> params_;
  int state_ = -1;
  double time_ = 0;
  ClipPlayer player_;
  bool sampledThisState_ = false;
};

}  // namespace kelto
