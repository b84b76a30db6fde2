// `kelto check` for the names of input: axes (assets/Settings/input_axes.yaml)
// and the actions and maps of the input-action sets. A misspelt axis reads 0
// for ever and a misspelt action never fires, and neither says so at run time.
#include <filesystem>

#include "engine/core/closest_name.h"
#include "engine/input/axis_definition.h"
#include "engine/input/player_input.h"
#include "engine/scene/check_rules.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

struct KnownAxes {
  bool loaded = false;
  std::vector<std::string> names;
  std::string from;
  void load(Resources& resources) {
    if (loaded) return;
    loaded = true;
    std::string file = (fs::path(resources.assetsDir()) / "Settings" / "input_axes.yaml").string();
    Log quiet;
    quiet.setStderr(false);
    std::error_code ec;
    auto axes = fs::is_regular_file(file, ec) ? loadAxisSettings(file, quiet) : std::nullopt;
    from = axes ? "Settings/input_axes.yaml" : "the built-in axes (no Settings/input_axes.yaml)";
    for (const AxisDefinition& a : axes ? *axes : defaultAxes())
      if (std::find(names.begin(), names.end(), a.name) == names.end()) names.push_back(a.name);
  }
};

KELTO_CHECK_MEANING(meaning::kAxisName, ctx, name, object) {
  KnownAxes& axes = ctx.shared<KnownAxes>();
  axes.load(ctx.resources());
  if (std::find(axes.names.begin(), axes.names.end(), name) != axes.names.end()) return {};
  std::string list;
  for (const auto& n : axes.names) list += (list.empty() ? "" : ", ") + n;
  return "no axis named '" + name + "' in " + axes.from + " (axes: " + list + ")" + didYouMean(name, axes.names);
}

// The action sets a scene's names refer to: its players' own, or, in a scene
// that has none (it reaches a handle kept from an earlier scene), every set in
// the assets folder.
struct KnownActions {
  bool loaded = false;
  std::vector<std::shared_ptr<InputActionAsset>> sets;
  void load(CheckContext& ctx) {
    if (loaded) return;
    loaded = true;
    for (PlayerInput* p : ctx.all<PlayerInput>())
      if (p->actions) sets.push_back(p->actions);
    if (!sets.empty()) return;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(ctx.resources().assetsDir(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().extension() != ".inputactions") continue;
      fs::path rel = it->path().lexically_relative(ctx.resources().assetsDir());
      rel.replace_extension();
      if (auto set = ctx.resources().load<InputActionAsset>(rel.generic_string())) sets.push_back(set);
    }
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> r;
    for (const auto& s : sets)
      for (const InputActionMap& m : s->set().maps())
        for (const InputAction& a : m.actions()) {
          r.push_back(a.name());
          r.push_back(m.name() + "/" + a.name());
        }
    return r;
  }
  std::vector<std::string> maps() const {
    std::vector<std::string> r;
    for (const auto& s : sets)
      for (const InputActionMap& m : s->set().maps()) r.push_back(m.name());
    return r;
  }
};

std::string unknownName(const std::string& what, const std::string& name, const std::vector<std::string>& known) {
  if (std::find(known.begin(), known.end(), name) != known.end()) return {};
  if (known.empty()) return "no input-action set defines the " + what + " '" + name + "'";
  return "no input-action set defines the " + what + " '" + name + "'" + didYouMean(name, known);
}

KELTO_CHECK_MEANING(meaning::kActionName, ctx, name, object) {
  KnownActions& known = ctx.shared<KnownActions>();
  known.load(ctx);
  return unknownName("action", name, known.actions());
}

KELTO_CHECK_MEANING(meaning::kActionMapName, ctx, name, object) {
  KnownActions& known = ctx.shared<KnownActions>();
  known.load(ctx);
  return unknownName("action map", name, known.maps());
}

}  // namespace
}  // namespace kelto
