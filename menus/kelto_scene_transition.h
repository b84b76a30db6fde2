// Every change of scene goes through here: at once, or in the background
// through a copy of this object that fills a loading bar, can hold the new
// scene back, and on completion leaves pause and fires onComplete.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_image.h"

namespace kelto {

class KeltoSceneTransition : public Script {
 public:
  static bool isLoading;

  bool async = true;
  EventHook onComplete;
  bool dontStartYet = false;
  Handle<UIImage> loadingBar;

  void changeScene(std::string destination);
  void restartScene();
  Routine iChangeScene(std::string destination);
  void setHoldFlag(bool hold) { dontStartYet = hold; }
};

// Loads the first scene of the build list.
class ReturnHome : public Script {
 public:
  void LoadScence();
};

// Keeps its object across scene loads (copies keep themselves too).
class PersistentObject : public Script {
 public:
  void onLoad() override;
};

}  // namespace kelto
