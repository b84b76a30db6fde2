/*
 * Compares one number of the game manager's save document with a set value, or writes one into it.
 * Both directions parse the whole JSON text afresh, so no parsed copy can go stale between calls.
 * A write changes only the text in memory; it reaches the store when saveGameData runs.
 */
#include "game/kelto_save_data_check.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/decimal_text.h"
#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/reflect/register.h"
#include "game/kelto_game_manager.h"

namespace kelto {
namespace {

// The float as the shortest decimal that reads back as the same float, so 0.1f
// is stored as 0.1 and not as the double nearest to it.
double floatAsDecimal(float f) {
  // Widening 0.1f directly gives about 0.10000000149. Here to_chars writes "0.1", and strtod reads
  // that as the double 0.1. The end pointer sets the length, since to_chars adds no terminating
  // zero.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

}  // namespace

float KeltoSaveDataCheck::storedValue(const std::string& documentText) const {
  JsonValue doc = parseJsonOrNull(documentText);
  // A pointer lets the list case step to the element without copying the value.
  const JsonValue* v = &doc[nodeTarget];
  if (v->isArray()) v = &(*v)[arrayIndex];
  if (v->isNumber()) return static_cast<float>(v->asNumber());
  if (v->isString()) return decimalTextAsFloat(v->stringView());
  return 0;
}

void KeltoSaveDataCheck::check() {
  KeltoGameManager* m = KeltoGameManager::singleton.get();
  if (!m || m->gameData.empty()) return;
  float v = storedValue(m->gameData);
  // The value is read once, so a hook that edits the document does not affect the later tests. A
  // missing key reads as 0 and can therefore fire isEqual when numberComparison is 0.
  if (listenForGreater && v > numberComparison) isGreater.invoke();
  if (listenForLess && v < numberComparison) isLess.invoke();
  if (listenForEqual && v == numberComparison) isEqual.invoke();
}

void KeltoSaveDataCheck::setNumber(float setter) {
  KeltoGameManager* m = KeltoGameManager::singleton.get();
  if (!m || m->gameData.empty()) return;
  JsonParseResult parsed = parseJson(m->gameData);
  if (!parsed.ok() || !parsed.value.isObject()) {
    // Rewriting an unreadable document would throw the player's progress away.
    world().log().errorf("KeltoSaveDataCheck: the save document does not parse; '{}' was not set{}", nodeTarget,
                         object().whereInFile());
    return;
  }
  JsonValue& doc = parsed.value;
  JsonValue* slot = doc.find(nodeTarget);
  // A list keeps its other elements and changes only at arrayIndex. Any other value under the key
  // is replaced, and a missing key is added.
  if (slot && slot->isArray()) slot->setAt(arrayIndex, floatAsDecimal(setter));
  else doc.set(nodeTarget, floatAsDecimal(setter));
  m->gameData = doc.write();
}

KELTO_COMPONENT(KeltoSaveDataCheck, Script) {
  t.field("nodeTarget", &KeltoSaveDataCheck::nodeTarget, "the top-level key of the save document that is read or written");
  t.field("arrayIndex", &KeltoSaveDataCheck::arrayIndex, "the element when the key holds a list");
  t.field("numberComparison", &KeltoSaveDataCheck::numberComparison, "the number check compares the stored value with");
  t.field("isGreater", &KeltoSaveDataCheck::isGreater, "called by check when the stored value is greater");
  t.field("listenForGreater", &KeltoSaveDataCheck::listenForGreater, "check calls isGreater");
  t.field("isLess", &KeltoSaveDataCheck::isLess, "called by check when the stored value is less");
  t.field("listenForLess", &KeltoSaveDataCheck::listenForLess, "check calls isLess");
  t.field("isEqual", &KeltoSaveDataCheck::isEqual, "called by check when the stored value is equal");
  t.field("listenForEqual", &KeltoSaveDataCheck::listenForEqual, "check calls isEqual");
  t.op("check", &KeltoSaveDataCheck::check);
  t.op("setNumber", &KeltoSaveDataCheck::setNumber);
}

}  // namespace kelto
