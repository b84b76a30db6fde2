// `kelto check` rules that need nothing but the scene itself: names that
// paths cannot tell apart, and scene names that the build list lacks.
#include "engine/core/closest_name.h"
#include "engine/scene/build_list.h"
#include "engine/scene/check_rules.h"

namespace kelto {
namespace {

// A path names the first of two siblings of one name, so hooks and
// references (a shard hiding itself, say) silently reach the wrong one.
KELTO_CHECK_SCENE(siblingNames, ctx) {
  auto check = [&](const std::vector<SceneObject*>& siblings, const std::string& under) {
    std::map<std::string, const SceneObject*> first;
    for (const SceneObject* o : siblings) {
      auto [it, fresh] = first.emplace(o->name(), o);
      if (fresh) continue;
      std::string firstAt = it->second->origin().text();
      ctx.report(*o, "a second object named '" + o->name() + "' " + under + (firstAt.empty() ? "" : " (the first: " + firstAt + ")") +
                         "; paths and hooks that name it reach only the first, so give each its own name");
    }
  };
  check(ctx.roots(), "at the top of the scene");
  for (SceneObject* o : ctx.objects()) {
    std::vector<SceneObject*> children;
    for (Node* c : o->node().children()) children.push_back(&c->object());
    check(children, "under '" + o->path() + "'");
  }
}

KELTO_CHECK_MEANING(meaning::kSceneName, ctx, name, object) {
  const auto& names = ctx.buildList().names;
  if (std::find(names.begin(), names.end(), name) != names.end()) return {};
  return "the scene '" + name + "' is not in the build list (" + ctx.buildList().file + "), so it cannot be loaded" +
         didYouMean(name, names);
}

}  // namespace
}  // namespace kelto
