#include "dialogue/kelto_text_loader.h"

#include <memory>

#include "actors/kelto_player_controls.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/reflect/register.h"
#include "engine/store/resources.h"
#include "game/kelto_game_manager.h"

namespace kelto {
namespace {

// The last bank parsed, keyed by the loaded resource itself: a language change
// loads another resource, so the next lookup sees it; the text of one resource
// never changes while it is cached.
struct ParsedBank {
  std::weak_ptr<const TextResource> source;
  const TextResource* raw = nullptr;
  JsonValue value;
};
ParsedBank g_bank;
KELTO_STATIC_RESET({ g_bank = ParsedBank{}; });

// "{key:actionButton}" becomes the key the player has for that control now,
// so "Press {key:actionButton} to interact" stays true after a rebind.
std::string withControlKeys(World& w, std::string text) {
  static constexpr std::string_view kOpen = "{key:";
  for (size_t at = text.find(kOpen); at != std::string::npos; at = text.find(kOpen, at)) {
    size_t end = text.find('}', at);
    if (end == std::string::npos) break;
    std::string name = KeltoPlayerControls::keyboardKeyName(w, text.substr(at + kOpen.size(), end - at - kOpen.size()));
    if (name.empty()) {
      at = end + 1;  // not a control: left as written
      continue;
    }
    text.replace(at, end + 1 - at, name);
    at += name.size();
  }
  return text;
}

// The current language's bank, read once per loaded file; null when there is
// none (logged).
const JsonValue* currentBank(World& w) {
  std::string path = "Text/Kelto " + KeltoTextLoader::currentLanguage();
  auto* resources = w.service<Resources>();
  std::shared_ptr<TextResource> text = resources ? resources->load<TextResource>(path) : nullptr;
  if (!text) {
    w.log().error("Lang file not found at " + path);
    return nullptr;
  }
  if (g_bank.raw != text.get() || g_bank.source.expired()) {
    g_bank.source = text;
    g_bank.raw = text.get();
    g_bank.value = parseJsonOrNull(text->text());
  }
  return &g_bank.value;
}

}  // namespace

std::string KeltoTextLoader::currentLanguage() {
  KeltoGameManager* m = KeltoGameManager::singleton.get();
  return m ? m->language : std::string("English");
}

std::vector<std::string> KeltoTextLoader::GetTextBank(const std::string& boxTarget) {
  bool namesKeys = false;
  return GetTextBank(boxTarget, namesKeys);
}

std::vector<std::string> KeltoTextLoader::GetTextBank(const std::string& boxTarget, bool& namesKeys) {
  namesKeys = false;
  World* w = World::current();
  if (!w) return {};
  const JsonValue* bank = currentBank(*w);
  if (!bank) return {};
  std::vector<std::string> out;
  const JsonValue& list = (*bank)[boxTarget];
  if (!list.isArray()) return out;
  out.reserve(list.size());
  for (const JsonValue& e : list.elements()) {
    std::string entry = e.asString();
    if (entry.find("{key:") == std::string::npos) {
      out.push_back(std::move(entry));
      continue;
    }
    namesKeys = true;
    out.push_back(withControlKeys(*w, std::move(entry)));
  }
  return out;
}

KELTO_COMPONENT(KeltoTextLoader, Script) {}

}  // namespace kelto
