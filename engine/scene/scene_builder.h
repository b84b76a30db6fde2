// The scene loader's working state: YAML is first read into plans (objects
// and their component instances, not yet in any World), references are then
// resolved against the plans, and only a file without errors is built.
// Internal to engine/scene; the public entry points are in scene_loader.h
// and prefab.h.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/yaml_tree.h"

#include "engine/core/component.h"
#include "engine/core/event_hook.h"
#include "engine/core/math.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_loader.h"

namespace kelto {

class Resources;
class Prefab;
class LayerTable;

namespace scene_detail {

// Nesting and size limits keep hostile or broken files (deep nesting,
// alias bombs) from exhausting the stack or the time of a load.
inline constexpr int kMaxObjectDepth = 64;
inline constexpr int kMaxValueDepth = 32;
inline constexpr int kMaxPrefabDepth = 16;
inline constexpr size_t kMaxNodes = 1u << 20;

struct CompSpec;
struct ObjPlan;
struct Scope;

// One step from a component to a value inside it: a field (of the component
// or a record), or an element of the array reached so far.
struct Step {
  const FieldInfo* field = nullptr;
  size_t index = 0;
};

struct Pending {
  enum class What { Field, HookTarget, HookArg };
  What what = What::Field;
  CompSpec* comp = nullptr;  // the owner, for navigation
  std::vector<Step> path;
  size_t binding = 0;
  const FieldType* fieldType = nullptr;
  const TypeInfo* wanted = nullptr;  // component type the target must carry
  std::string text;
  Scope* scope = nullptr;
  std::string file;
  int line = 0;
  // Filled by resolve().
  ObjPlan* plan = nullptr;
  CompSpec* specComp = nullptr;
  SceneObject* external = nullptr;
  Component* externalComp = nullptr;
};

struct CompSpec {
  const TypeInfo* type = nullptr;
  std::unique_ptr<Component> instance;
  Component* raw = nullptr;  // stays valid after the instance moves into its object
  bool enabled = true;
  std::string file;
  int line = 0;
  // Where each field set by the file (or an override) got its value.
  std::unordered_map<const FieldInfo*, std::pair<std::string, int>> fieldOrigins;
  std::shared_ptr<const std::string> fileName;  // shared by everything built from the file
  // References and bindings of this component still to resolve.
  std::vector<Pending> pending;
};

struct ObjPlan {
  std::string name, id;
  int layer = 0;
  bool active = true;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale = Vec3::one();
  std::vector<std::unique_ptr<CompSpec>> components;
  std::vector<std::unique_ptr<ObjPlan>> children;
  ObjPlan* parent = nullptr;
  SceneObject* built = nullptr;
  int line = 0;
  std::shared_ptr<const std::string> fileName;
};

// Names and ids visible to the references of one file (a scene, or one
// prefab instance); ids are looked up outward as well.
struct Scope {
  std::string file;
  std::shared_ptr<const std::string> fileName;  // the same, shared by what is built from it
  std::shared_ptr<const std::string> text;
  // Where the file's hook bindings came from, shared by them and their copies.
  std::shared_ptr<BindingSourceShelf> bindingSources;
  Scope* outer = nullptr;
  // First one of a name wins.
  std::unordered_map<std::string, ObjPlan*> roots;
  std::unordered_map<std::string, ObjPlan*> ids;
};

class SceneBuilder {
 public:
  // world may be null (validation): ids then resolve within the files only.
  SceneBuilder(Resources* resources, World* world, SceneUsage* usage = nullptr);
  // Keeps the file and line of every value read (for `kelto check`).
  void recordSources(SceneSources* sources) { sources_ = sources; }
  // Validating a prefab alone: ids it does not define belong to the scenes
  // that instance it, so they are not errors here.
  void idsFromOutside() { idsFromOutside_ = true; }
  ~SceneBuilder();

  // A scene document: `settings:` and `objects:`; its roots become roots().
  void readScene(const SceneDocument& doc);
  // A prefab as one root (instanced without overrides).
  ObjPlan* readPrefabRoot(const Prefab& prefab);

  // Resolves every reference; false when there are errors.
  bool resolve();
  // Runs the registered component checks (`kelto check`) over every component read.
  void checkComponents(bool prefabAlone);
  // Creates the objects dormant and wires them; roots in file order.
  std::vector<SceneObject*> build(Node* parent);

  const SceneErrors& errors() const { return errors_; }
  const YamlNode& settings() const { return settings_; }
  const std::vector<std::unique_ptr<ObjPlan>>& roots() const { return roots_; }

 private:
  struct Ctx {
    CompSpec* comp;
    std::vector<Step> path;
    Scope* scope;
    const std::string* file;
    int depth;
  };

  void error(const std::string& file, int line, std::string message);
  void error(const std::string& file, const YamlNode& at, std::string message);
  bool spend(const std::string& file, const YamlNode& at);
  // An empty value whose line goes on with "#word": YAML took the intended
  // "#id" for a comment. Reports it and returns true.
  bool commented(const Scope& scope, const YamlNode& key, const YamlNode& value);

  std::unique_ptr<ObjPlan> readObject(const YamlNode& n, Scope& scope, ObjPlan* parent, int depth);
  std::unique_ptr<ObjPlan> readPrefabInstance(const YamlNode& n, Scope& scope, ObjPlan* parent, int depth);
  std::unique_ptr<ObjPlan> instancePrefab(const Prefab& prefab, Scope& outer, ObjPlan* parent, int depth, int line);
  void readObjectCommon(const YamlNode& key, const YamlNode& value, ObjPlan& plan, Scope& scope, int depth);
  void readTransform(const YamlNode& n, ObjPlan& plan, const std::string& file);
  std::unique_ptr<CompSpec> readComponent(const YamlNode& n, Scope& scope);
  void applyFields(const YamlNode& n, CompSpec& c, Scope& scope, bool skipTypeKey);
  void registerId(Scope& scope, const std::string& id, ObjPlan* plan, const YamlNode& at);
  Scope& newScope(const std::string& file, std::shared_ptr<const std::string> text, Scope* outer);

  void setValue(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& v);
  void setHook(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& v, bool append = false);
  void appendValues(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& list);
  void setResource(Ctx& ctx, void* addr, const FieldType& ft, const YamlNode& v);
  void addPending(Ctx& ctx, Pending::What what, const FieldType* ft, const TypeInfo* wanted, std::string text,
                  const YamlNode& at, size_t binding = 0);
  void dropPending(CompSpec* comp, const std::vector<Step>& prefix);
  std::string pathText(const Ctx& ctx) const;

  bool resolveOne(Pending& p);
  void* navigate(const Pending& p) const;
  void createObjects(ObjPlan& plan, Node* parent);
  void wire(const Pending& p);

  Resources* resources_;
  World* world_;
  SceneUsage* usage_;
  SceneSources* sources_ = nullptr;
  bool idsFromOutside_ = false;
  std::shared_ptr<const LayerTable> layers_;
  SceneErrors errors_;
  YamlNode settings_;
  std::vector<std::unique_ptr<ObjPlan>> roots_;
  std::vector<std::unique_ptr<Scope>> scopes_;
  // Every component read, in file order (resolution and wiring walk these).
  std::vector<CompSpec*> comps_;
  int prefabDepth_ = 0;
  size_t budget_ = 0;
  // The object maps being read, outermost first: an alias that names one of
  // them inside itself would repeat the object without end.
  std::vector<const void*> objectPath_;
};

}  // namespace scene_detail
}  // namespace kelto
