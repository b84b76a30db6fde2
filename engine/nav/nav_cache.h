// Baked navigation meshes on disk, one file per input key, so a level whose
// geometry and settings have not changed loads its mesh instead of baking it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/nav/nav_mesh_data.h"

namespace kelto {

class NavCache {
 public:
  // An empty folder turns the cache off.
  explicit NavCache(std::string folder = {}) : folder_(std::move(folder)) {}

  bool enabled() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  std::string fileFor(uint64_t key) const;

  enum class Status { Missing, Loaded, Damaged };
  struct Entry {
    Status status = Status::Missing;
    NavMeshData data;
    std::string problem;  // what is wrong with a damaged file
  };
  // Reads the file of `key`; a file whose header, length or checksum does not
  // match is reported as damaged, never trusted.
  Entry load(uint64_t key) const;
  // Writes through a temporary file and a rename, so a crash mid-write never
  // leaves a half file under the real name. Returns an error text or empty.
  // Keeps the folder to the newest kMaxFiles meshes: every edit of a level
  // makes a new key, and old ones would pile up forever.
  std::string store(uint64_t key, const NavMeshData& data) const;

  static constexpr size_t kMaxFiles = 32;

 private:
  void prune(const std::string& keep) const;
  std::string folder_;
};

}  // namespace kelto
