// Checks `kelto check` makes of components beyond what the scene file alone
// shows: that a text-bank key a field names is in the bank, say. A module
// registers a check for its component type next to the class:
//
//   KELTO_COMPONENT_CHECK(KeltoTextTyper) {
//     if (c.typingPrompt.empty()) check.report("typingPrompt", "no dialogue key");
//   }
//
// A check sees the component as the file sets it (fields, overrides, lists),
// before any script runs and with references not yet wired; it never changes
// anything. Checks run only in `kelto check`, never when the game loads a scene.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/static_state.h"
#include "engine/core/type_of.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_error.h"

namespace kelto {

class Resources;

class ComponentCheck {
 public:
  struct Origin {
    std::string file;
    int line = 0;
  };
  using OriginOf = std::function<Origin(std::string_view field)>;

  ComponentCheck(Resources& resources, bool prefabAlone, OriginOf origin, SceneErrors& problems)
      : resources_(resources), prefabAlone_(prefabAlone), origin_(std::move(origin)), problems_(problems) {}

  Resources& resources() const { return resources_; }
  // True when a prefab file is checked on its own: fields a scene is meant to
  // fill in (through overrides) may still be empty.
  bool prefabAlone() const { return prefabAlone_; }
  // Where a field got its value: the line of the override or field that set
  // it, or the component's own line when it keeps its default.
  Origin origin(std::string_view field) const { return origin_(field); }

  // A problem at the line where `field` was set.
  void report(std::string_view field, std::string message) const;
  // A problem in another file (a text bank, a sheet) at a line of its own.
  void reportAt(std::string file, int line, std::string message) const;

 private:
  Resources& resources_;
  bool prefabAlone_;
  OriginOf origin_;
  SceneErrors& problems_;
};

using ComponentCheckFn = std::function<void(const Component&, const ComponentCheck&)>;

// Registers a check for components of `type` (and of types derived from it).
void addComponentCheck(const TypeInfo& type, ComponentCheckFn check);
// Runs every registered check that applies to a component of `type` (a component
// the file builds is not yet in a World, so it cannot tell its own type).
void runComponentChecks(const TypeInfo& type, const Component& component, const ComponentCheck& check);

namespace detail {
template <class T>
bool registerComponentCheck(void (*fn)(const T&, const ComponentCheck&)) {
  addComponentCheck(typeInfoStorage<T>(),
                    [fn](const Component& c, const ComponentCheck& check) { fn(static_cast<const T&>(c), check); });
  return true;
}
}  // namespace detail

#define KELTO_COMPONENT_CHECK(T)                                                                      \
  static void KELTO_CAT(kelto_check_, T)(const T & c, const ::kelto::ComponentCheck & check);         \
  [[maybe_unused]] static const bool KELTO_CAT(kelto_check_registered_, T) =                          \
      ::kelto::detail::registerComponentCheck<T>(&KELTO_CAT(kelto_check_, T));                        \
  static void KELTO_CAT(kelto_check_, T)([[maybe_unused]] const T & c,                                \
                                         [[maybe_unused]] const ::kelto::ComponentCheck & check)

}  // namespace kelto
