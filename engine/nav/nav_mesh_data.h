// The bytes of one baked navigation-mesh tile, in Detour's allocator so the
// navigation mesh can take them over (and free them) when it is built.
#pragma once

#include <cstddef>
#include <utility>

namespace kelto {

class NavMeshData {
 public:
  NavMeshData() = default;
  // Takes bytes allocated with dtAlloc.
  NavMeshData(unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}
  // Fresh, uninitialised bytes from dtAlloc; empty when that fails.
  static NavMeshData allocate(size_t size);
  ~NavMeshData() { reset(); }
  NavMeshData(NavMeshData&& o) noexcept : bytes_(std::exchange(o.bytes_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  NavMeshData& operator=(NavMeshData&& o) noexcept {
    if (this != &o) {
      reset();
      bytes_ = std::exchange(o.bytes_, nullptr);
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  unsigned char* bytes() const { return bytes_; }
  size_t size() const { return size_; }
  bool empty() const { return bytes_ == nullptr; }
  // Gives up ownership (the navigation mesh frees the bytes from now on).
  unsigned char* release() {
    size_ = 0;
    return std::exchange(bytes_, nullptr);
  }
  void reset();

 private:
  unsigned char* bytes_ = nullptr;
  size_t size_ = 0;
};

}  // namespace kelto
