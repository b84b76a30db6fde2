/*
 * Hosts the rebinding buttons of the controls screen and decides what happens to a captured key.
 * The hooks set in onLoad bring each capture here: beforeRebind lets it through, refuses it, or
 * parks it in pending_ and puts up the swap question, which swap or cancelSwap then settles.
 * Bindings are changed through NewInput, so the page's own handle must be the registered one,
 * which onActivate sees to. After a change, changed() refreshes the labels, marks shared keys and
 * may replace the status line, so it runs after the message for the action itself.
 */
#include "menus/kelto_controls_page.h"

#include "actors/kelto_game_pad_inputs.h"
#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/control_path.h"
#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/input/player_input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_selection.h"
#include "game/text_format.h"
#include "input_actions/backend.h"
#include "input_actions/new_input.h"
#include "input_actions/rebinding_button.h"

namespace kelto {

using Quorvane::NewInput;
using Quorvane::BackEnd::Backend;
using Quorvane::Examples::RebindingButton;

KELTO_COMPONENT(KeltoControlsPage, Script) {
  t.field("handle", &KeltoControlsPage::handle, "the page's PlayerInput on the game's control actions (object KeltoControls)");
  t.field("status", &KeltoControlsPage::status, "the line that says what to do and what changed");
  t.field("rows", &KeltoControlsPage::rows, "the rows' group, switched off while a question is up");
  t.field("conflictPanel", &KeltoControlsPage::conflictPanel, "the question shown when a key is taken: swap or cancel");
  t.field("conflictText", &KeltoControlsPage::conflictText, "the text of that question");
  t.field("swapButton", &KeltoControlsPage::swapButton, "selected when the swap question comes up");
  t.field("resetAllPanel", &KeltoControlsPage::resetAllPanel, "the confirmation of Reset all");
  t.field("resetAllCancel", &KeltoControlsPage::resetAllCancel, "selected when the confirmation comes up");
  t.field("clashColor", &KeltoControlsPage::clashColor, "tint of a key that two controls share");
  t.op("resetAction", &KeltoControlsPage::resetAction, "puts one control's key and pad button back to their defaults").takes(meaning::kControlName);
  t.op("askResetAll", &KeltoControlsPage::askResetAll, "asks before putting every control back");
  t.op("resetAll", &KeltoControlsPage::resetAll, "puts every control back to its default without asking");
  t.op("cancelResetAll", &KeltoControlsPage::cancelResetAll, "closes the confirmation");
  t.op("swap", &KeltoControlsPage::swap, "gives the taken key to the waiting control and its old key to the other");
  t.op("cancelSwap", &KeltoControlsPage::cancelSwap, "keeps both controls as they were");
}

namespace {

// "<Keyboard>/enter" and "<Keyboard>/return" are one key.
std::string sameKey(const std::string& path) {
  // Parsing and printing the key again gives one spelling per key, so paths can be compared as
  // strings. Other controls, and paths that do not parse, come back as they are.
  auto c = parseControlPath(path);
  if (c && c->kind == Control::Kind::Key) return controlPathOf(c->key);
  return path;
}

const InputBinding* bindingOf(const InputAction* a, int32_t index) {
  // One null covers a missing action, a negative index and one past the end; swap relies on this
  // by passing -1 when its button is gone.
  if (!a || index < 0 || static_cast<size_t>(index) >= a->bindings().size()) return nullptr;
  return &a->bindings()[static_cast<size_t>(index)];
}

// The control a key of a named axis stands for: the arrows move the player
// whatever the control sets say.
std::string moveOfAxisKey(const std::string& axis, bool positive) {
  if (axis == "Horizontal") return positive ? "moveRight" : "moveLeft";
  if (axis == "Vertical") return positive ? "moveUp" : "moveDown";
  // An empty name equals no real action, so a key of any other axis is refused to every control.
  return {};
}

// Whether `key` is one a named axis reads and so always does something else
// than `action`.
bool fixedElsewhere(const Input* in, KeyId key, const std::string& action) {
  if (!in) return false;
  for (const AxisDefinition& d : in->axes())
    for (bool positive : {false, true})
      for (KeyId k : positive ? d.positive : d.negative)
        if (k == key && moveOfAxisKey(d.name, positive) != action) return true;
  return false;
}

}  // namespace

std::vector<RebindingButton*> KeltoControlsPage::buttons() const { return object().getInChildren<RebindingButton>(true); }

bool KeltoControlsPage::questionUp() const {
  // Reads each panel's own switch, so a question still counts as up while the page around it is
  // hidden.
  return (conflictPanel && conflictPanel->activeSelf()) || (resetAllPanel && resetAllPanel->activeSelf());
}

void KeltoControlsPage::onLoad() {
  // The hooks are set once and capture this page; a repeated load leaves them alone.
  if (hooked_) return;
  hooked_ = true;
  for (RebindingButton* b : buttons()) {
    b->captureStarted = [this](RebindingButton& rb) {
      // Entry 1 of the text bank is used for a pad button and entry 0 for a key.
      say("ui-controls-waiting", {label(rb.actionName)}, rb.device == RebindingButton::GAMEPAD_DEVICE ? 1 : 0);
    };
    b->beforeRebind = [this](RebindingButton& rb, const std::string& path) { return beforeRebind(rb, path); };
    b->captureEnded = [this](RebindingButton& rb, bool rebound) { captureEnded(rb, rebound); };
  }
}

void KeltoControlsPage::onActivate() {
  // Another screen may have registered its own handle since: the page must
  // rebind its own actions, not someone else's.
  // (The first time, its InputHandler registers it as it loads, after this.)
  if (PlayerInput* h = handle.get(); h && h->actionSet() && Backend::InputHandle() != h) Backend::SetInputHandle(h);
  closeQuestions();
  // A clash has already written the status line when changed() returns true, and the hint must not
  // cover it.
  if (!changed()) say("ui-controls-hint");
}

void KeltoControlsPage::onDeactivate() {
  // The waiting button may belong to another page, so it is cancelled only if it is among this
  // page's own.
  if (RebindingButton* b = RebindingButton::Capturing()) {
    for (RebindingButton* mine : buttons())
      if (mine == b) b->CancelRebinding();
  }
  // Whatever hides the page (the options screen closing over it) has given
  // the selection back already; the row a question came from is going away
  // with the page and must not take it.
  focusBefore_ = nullptr;
  closeQuestions();
}

Rgba KeltoControlsPage::plainColor(const UIText& t) {
  for (auto& [text, color] : plainColors_)
    if (text.get() == &t) return color;
  plainColors_.emplace_back(Handle<UIText>(const_cast<UIText*>(&t)), t.color);
  return t.color;
}

std::string KeltoControlsPage::label(const std::string& actionName) const {
  auto bank = KeltoTextLoader::GetTextBank("ui-controls-" + actionName);
  // Without a text bank the bare action name serves as the label.
  return bank.empty() ? actionName : bank[0];
}

std::string KeltoControlsPage::keyName(const std::string& actionName, int32_t index) const {
  return NewInput::GetBindingName(actionName, index);
}

void KeltoControlsPage::say(const std::string& bankKey, const std::vector<std::string>& args, size_t entry) {
  UIText* t = status.get();
  if (!t) return;
  auto bank = KeltoTextLoader::GetTextBank(bankKey);
  // A missing bank or entry blanks the line rather than leaving an outdated message there.
  t->text = entry < bank.size() ? formatPlaceholders(bank[entry], args) : std::string();
}

// Runs inside the button's routine before anything is rebound. True lets the button rebind at
// once; false leaves the binding alone, either for good or until the swap question is answered.
bool KeltoControlsPage::beforeRebind(RebindingButton& b, const std::string& path) {
  InputAction* action = Backend::GetAction(b.actionName);
  const InputBinding* mine = bindingOf(action, b.bindingIndex);
  if (!mine) return true;  // the back end reports it
  std::string wanted = sameKey(path);
  if (sameKey(mine->effectivePath()) == wanted) return false;  // nothing changes, and the page says so
  if (auto c = parseControlPath(path); c && c->kind == Control::Kind::Key &&
                                         fixedElsewhere(world().service<Input>(), c->key, b.actionName)) {
    say("ui-controls-fixed", {controlDisplayName(path)});
    // Tells captureEnded, which runs right after this refusal, not to write the cancelled message
    // over the reason just given.
    refusedNow_ = true;
    return false;
  }
  InputActionSet* set = handle ? handle->actionSet() : nullptr;
  if (!set) return true;
  for (const InputActionMap& map : set->maps())
    for (const InputAction& other : map.actions())
      for (size_t j = 0; j < other.bindings().size(); ++j) {
        // Only the very binding being changed is passed over; another binding of the same action
        // can still be the one that holds the key.
        if (&other == action && static_cast<int32_t>(j) == b.bindingIndex) continue;
        if (sameKey(other.bindings()[j].effectivePath()) != wanted) continue;
        // The map name is included so that swap finds this exact action even if another map has
        // one of the same name. The first holder found ends the search.
        pending_ = {Handle<RebindingButton>(&b), path, map.name() + "/" + other.name(), static_cast<int32_t>(j)};
        std::string otherName = label(other.name());
        if (UIText* t = conflictText.get()) {
          auto bank = KeltoTextLoader::GetTextBank("ui-controls-conflict");
          t->text = bank.empty() ? std::string()
                                 : formatPlaceholders(bank[0], {label(b.actionName), controlDisplayName(path), otherName,
                                                                controlDisplayName(mine->effectivePath())});
        }
        say("ui-controls-conflictStatus", {controlDisplayName(path), otherName});
        showQuestion(conflictPanel.get(), swapButton.get());
        return false;
      }
  return true;
}

void KeltoControlsPage::captureEnded(RebindingButton& b, bool rebound) {
  if (rebound) {
    say("ui-controls-done", {label(b.actionName), keyName(b.actionName, b.bindingIndex)});
    // May replace the line just written if the new key is shared with another button.
    changed();
  } else if (!refusedNow_ && !pending_.button && !questionUp()) {
    // Reached after a plain cancel and after pressing the key already bound; both leave the
    // binding as it was, so its current name is shown.
    say("ui-controls-cancelled", {label(b.actionName), keyName(b.actionName, b.bindingIndex)});
  }
  refusedNow_ = false;
}

void KeltoControlsPage::swap() {
  RebindingButton* b = pending_.button.get();
  InputAction* mine = b ? Backend::GetAction(b->actionName) : nullptr;
  InputAction* other = Backend::GetAction(pending_.otherAction);
  const InputBinding* mineBinding = bindingOf(mine, b ? b->bindingIndex : -1);
  // Both bindings are looked up afresh, as the button or an action may have gone while the
  // question was up; then nothing is changed.
  if (!mineBinding || !bindingOf(other, pending_.otherIndex)) {
    cancelSwap();
    return;
  }
  // Has to be copied before the first Rebind, which changes this binding. If A is on K, B is on J
  // and J was pressed for A, old is K; A then gets J and B gets K.
  std::string old = mineBinding->effectivePath();
  // The other control takes this one's old key; should that read nothing
  // (a binding left empty), a control that must stay bound keeps its own.
  bool otherKeeps = false;
  for (int32_t i = 0; i < static_cast<int32_t>(other->bindings().size()); ++i)
    if (i != pending_.otherIndex && other->bindingReads(i)) otherKeeps = true;
  // Refused only when all three hold: the other action must stay bound, the old path does not
  // parse, and no other binding of that action reads anything. Neither control has been touched at
  // this point.
  if (other->keepBound() && !parseControlPath(old) && !otherKeeps) {
    say("ui-controls-mustKeep", {label(other->name())});
    pending_ = {};
    closeQuestions();
    return;
  }
  NewInput::Rebind(b->actionName, pending_.path, b->bindingIndex);
  NewInput::Rebind(pending_.otherAction, old, pending_.otherIndex);
  // The names are read after both rebinds, so the line shows the new keys.
  say("ui-controls-swapped", {label(b->actionName), keyName(b->actionName, b->bindingIndex), label(other->name()),
                              keyName(pending_.otherAction, pending_.otherIndex)});
  pending_ = {};
  closeQuestions();
  changed();
}

void KeltoControlsPage::cancelSwap() {
  // The message needs the button held in pending_, so it comes before the clearing.
  if (RebindingButton* b = pending_.button.get())
    say("ui-controls-cancelled", {label(b->actionName), keyName(b->actionName, b->bindingIndex)});
  pending_ = {};
  closeQuestions();
}

void KeltoControlsPage::resetAction(std::string actionName) {
  NewInput::ResetRebind(actionName, 0);
  // Index 0 above reset every binding, so the names at 0 and 1 are both read anew.
  say("ui-controls-resetOne", {label(actionName), keyName(actionName, 0), keyName(actionName, 1)});
  changed();  // a clash, if the reset made one, is the news that matters
}

void KeltoControlsPage::askResetAll() {
  // A button left waiting would take the key meant to answer the question.
  if (RebindingButton* b = RebindingButton::Capturing()) b->CancelRebinding();
  showQuestion(resetAllPanel.get(), resetAllCancel.get());
}

void KeltoControlsPage::resetAll() {
  NewInput::ResetRebinds();
  closeQuestions();
  say("ui-controls-resetAllDone");
  changed();
}

void KeltoControlsPage::cancelResetAll() {
  closeQuestions();
  say("ui-controls-hint");
}

void KeltoControlsPage::showQuestion(SceneObject* panel, UISelectable* focus) {
  if (!panel) return;
  auto& sel = UISelection::of(world());
  // Noted only when no question is up yet, and before the panel shows; otherwise a second question
  // would record a control inside the first as the place to return to.
  if (!questionUp()) focusBefore_.reset(sel.selected());
  panel->setActive(true);
  if (UIGroup* g = rows.get()) g->interactable = false;
  if (focus) sel.setSelected(focus);
}

void KeltoControlsPage::closeQuestions() {
  // Read before the panels go off. Callers also use this method just to tidy up, and without a
  // question the selection must stay where it is.
  bool wasUp = questionUp();
  if (SceneObject* p = conflictPanel.get()) p->setActive(false);
  if (SceneObject* p = resetAllPanel.get()) p->setActive(false);
  // The rows are usable again before the selection is handed back to one of them.
  if (UIGroup* g = rows.get()) g->interactable = true;
  if (!wasUp) return;
  if (UISelectable* back = focusBefore_.get(); back && back->isActiveAndEnabled())
    UISelection::of(world()).setSelected(back);
  focusBefore_ = nullptr;
}

// Returns whether it wrote a clash to the status line, so that a caller with a lesser message can
// hold it back.
bool KeltoControlsPage::changed() {
  std::vector<RebindingButton*> all = buttons();
  // Keys that two bindings share are tinted: a reset can bring a default back
  // that another control took meanwhile.
  std::vector<std::string> keys;
  for (RebindingButton* b : all) {
    const InputBinding* bind = bindingOf(Backend::GetAction(b->actionName), b->bindingIndex);
    // A missing binding still adds an empty entry, keeping keys in step with the buttons; empty
    // entries never count as shared.
    keys.push_back(bind ? sameKey(bind->effectivePath()) : std::string());
  }
  bool told = false;
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->Refresh();
    // Staying at i means no partner. For keys K, J, K the values become 2, 1 and 0, so the first
    // and third are tinted.
    size_t with = i;
    for (size_t j = 0; j < all.size(); ++j)
      if (j != i && !keys[i].empty() && keys[j] == keys[i]) with = j;
    if (UIText* t = all[i]->textUI()) t->color = with != i ? clashColor : plainColor(*t);
    // Every clash is tinted, but the single status line names only the first pair.
    if (with != i && !told) {
      say("ui-controls-clash", {controlDisplayName(keys[i]), label(all[i]->actionName), label(all[with]->actionName)});
      told = true;
    }
  }
  if (KeltoGamePadInputs* pads = KeltoGamePadInputs::singleton.get()) pads->applyPlayerControls();
  return told;
}

}  // namespace kelto
