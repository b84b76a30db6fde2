/*
 * Polls the preferences store each frame and shows or hides the notice to match, so it disappears
 * by itself once the trouble ends. Without a store it counts as no trouble.
 */
#include "game/kelto_storage_notice.h"

#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/store/preferences_store.h"
#include "engine/ui/ui_text.h"
#include "game/text_format.h"

namespace kelto {

void KeltoStorageNotice::onUpdate() {
  auto* store = world().service<PreferencesStore>();
  auto trouble = store ? store->trouble() : PreferencesStore::Trouble::None;
  bool show = trouble != PreferencesStore::Trouble::None;
  // Switches the panel only on a change, not on every frame.
  if (SceneObject* p = panel.get(); p && p->activeSelf() != show) p->setActive(show);
  if (!show) return;
  if (UIText* t = message.get()) {
    // Entry 0 is the sentence; entries 1.. name the reasons in Trouble's order.
    std::vector<std::string> bank = KeltoTextLoader::GetTextBank("ui-storage-trouble");
    // The trouble's number is also its bank index: kind 2 takes entry 2. A bank too short for the
    // kind leaves the reason empty.
    size_t kind = static_cast<size_t>(trouble);
    std::string reason = kind < bank.size() ? bank[kind] : std::string();
    t->text = formatPlaceholders(bank.empty() ? std::string("{0}") : bank[0], {reason});
  }
}

KELTO_COMPONENT(KeltoStorageNotice, Script) {
  t.field("panel", &KeltoStorageNotice::panel, "shown while progress cannot be saved");
  t.field("message", &KeltoStorageNotice::message, "says that progress cannot be saved, and why");
}

}  // namespace kelto
