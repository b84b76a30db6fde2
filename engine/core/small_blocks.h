// Blocks for scene objects, components, their life tokens and lists, taken from
// slabs kept per size: a copied tree lands in few, mostly contiguous slabs,
// and freeing a block is a push onto its size's list (the general allocator
// would sort through every small block a freed tree left behind on the next
// large request). Slabs are kept for the life of the process, so a block may
// be freed on another thread than the one that took it. Under AddressSanitizer
// every block comes from the general allocator, so misuse is still reported.
#pragma once

#include <cstddef>
#include <new>

namespace kelto::blocks {

// The largest size served from slabs; larger requests go to operator new.
// Up to 1 KB sizes are rounded up to 16 bytes, above that to a power of two.
inline constexpr size_t kLargestPooled = 128 * 1024;
// Blocks are aligned to this.
inline constexpr size_t kGrain = 16;

void* take(size_t size);
void give(void* p, size_t size) noexcept;
// Whether blocks come from slabs in this build (false under AddressSanitizer).
bool pooled();

// For std::allocate_shared and containers.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(size_t n) {
    static_assert(alignof(T) <= kGrain, "over-aligned types take the general allocator");
    return static_cast<T*>(take(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept { return true; }
};

// Blocks of at most kTokenBytes, packed with no rounding, on a shelf apart
// from the others (for the life tokens); larger requests go to take().
inline constexpr size_t kTokenBytes = 24;
void* takeToken(size_t size);
void giveToken(void* p, size_t size) noexcept;

template <class T>
struct TokenAllocator {
  using value_type = T;
  TokenAllocator() = default;
  template <class U>
  TokenAllocator(const TokenAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
  T* allocate(size_t n) {
    static_assert(alignof(T) <= 8, "token blocks are aligned to 8 bytes");
    return static_cast<T*>(takeToken(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { giveToken(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TokenAllocator<U>&) const noexcept { return true; }
};

}  // namespace kelto::blocks
