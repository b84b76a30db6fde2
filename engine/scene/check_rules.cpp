/*
 * Keeps three registries of check rules and runs them over one built scene. Registration fills the
 * registries, often during static initialisation; runCheckRules then runs the scene rules, and
 * after them visits the components object by object, applying the matching component rules and
 * looking up values that carry a meaning. Rules receive a CheckContext, which holds the scene's
 * objects and collects the problems, choosing the most precise source position it can find for
 * each.
 */
#include "engine/scene/check_rules.h"

#include <utility>

#include "engine/core/event_hook.h"
#include "engine/scene/build_list.h"
#include "engine/scene/layer_table.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

// Function-local, so registrations from other static initialisers find them built.
std::vector<std::pair<std::string, SceneRule>>& sceneRules() {
  static std::vector<std::pair<std::string, SceneRule>> r;
  return r;
}
std::vector<std::pair<const TypeInfo*, ComponentRule>>& componentRules() {
  static std::vector<std::pair<const TypeInfo*, ComponentRule>> r;
  return r;
}
// Keyed by meaning, so there is one rule for each, while the two lists above keep every
// registration in order.
std::map<std::string, MeaningRule>& meaningRules() {
  static std::map<std::string, MeaningRule> r;
  return r;
}

// A parent goes in before its children, and a child's whole subtree before the next sibling.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Node* c : o.node().children()) collect(c->object(), out);
}

// Looks up every value of a component that carries a meaning.
class MeaningWalk {
 public:
  MeaningWalk(CheckContext& ctx, Component& c) : ctx_(ctx), comp_(c) {}

  void run() {
    for (const FieldInfo* f : comp_.type().allFields()) value(f->in(&comp_), *f->type, f->meaning, f->name);
  }

 private:
  // Walks one value by its kind and extends the path on the way down, so a problem deep in a list
  // can be traced to its own line. Empty strings and empty references are passed over: a rule that
  // requires a value has to be a component rule.
  void value(void* at, const FieldType& ft, const char* meaning, const std::string& path) {
    switch (ft.kind) {
      case FieldKind::String:
        if (meaning && !static_cast<std::string*>(at)->empty())
          lookUp(meaning, *static_cast<std::string*>(at), nullptr, ctx_.spotOf(comp_, path), path);
        return;
      case FieldKind::ObjectRef:
        if (meaning)
          if (SceneObject* o = static_cast<Handle<SceneObject>*>(at)->get())
            lookUp(meaning, o->path(), o, ctx_.spotOf(comp_, path), path);
        return;
      case FieldKind::NodeRef:
        if (meaning)
          if (Node* n = static_cast<Handle<Node>*>(at)->get())
            lookUp(meaning, n->object().path(), &n->object(), ctx_.spotOf(comp_, path), path);
        return;
      // Hooks get no path or field meaning; each binding brings its own operation and source
      // position.
      case FieldKind::EventHook: bindings(static_cast<EventHook*>(at)->bindings()); return;
      case FieldKind::IntEventHook: bindings(static_cast<IntEventHook*>(at)->bindings()); return;
      case FieldKind::Array:
        if (ft.element && ft.size && ft.at) {
          size_t n = ft.size(at);
          // Elements take over the list's meaning, and element 1 of a field named scenes gets the
          // path scenes[1].
          for (size_t i = 0; i < n; ++i) value(ft.at(at, i), *ft.element, meaning, path + "[" + std::to_string(i) + "]");
        }
        return;
      case FieldKind::Record:
        // Fields of a record bring their own meanings, and the one passed in is not used. A field
        // scene in the second record of quotas has the path quotas[1].scene.
        if (ft.refType)
          for (const FieldInfo* f : ft.refType->allFields())
            value(f->inRecord(at), *f->type, f->meaning, path + "." + f->name);
        return;
      default: return;
    }
  }

  void bindings(const HookBindings& list) {
    for (const HookBinding& b : list) {
      // Only a fixed argument written in the binding can be looked up, and only if the operation
      // gives it a meaning.
      if (!b.op || !b.op->argMeaning || b.passInt) continue;
      std::optional<SourceSpot> at = b.origin();
      if (auto* text = std::get_if<std::string>(&b.arg)) {
        lookUp(b.op->argMeaning, *text, nullptr, at, {}, &b);
      } else if (auto* h = std::get_if<Handle<SceneObject>>(&b.arg)) {
        if (SceneObject* o = h->get()) lookUp(b.op->argMeaning, o->path(), o, at, {}, &b);
      }
    }
  }

  void lookUp(const char* meaning, const std::string& text, SceneObject* object, std::optional<SourceSpot> at,
              const std::string& field, const HookBinding* binding = nullptr) {
    auto it = meaningRules().find(meaning);
    // A meaning without a registered rule is ignored without a message.
    if (it == meaningRules().end()) return;
    std::string why = it->second(ctx_, text, object);
    if (why.empty()) return;
    std::string what = binding ? "the argument of " + binding->opText() : comp_.type().name() + "." + field;
    std::string message = what + ": " + why;
    // Without a known position the problem falls back to the component as a whole.
    if (at && at->known()) ctx_.report(*at, message, &comp_.object());
    else ctx_.report(comp_, message);
  }

  CheckContext& ctx_;
  Component& comp_;
};

}  // namespace

CheckContext::CheckContext(World& world, std::string file, Resources& resources, const BuildList& buildList,
                           const SceneSources& sources, std::vector<SceneObject*> roots)
    : world_(world),
      file_(std::move(file)),
      resources_(resources),
      buildList_(buildList),
      sources_(sources),
      layers_(LayerTable::of(&resources)),
      roots_(std::move(roots)) {
  // Must read roots_, since the parameter has been moved from. The list is a snapshot: objects
  // created later are not in it.
  for (SceneObject* r : roots_) collect(*r, objects_);
}

CheckContext::~CheckContext() = default;

// Checks the object's own flag and then each parent's up to the root; one inactive ancestor is
// enough for false.
bool CheckContext::activeInFile(const SceneObject& o) const {
  for (const Node* n = &o.node(); n; n = n->parent())
    if (!n->object().activeSelf()) return false;
  return true;
}

std::string CheckContext::instanceOf(const SceneObject* o) const {
  // The nearest object written in the scene file itself is the prefab instance
  // (or an object of the scene, when the problem is in the scene already).
  for (const SceneObject* p = o; p; p = p->node().parent() ? &p->node().parent()->object() : nullptr)
    if (p->origin().known() && *p->origin().file == file_) return p->path() + ", " + p->origin().text();
  return {};
}

void CheckContext::report(const SourceSpot& at, std::string message, const SceneObject* near) {
  CheckProblem p;
  p.at = at.known() ? at : SourceSpot{std::make_shared<const std::string>(file_), 0};
  p.message = std::move(message);
  // The instance is named only when the position lies in another file, such as a prefab's.
  if (near && *p.at.file != file_) p.instance = instanceOf(near);
  problems_.push_back(std::move(p));
}

void CheckContext::report(const Component& c, std::string_view field, std::string message) {
  std::optional<SourceSpot> at = spotOf(c, field);
  report(at ? *at : spotOf(c), std::move(message), &c.object());
}

void CheckContext::report(const Component& c, std::string message) { report(spotOf(c), std::move(message), &c.object()); }

void CheckContext::report(const SceneObject& o, std::string message) { report(o.origin(), std::move(message), &o); }

std::optional<SourceSpot> CheckContext::spotOf(const Component& c, std::string_view field) const {
  return sources_.find(c, field);
}

// Falls back to the object's position when the component has none.
SourceSpot CheckContext::spotOf(const Component& c) const { return c.origin().known() ? c.origin() : c.object().origin(); }

bool registerSceneRule(std::string name, SceneRule rule) {
  sceneRules().emplace_back(std::move(name), std::move(rule));
  // The result lets the macros register a rule by initialising a static bool.
  return true;
}

bool registerComponentRule(const TypeInfo& type, ComponentRule rule) {
  componentRules().emplace_back(&type, std::move(rule));
  return true;
}

bool registerMeaningRule(std::string meaning, MeaningRule rule) {
  // Registering a meaning again replaces the earlier rule.
  meaningRules()[std::move(meaning)] = std::move(rule);
  return true;
}

void runCheckRules(CheckContext& ctx) {
  // A rule must not register scene or component rules while it runs: growing these vectors would
  // invalidate the loops.
  for (auto& [name, rule] : sceneRules()) rule(ctx);
  for (SceneObject* o : ctx.objects())
    for (auto& c : o->components()) {
      // isA also matches derived types, so a component can meet the rules of its base as well as
      // its own.
      for (auto& [type, rule] : componentRules())
        if (c->type().isA(*type)) rule(ctx, *c);
      MeaningWalk(ctx, *c).run();
    }
}

}  // namespace kelto
