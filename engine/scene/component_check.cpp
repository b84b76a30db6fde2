/*
 * Keeps one program-wide list of checks, each paired with the type it was registered for, and runs
 * those whose type is the component's own or a base of it. What they report is appended to the
 * caller's SceneErrors.
 */
#include "engine/scene/component_check.h"

#include <utility>
#include <vector>

namespace kelto {
namespace {

struct Registered {
  const TypeInfo* type;
  ComponentCheckFn check;
};

// Filled during static initialisation, from any module; read by `kelto check`.
std::vector<Registered>& registered() {
  // Function-local, so a registration from another file's static initialiser finds the vector
  // already built.
  static std::vector<Registered> checks;
  return checks;
}

}  // namespace

void ComponentCheck::report(std::string_view field, std::string message) const {
  Origin o = origin(field);
  problems_.push_back({std::move(o.file), o.line, std::move(message)});
}

void ComponentCheck::reportAt(std::string file, int line, std::string message) const {
  problems_.push_back({std::move(file), line, std::move(message)});
}

void addComponentCheck(const TypeInfo& type, ComponentCheckFn check) {
  registered().push_back({&type, std::move(check)});
}

void runComponentChecks(const TypeInfo& type, const Component& component, const ComponentCheck& check) {
  for (const Registered& r : registered())
    if (type.isA(*r.type)) r.check(component, check);
}

}  // namespace kelto
