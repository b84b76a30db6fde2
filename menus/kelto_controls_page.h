// The Controls page of the options: one row per control of the game with its
// key and its pad button, each a rebinding button, and a reset per row. A key
// that another control already uses is not taken twice: the page shows the
// clash and offers to swap the two. "Reset all" asks first. Every change is
// stored at once and reaches the control sets of a level in play.
//
// The page's rebinding buttons are found under it; its own PlayerInput (on a
// child named KeltoControls, with Settings/KeltoControls) is the registered
// handle while the page is shown.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_text.h"

namespace kelto {

class InputAction;
class PlayerInput;

}  // namespace kelto

namespace Quorvane::Examples {
class RebindingButton;
}

namespace kelto {

class KeltoControlsPage : public Script {
 public:
  Handle<PlayerInput> handle;
  // One line of news: what to do, what changed, what clashed.
  Handle<UIText> status;
  // The rows, switched off while a question is up.
  Handle<UIGroup> rows;
  Handle<SceneObject> conflictPanel;
  Handle<UIText> conflictText;
  Handle<UISelectable> swapButton;
  Handle<SceneObject> resetAllPanel;
  Handle<UISelectable> resetAllCancel;
  // The tint of a key that two controls share (after a reset).
  Rgba clashColor{1, 0.45, 0.4, 1};

  void onLoad() override;
  void onActivate() override;
  void onDeactivate() override;

  // Puts one control (both its key and its pad button) back to its default.
  void resetAction(std::string actionName);
  void askResetAll();
  // Every control back to its default, without asking (the options screen's
  // own reset asks first).
  void resetAll();
  void cancelResetAll();
  void swap();
  void cancelSwap();

  // For tests and the host: what the page holds now.
  bool questionUp() const;
  std::vector<Quorvane::Examples::RebindingButton*> buttons() const;

 private:
  struct Pending {
    Handle<Quorvane::Examples::RebindingButton> button;
    std::string path;
    std::string otherAction;
    int32_t otherIndex = -1;
  };

  bool beforeRebind(Quorvane::Examples::RebindingButton& b, const std::string& path);
  void captureEnded(Quorvane::Examples::RebindingButton& b, bool rebound);
  // Labels, clash marks and the level's control sets follow the stored keys;
  // says which two controls share a key, if any do.
  bool changed();
  void showQuestion(SceneObject* panel, UISelectable* focus);
  void closeQuestions();
  std::string label(const std::string& actionName) const;
  std::string keyName(const std::string& actionName, int32_t index) const;
  void say(const std::string& bankKey, const std::vector<std::string>& args = {}, size_t entry = 0);

  Pending pending_;
  Handle<UISelectable> focusBefore_;
  // A text's own colour, noted the first time it is seen untinted.
  Rgba plainColor(const UIText& t);
  std::vector<std::pair<Handle<UIText>, Rgba>> plainColors_;
  bool hooked_ = false;
  bool refusedNow_ = false;  // the capture just ended was refused, and said why
};

}  // namespace kelto
