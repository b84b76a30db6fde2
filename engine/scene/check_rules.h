// Rules that `kelto check` runs over a scene once it reads without errors.
// The scene is built into a world of its own, dormant: every object, field,
// reference and binding is in place, but no script has been called. A rule
// looks at what the file leaves there and reports what would break the level,
// at the line that sets it.
//
// A game class adds its own rules next to itself:
//
//   KELTO_CHECK_COMPONENT(KeltoPursuerBehavior, ctx, pursuer) {
//     if (!pursuer.hitTrigger) ctx.report(pursuer, "hitTrigger", "it never catches anyone");
//   }
//   KELTO_CHECK_SCENE(everyLevelHasAManager, ctx) { ... }
//
// Values whose registry field or operation argument carries a meaning
// (t.field(...).means(...), t.op(...).takes(...)) are looked up by the check
// registered for that meaning:
//
//   KELTO_CHECK_MEANING(meaning::kSceneName, ctx, value) { return problem-or-empty; }
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/source_spot.h"
#include "engine/core/static_state.h"
#include "engine/core/type_of.h"
#include "engine/core/world.h"
#include "engine/reflect/type_info.h"

namespace kelto {

class Resources;
class LayerTable;
struct BuildList;
struct SceneSources;

// One problem a rule found: where to fix it, and what is wrong.
struct CheckProblem {
  SourceSpot at;
  std::string message;
  // For a problem inside a prefab instance: the instance, as the scene names it.
  std::string instance;
};

class CheckContext {
 public:
  CheckContext(World& world, std::string file, Resources& resources, const BuildList& buildList,
               const SceneSources& sources, std::vector<SceneObject*> roots);
  ~CheckContext();
  CheckContext(const CheckContext&) = delete;
  CheckContext& operator=(const CheckContext&) = delete;

  // The world the scene is built in (dormant), with Resources and the scene's settings.
  World& world() { return world_; }
  // The checked scene file, as messages name it.
  const std::string& file() const { return file_; }
  Resources& resources() { return resources_; }
  const BuildList& buildList() const { return buildList_; }
  const LayerTable& layers() const { return *layers_; }

  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Every object of the scene, depth first in file order, inactive ones included.
  const std::vector<SceneObject*>& objects() const { return objects_; }
  // Every component of type T (or derived), in file order.
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> r;
    for (SceneObject* o : objects_)
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) r.push_back(t);
    return r;
  }
  // Whether the object is active as the file leaves it: itself and every parent.
  bool activeInFile(const SceneObject& o) const;

  // Problems, at the most precise line known: the value of `field` (a path
  // such as "m_shardQuotas[1].requirement"), else the component, else its object.
  void report(const Component& c, std::string_view field, std::string message);
  void report(const Component& c, std::string message);
  void report(const SceneObject& o, std::string message);
  void report(const SourceSpot& at, std::string message, const SceneObject* near = nullptr);
  const std::vector<CheckProblem>& problems() const { return problems_; }

  // Where a field's value was written (nothing when the file leaves the default).
  std::optional<SourceSpot> spotOf(const Component& c, std::string_view field) const;
  SourceSpot spotOf(const Component& c) const;

  // State that rules share and build once per checked scene (a baked
  // navigation mesh, a parsed text bank), created on first use.
  template <class T>
  T& shared() {
    auto& slot = shared_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

 private:
  std::string instanceOf(const SceneObject* o) const;

  World& world_;
  std::string file_;
  Resources& resources_;
  const BuildList& buildList_;
  const SceneSources& sources_;
  std::shared_ptr<const LayerTable> layers_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> objects_;
  std::vector<CheckProblem> problems_;
  std::map<std::type_index, std::shared_ptr<void>> shared_;
};

// --- registration ------------------------------------------------------------

using SceneRule = std::function<void(CheckContext&)>;
using ComponentRule = std::function<void(CheckContext&, Component&)>;
// Returns what is wrong with the value, or empty. `object` is the object a
// reference names (for meanings of object and node references), else null.
using MeaningRule = std::function<std::string(CheckContext&, const std::string& text, SceneObject* object)>;

bool registerSceneRule(std::string name, SceneRule rule);
bool registerComponentRule(const TypeInfo& type, ComponentRule rule);
bool registerMeaningRule(std::string meaning, MeaningRule rule);

// Runs every registered rule over the context's scene.
void runCheckRules(CheckContext& ctx);

namespace detail {
template <class T>
bool registerComponentRuleFor(void (*rule)(CheckContext&, T&)) {
  return registerComponentRule(typeInfoStorage<T>(), [rule](CheckContext& ctx, Component& c) {
    rule(ctx, *static_cast<T*>(c.type().fromComponent(&c)));
  });
}
}  // namespace detail

#define KELTO_CHECK_COMPONENT(T, CTX, VALUE)                                                      \
  static void KELTO_CAT(kelto_check_, T)(::kelto::CheckContext & CTX, T & VALUE);                 \
  [[maybe_unused]] static const bool KELTO_CAT(kelto_check_registered_, T) =                      \
      ::kelto::detail::registerComponentRuleFor<T>(&KELTO_CAT(kelto_check_, T));                  \
  static void KELTO_CAT(kelto_check_, T)([[maybe_unused]] ::kelto::CheckContext & CTX, [[maybe_unused]] T & VALUE)

#define KELTO_CHECK_SCENE(NAME, CTX)                                                              \
  static void KELTO_CAT(kelto_scene_check_, NAME)(::kelto::CheckContext & CTX);                   \
  [[maybe_unused]] static const bool KELTO_CAT(kelto_scene_check_registered_, NAME) =             \
      ::kelto::registerSceneRule(#NAME, &KELTO_CAT(kelto_scene_check_, NAME));                    \
  static void KELTO_CAT(kelto_scene_check_, NAME)([[maybe_unused]] ::kelto::CheckContext & CTX)

#define KELTO_CHECK_MEANING(MEANING, CTX, TEXT, OBJECT)                                                    \
  static std::string KELTO_CAT(kelto_meaning_check_, __LINE__)(::kelto::CheckContext & CTX,                \
                                                               const std::string& TEXT, ::kelto::SceneObject* OBJECT); \
  [[maybe_unused]] static const bool KELTO_CAT(kelto_meaning_check_registered_, __LINE__) =                \
      ::kelto::registerMeaningRule(MEANING, &KELTO_CAT(kelto_meaning_check_, __LINE__));                   \
  static std::string KELTO_CAT(kelto_meaning_check_, __LINE__)([[maybe_unused]] ::kelto::CheckContext & CTX, \
                                                               [[maybe_unused]] const std::string& TEXT,     \
                                                               [[maybe_unused]] ::kelto::SceneObject* OBJECT)

}  // namespace kelto
