/*
 * Answers lookups by path, or by path and kind, from separate maps, and asks the current world's
 * resources only on a miss.
 */
#include "publisher/assets_manager.h"

#include "engine/core/world.h"
#include "engine/store/resources.h"

namespace kelto {

std::shared_ptr<Resource> AssetsManager::load(const std::string& path, std::string_view kind) {
  std::shared_ptr<Resource> r;
  if (World* w = World::current())
    if (auto* res = w->service<Resources>()) r = kind.empty() ? res->loadAny(path) : res->load(kind, path);
  ++loads_;
  // A null result is stored as well, including one from a call made without a current world, so
  // that lookup is not tried again.
  if (kind.empty()) assetsCache[path] = r;
  else typedCache[{path, std::string(kind)}] = r;
  return r;
}

std::shared_ptr<Resource> AssetsManager::GetAsset(const std::string& path) {
  if (auto it = assetsCache.find(path); it != assetsCache.end()) return it->second;
  return load(path, {});
}

std::shared_ptr<Resource> AssetsManager::GetAsset(const std::string& path, std::string_view kind) {
  if (auto it = typedCache.find({path, std::string(kind)}); it != typedCache.end()) return it->second;
  // What the untyped lookup found may already be of this kind.
  if (auto it = assetsCache.find(path); it != assetsCache.end() && it->second && kind == it->second->kind())
    return it->second;
  // An untyped entry that is null or of another kind does not count, so this kind gets a load of
  // its own.
  return load(path, kind);
}

}  // namespace kelto
