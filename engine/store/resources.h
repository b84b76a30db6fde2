// Loads resources by path without extension from the assets folder: text,
// sprites, audio clips, meshes, prefabs. Each kind's loader is registered by
// the module that owns the kind.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource.h"
#include "engine/core/world.h"

namespace kelto {

class Resources : public Service {
 public:
  // Given the assets folder, the path without extension and the Resources
  // (for nested loads), returns the resource or null when there is none.
  using Loader = std::function<std::shared_ptr<Resource>(const std::string& assetsDir, const std::string& path,
                                                         Resources& self)>;

  Resources(std::string assetsDir, Log& log);

  const std::string& assetsDir() const { return assetsDir_; }
  Log& log() { return log_; }

  // Loads (or returns the cached) resource of a kind; null when missing. Loads
  // are cached per kind and path for the life of this service.
  std::shared_ptr<Resource> load(std::string_view kind, const std::string& path);
  template <class T>
  std::shared_ptr<T> load(const std::string& path) {
    return std::dynamic_pointer_cast<T>(load(T::kKind, path));
  }
  // Any kind: the first registered kind that finds something at the path.
  std::shared_ptr<Resource> loadAny(const std::string& path);
  // Whether a kind has a loader (for `kelto check`).
  static bool knowsKind(std::string_view kind);
  // The first existing file at `path` plus one of `extensions` ("" = the path
  // as it is), or empty; empty too for a path that checkPath refuses.
  std::string findFile(const std::string& path, std::initializer_list<const char*> extensions) const;
  // Why a resource path is refused (absolute, or with a ".." segment), or
  // empty when it stays inside the assets folder.
  static std::string checkPath(std::string_view path);
  // Reads a whole file as bytes; false when it cannot be read.
  static bool readFile(const std::string& file, std::string& out);
  // Registered kinds in registration order (the order loadAny tries them).
  static std::vector<std::string> kinds();

  // Registers (or replaces, keeping its place) the loader of a kind.
  static void registerLoader(std::string kind, Loader loader);
  // Drops every cached load (tests that rewrite files).
  void clearCache() { cache_.clear(); }
  // Drops the cached loads of one path, of every kind (a file changed on disk).
  void forget(const std::string& path) { std::erase_if(cache_, [&](const auto& e) { return e.first.second == path; }); }

 private:
  std::string assetsDir_;
  Log& log_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Resource>> cache_;
};

// Registers a loader at static-initialisation time: KELTO_RESOURCE_LOADER("Sprite", fn);
struct ResourceLoaderRegistrar {
  ResourceLoaderRegistrar(std::string kind, Resources::Loader loader) {
    Resources::registerLoader(std::move(kind), std::move(loader));
  }
};

}  // namespace kelto
