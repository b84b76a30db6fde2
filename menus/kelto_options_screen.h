// The options screen: pages of settings (display, sound, play, and any page a
// scene adds), one shown at a time and chosen with its tab, the page keys
// (Q and E, the pad's shoulders) or the mouse; and a reset of every page to
// its defaults after a confirmation. The page keys rest while a control waits
// for a new key (key navigation off).
//
// A page is an object with a KeltoOptionsPage under the screen, listed in
// `pages`, with a tab button whose onClick calls showPage with its index.
// Its own script reads the live settings when the page activates and applies
// each change at once; its reset is bound into the screen's onReset.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/handle.h"
#include "engine/core/key_id.h"

namespace kelto {

class SceneObject;
class UISelectable;

class KeltoOptionsPage : public Script {
 public:
  // Shown while this page is the current one (a highlight under its tab).
  Handle<SceneObject> tabMarker;
  // Where the selection goes when the page keys bring this page up.
  Handle<UISelectable> firstControl;
  // The line of keys at the screen's foot for this page (pages may share one).
  Handle<SceneObject> hint;
};

class KeltoOptionsScreen : public Script {
 public:
  std::vector<Handle<KeltoOptionsPage>> pages;
  int32_t currentPage = 0;
  std::vector<KeyId> nextPageKeys{Key::E, Key::JoystickButton5};
  std::vector<KeyId> previousPageKeys{Key::Q, Key::JoystickButton4};
  // Every page's return to its defaults, bound in the scene data.
  EventHook onReset;
  // The confirmation shown by askReset.
  Handle<SceneObject> resetWarning;

  // Shows page `index` (wrapped into the list) and hides the others, with
  // the page's own line of keys.
  void showPage(int32_t index);
  void nextPage();
  void previousPage();
  void askReset();
  // Runs onReset, closes the confirmation and shows the current page afresh,
  // so it reads back what the reset applied.
  void resetToDefaults();

  void onActivate() override;
  void onUpdate() override;

 private:
  void turnPage(int32_t by);
};

}  // namespace kelto
