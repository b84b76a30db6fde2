// `kelto check` for text-bank keys: every value that the registry marks as a
// text-bank key must be a key of each language's bank ("Text/Kelto <language>"),
// and a localised UI text must carry one. A message given as the text itself
// would show an empty box.
#include <filesystem>

#include "dialogue/kelto_text_lang.h"
#include "engine/core/closest_name.h"
#include "engine/json/json_reader.h"
#include "engine/scene/check_rules.h"
#include "engine/store/resources.h"
#include "engine/ui/ui_text.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

struct TextBanks {
  struct Bank {
    std::string path;  // "Text/Kelto English"
    JsonValue keys;
  };
  bool loaded = false;
  std::vector<Bank> banks;

  void load(Resources& resources) {
    if (loaded) return;
    loaded = true;
    std::error_code ec;
    fs::path dir = fs::path(resources.assetsDir()) / "Text";
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() == ".json" && p.stem().string().rfind("Kelto ", 0) == 0) files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      std::string text;
      if (!Resources::readFile(p.string(), text)) continue;
      // A bank that does not read is reported where the scene names it, or
      // by the game's own log; here it simply has no keys.
      banks.push_back({"Text/" + p.stem().string(), parseJsonOrNull(text)});
    }
  }

  // What is wrong with `key`, or empty.
  std::string problem(const std::string& key) const {
    if (banks.empty()) return "no text bank to look '" + key + "' up in (Text/Kelto English.json is missing)";
    for (const Bank& b : banks) {
      if (b.keys[key].isArray()) continue;
      std::vector<std::string> known = b.keys.keys();
      std::string why = "'" + key + "' is not a key of the text bank " + b.path + ".json";
      std::string hint = didYouMean(key, known);
      if (hint.empty() && key.find(' ') != std::string::npos)
        hint = " (this reads like the text itself: put the text in the bank under a key, and give the key here)";
      return why + hint;
    }
    return {};
  }
};

KELTO_CHECK_MEANING(meaning::kTextKey, ctx, key, object) {
  TextBanks& banks = ctx.shared<TextBanks>();
  banks.load(ctx.resources());
  return banks.problem(key);
}

// A localised UI text shows the bank's entry for the key it carries as its content.
KELTO_CHECK_COMPONENT(KeltoTextLang, ctx, lang) {
  UIText* text = lang.text.get();
  if (!text) text = lang.object().get<UIText>();
  if (!text || text->text.empty()) return;
  TextBanks& banks = ctx.shared<TextBanks>();
  banks.load(ctx.resources());
  std::string why = banks.problem(text->text);
  if (!why.empty()) {
    ctx.report(*text, "text", "KeltoTextLang shows the bank entry for this UI text's content: " + why);
    return;
  }
  for (const auto& b : banks.banks) {
    size_t n = b.keys[text->text].size();
    if (static_cast<size_t>(lang.boxOverride) >= n && lang.boxOverride >= 0) {
      ctx.report(lang, "boxOverride",
                 "entry " + std::to_string(lang.boxOverride) + " of '" + text->text + "' does not exist in " + b.path +
                     ".json (it has " + std::to_string(n) + "), so the UI text keeps showing the key");
      return;
    }
  }
}

}  // namespace
}  // namespace kelto
