#include "menus/kelto_options_screen.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_selection.h"

namespace kelto {

void KeltoOptionsScreen::showPage(int32_t index) {
  int32_t n = static_cast<int32_t>(pages.size());
  if (n == 0) return;
  currentPage = ((index % n) + n) % n;
  for (int32_t i = 0; i < n; ++i) {
    KeltoOptionsPage* p = pages[static_cast<size_t>(i)].get();
    if (!p) continue;
    bool shown = i == currentPage;
    if (p->object().activeSelf() != shown) p->object().setActive(shown);
    if (SceneObject* m = p->tabMarker.get(); m && m->activeSelf() != shown) m->setActive(shown);
  }
  // The keys differ by page (Left and Right change a value on most, move
  // between the key and pad columns on the Controls page); a line shared by
  // several pages stays while any of them is on show.
  KeltoOptionsPage* current = pages[static_cast<size_t>(currentPage)].get();
  SceneObject* currentHint = current ? current->hint.get() : nullptr;
  for (auto& page : pages)
    if (KeltoOptionsPage* p = page.get())
      if (SceneObject* h = p->hint.get(); h && h->activeSelf() != (h == currentHint)) h->setActive(h == currentHint);
}

void KeltoOptionsScreen::turnPage(int32_t by) {
  showPage(currentPage + by);
  if (pages.empty()) return;
  KeltoOptionsPage* p = pages[static_cast<size_t>(currentPage)].get();
  if (UISelectable* first = p ? p->firstControl.get() : nullptr) UISelection::of(world()).setSelected(first);
}

void KeltoOptionsScreen::nextPage() { turnPage(1); }
void KeltoOptionsScreen::previousPage() { turnPage(-1); }

void KeltoOptionsScreen::askReset() {
  if (SceneObject* w = resetWarning.get()) w->setActive(true);
}

void KeltoOptionsScreen::resetToDefaults() {
  onReset.invoke();
  if (SceneObject* w = resetWarning.get()) w->setActive(false);
  if (pages.empty()) return;
  if (KeltoOptionsPage* p = pages[static_cast<size_t>(currentPage)].get()) {
    p->object().setActive(false);
    p->object().setActive(true);
  }
}

// Opens on the page it was left at, with its first row selected.
void KeltoOptionsScreen::onActivate() { turnPage(0); }

void KeltoOptionsScreen::onUpdate() {
  // The confirmation has the keys while it is up, and a control waiting for
  // its new key (the Controls page) takes whatever key comes.
  if (SceneObject* w = resetWarning.get(); w && w->activeInHierarchy()) return;
  if (!UISelection::of(world()).keyNavigation) return;
  const Input* in = world().service<Input>();
  if (!in) return;
  auto any = [in](const std::vector<KeyId>& keys) {
    return std::any_of(keys.begin(), keys.end(), [in](KeyId k) { return k != KeyId() && in->pressed(k); });
  };
  if (any(nextPageKeys)) nextPage();
  else if (any(previousPageKeys)) previousPage();
}

KELTO_COMPONENT(KeltoOptionsPage, Script) {
  t.field("tabMarker", &KeltoOptionsPage::tabMarker, "shown while this page is on show");
  t.field("firstControl", &KeltoOptionsPage::firstControl, "selected when the page keys bring the page up");
  t.field("hint", &KeltoOptionsPage::hint, "the line of keys shown at the foot while this page is on show (pages may share one)");
}

KELTO_COMPONENT(KeltoOptionsScreen, Script) {
  using S = KeltoOptionsScreen;
  t.field("pages", &S::pages, "the pages, in tab order");
  t.field("currentPage", &S::currentPage, "the page on show");
  t.field("nextPageKeys", &S::nextPageKeys, "keys that show the next page");
  t.field("previousPageKeys", &S::previousPageKeys, "keys that show the previous page");
  t.field("onReset", &S::onReset, "every page's return to its defaults");
  t.field("resetWarning", &S::resetWarning, "the question asked before a reset");
  t.op("showPage", &S::showPage, "shows the page of that index");
  t.op("nextPage", &S::nextPage, "shows the next page");
  t.op("previousPage", &S::previousPage, "shows the previous page");
  t.op("askReset", &S::askReset, "shows the reset question");
  t.op("resetToDefaults", &S::resetToDefaults, "runs onReset and shows the page afresh");
}

}  // namespace kelto
