// Records of the publisher's kit that the game itself never reads: the event
// hub's callback holders, the localisation kit's data model and an empty
// script. They are kept so that data written for the kit (scene files naming
// ChineseEnumTool, localisation documents) loads and can be inspected, and so
// that code handing callbacks to the hub has the types it expects.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace kelto {

// Marker shared by every EventInfo form, so the hub can keep them in one list.
class IEventInfo {
 public:
  virtual ~IEventInfo() = default;
};

// One callback of zero, one or two arguments, set when it is made:
// EventInfo<> holds a void(), EventInfo<int> a void(int), EventInfo<int,
// std::string> a void(int, std::string).
template <class... Args>
class EventInfo : public IEventInfo {
  static_assert(sizeof...(Args) <= 2, "the hub's callbacks take at most two arguments");

 public:
  explicit EventInfo(std::function<void(Args...)> a) : action(std::move(a)) {}
  std::function<void(Args...)> action;
};

// The localisation kit's documents: every scene's texts, each text in every
// language. The game's own texts come from its text banks instead.
struct LocalizationDataModel {
  std::string TextName;
  std::vector<std::string> TextLanguage;
};

struct LocalizationScenceDataModel {
  std::string ScenceName;
  std::vector<LocalizationDataModel> Data;
};

struct JsonLocalizationModel {
  std::vector<LocalizationScenceDataModel> AllData;
};

// A script with no fields and no behaviour; scene data written for the kit may
// carry it, and it loads as nothing more than itself.
class ChineseEnumTool : public Script {};

}  // namespace kelto
