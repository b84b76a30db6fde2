// A cache of resources by path: each path is loaded once, also when nothing
// was found there, for the rest of the run.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/resource.h"
#include "publisher/singleton.h"

namespace kelto {

class AssetsManager : public Singleton<AssetsManager> {
 public:
  std::shared_ptr<Resource> GetAsset(const std::string& path);
  size_t loadsMade() const { return loads_; }

  std::map<std::string, std::shared_ptr<Resource>> assetsCache;

 private:
  friend class Singleton<AssetsManager>;
  AssetsManager() = default;
  size_t loads_ = 0;
};

}  // namespace kelto
