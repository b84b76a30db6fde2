// A cache of resources by path: each path is loaded once, also when nothing
// was found there, for the rest of the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/resource.h"
#include "publisher/singleton.h"

namespace kelto {

class AssetsManager : public Singleton<AssetsManager> {
 public:
  // Whatever kind of resource is found first at the path.
  std::shared_ptr<Resource> GetAsset(const std::string& path);
  // A resource of one kind ("Prefab", "TextResource", ...). A path that holds
  // several files (ADManager.yaml reads as text as well as a template) needs
  // this form. Entries are kept by path and kind: this never changes what
  // GetAsset(path) answers, and each kind of a path is loaded once.
  std::shared_ptr<Resource> GetAsset(const std::string& path, std::string_view kind);
  template <class T>
  std::shared_ptr<T> GetAsset(const std::string& path) {
    return std::dynamic_pointer_cast<T>(GetAsset(path, T::kKind));
  }
  size_t loadsMade() const { return loads_; }

  std::map<std::string, std::shared_ptr<Resource>> assetsCache;
  // The typed lookups' entries, by path and kind.
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Resource>> typedCache;

 private:
  friend class Singleton<AssetsManager>;
  AssetsManager() = default;
  std::shared_ptr<Resource> load(const std::string& path, std::string_view kind);
  size_t loads_ = 0;
};

}  // namespace kelto
