#include "dialogue/kelto_text_loader.h"

#include <memory>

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

}  // namespace

std::string KeltoTextLoader::currentLanguage() {
  KeltoGameManager* m = KeltoGameManager::singleton.get();
  return m ? m->language : std::string("English");
}

std::vector<std::string> KeltoTextLoader::GetTextBank(const std::string& boxTarget) {
  World* w = World::current();
  if (!w) return {};
  std::string path = "Text/Kelto " + currentLanguage();
  auto* resources = w->service<Resources>();
  std::shared_ptr<TextResource> text = resources ? resources->load<TextResource>(path) : nullptr;
  if (!text) {
    w->log().error("Lang file not found at " + path);
    return {};
  }
  if (g_bank.raw != text.get() || g_bank.source.expired()) {
    g_bank.source = text;
    g_bank.raw = text.get();
    g_bank.value = parseJsonOrNull(text->text());
  }
  std::vector<std::string> out;
  const JsonValue& list = g_bank.value[boxTarget];
  if (!list.isArray()) return out;
  out.reserve(list.size());
  for (const JsonValue& e : list.elements()) out.push_back(e.asString());
  return out;
}

KELTO_COMPONENT(KeltoTextLoader, Script) {}

}  // namespace kelto
