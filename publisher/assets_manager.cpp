#include "publisher/assets_manager.h"

#include "engine/core/world.h"
#include "engine/store/resources.h"

namespace kelto {

std::shared_ptr<Resource> AssetsManager::GetAsset(const std::string& path) {
  if (auto it = assetsCache.find(path); it != assetsCache.end()) return it->second;
  std::shared_ptr<Resource> r;
  if (World* w = World::current())
    if (auto* res = w->service<Resources>()) r = res->loadAny(path);
  ++loads_;
  assetsCache[path] = r;
  return r;
}

}  // namespace kelto
