// Lets scene logic compare a value of the save document with a number and fire
// hooks, or write a number into the document, by top-level key name.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_hook.h"

namespace kelto {

class KeltoSaveDataCheck : public Script {
 public:
  std::string nodeTarget;
  int32_t arrayIndex = 0;
  float numberComparison = 0;
  EventHook isGreater;
  bool listenForGreater = false;
  EventHook isLess;
  bool listenForLess = false;
  EventHook isEqual;
  bool listenForEqual = false;

  void check();
  void setNumber(float setter);

  // The stored value as a float, from the document text (0 when missing or not a number).
  float storedValue(const std::string& documentText) const;
};

}  // namespace kelto
