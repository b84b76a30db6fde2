// Goes to the first of several scenes that the build has, through a scene
// transition: the title's Continue leads to the level select where the build
// has one, and straight into the first level where it does not.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kelto {

class KeltoSceneTransition;

class KeltoSceneChoice : public Script {
 public:
  Handle<KeltoSceneTransition> transition;
  // In order of preference.
  std::vector<std::string> scenes;

  // The first of `scenes` in the build list; empty when none is.
  std::string chosenScene() const;
  // Changes to the chosen scene; with none, the transition reports the last
  // name as missing.
  void go();
};

}  // namespace kelto
