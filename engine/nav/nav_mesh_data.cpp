/*
 * Allocates and frees tile bytes through Detour's allocator.
 */
#include "engine/nav/nav_mesh_data.h"

#include <DetourAlloc.h>

namespace kelto {

NavMeshData NavMeshData::allocate(size_t size) {
  // The size is cast to int below, so larger values are refused.
  if (size == 0 || size > 0x7fffffffu) return {};
  void* p = dtAlloc(static_cast<int>(size), DT_ALLOC_PERM);
  if (!p) return {};
  return NavMeshData(static_cast<unsigned char*>(p), size);
}

void NavMeshData::reset() {
  if (bytes_) dtFree(bytes_);
  bytes_ = nullptr;
  size_ = 0;
}

}  // namespace kelto
