// `kelto check` lines for dialogue boxes: the dialogue key a typer names must
// be in every language's text bank, and each of the key's "-properties"
// entries must parse, since at run time a broken one only warns and the box
// loses its events.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/inline_events.h"
#include "dialogue/kelto_text_typer.h"
#include "engine/core/closest_name.h"
#include "engine/json/json_locate.h"
#include "engine/json/json_reader.h"
#include "engine/scene/component_check.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

constexpr const char* kBankPrefix = "Kelto ";

// The languages with a bank in the assets folder ("Text/Kelto <language>"), in name order.
std::vector<std::string> bankLanguages(const Resources& resources) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  fs::path dir = fs::path(resources.assetsDir()) / "Text";
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string stem = it->path().stem().string();
    if (it->is_regular_file(ec) && stem.rfind(kBankPrefix, 0) == 0 && stem.size() > 6) out.push_back(stem.substr(6));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void checkBank(const KeltoTextTyper& typer, const ComponentCheck& check, const std::string& language) {
  std::string path = "Text/Kelto " + language;
  std::string file = check.resources().findFile(path, {".txt", ".json", ".yaml", ".yml", ".csv", ".md", ""});
  std::string text;
  if (file.empty() || !Resources::readFile(file, text)) return;
  JsonParseResult bank = parseJson(text);
  if (!bank.ok()) {
    check.reportAt(file, bank.error->line, "the text bank does not parse (column " + std::to_string(bank.error->column) +
                                               "): " + bank.error->message);
    return;
  }
  const std::string& key = typer.typingPrompt;
  ComponentCheck::Origin use = check.origin("typingPrompt");
  std::string usedAt = use.file + ":" + std::to_string(use.line);
  if (!bank.value[key].isArray() || bank.value[key].empty()) {
    std::vector<std::string> keys = bank.value.keys();
    check.report("typingPrompt", "dialogue key '" + key + "' is not in the text bank " + path + didYouMean(key, keys));
    return;
  }
  std::string eventsKey = key + "-properties";
  const JsonValue& entries = bank.value[eventsKey];
  for (size_t i = 0; i < entries.size(); ++i) {
    InlineEventList events = parseInlineEvents(entries[static_cast<int>(i)].asString());
    if (events.ok()) continue;
    int line = jsonElementLine(text, eventsKey, i);
    check.reportAt(file, line, "'" + eventsKey + "' entry " + std::to_string(i) + " (the events of box " +
                                   std::to_string(i) + ", counted from 0) does not parse at column " +
                                   std::to_string(events.error->column) + ": " + events.error->message +
                                   " (dialogue of " + usedAt + ")");
  }
}

}  // namespace

KELTO_COMPONENT_CHECK(KeltoTextTyper) {
  if (c.typingPrompt.empty()) {
    // A prefab leaves the key to the scenes that use it.
    if (!check.prefabAlone()) check.report("typingPrompt", "the typer has no dialogue key (typingPrompt)");
    return;
  }
  for (const std::string& language : bankLanguages(check.resources())) checkBank(c, check, language);
}

}  // namespace kelto
