#include "engine/core/small_blocks.h"

#include <cstdint>

#include "engine/core/prefetch.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KELTO_BLOCKS_GENERAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELTO_BLOCKS_GENERAL 1
#endif
#endif

namespace kelto::blocks {
namespace {

#ifndef KELTO_BLOCKS_GENERAL
// Sizes up to 1 KB in steps of 16 bytes, then powers of two.
constexpr size_t kSmallClasses = 1024 / kGrain;
constexpr size_t kClasses = kSmallClasses + 7;  // 2, 4, ... 128 KB
static_assert(kLargestPooled == size_t{1024} << 7);
constexpr size_t kSlabBytes = 64 * 1024;

// Slabs are cut from regions of 2 MB, each one aligned so the system can back
// it with a single large page: a copied tree of a few thousand objects then
// spans a handful of pages instead of thousands, and walking it does not wait
// on address translation at every step.
constexpr size_t kRegionBytes = size_t{2} << 20;

char* newRegion() {
#if defined(__linux__)
  // Twice the size is mapped so an aligned region lies inside; the rest is handed back.
  void* raw = mmap(nullptr, kRegionBytes * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  auto start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (start + kRegionBytes - 1) & ~(uintptr_t{kRegionBytes} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  uintptr_t tail = aligned + kRegionBytes;
  if (start + kRegionBytes * 2 > tail) munmap(reinterpret_cast<void*>(tail), start + kRegionBytes * 2 - tail);
  auto* region = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(region, kRegionBytes, MADV_HUGEPAGE);  // a hint: without it the region still works
#endif
  return region;
#else
  return static_cast<char*>(::operator new(kRegionBytes));
#endif
}

struct FreeBlock {
  FreeBlock* next;
};

// One thread's lists. Slabs are never handed back: blocks of a thread that
// has ended may still be in use elsewhere.
struct Shelves {
  FreeBlock* free[kClasses] = {};
  char* cursor[kClasses] = {};
  char* end[kClasses] = {};
  // The token shelf.
  FreeBlock* tokenFree = nullptr;
  char* tokenCursor = nullptr;
  char* tokenEnd = nullptr;
  char* regionCursor = nullptr;
  char* regionEnd = nullptr;
};

Shelves& shelves() {
  static thread_local Shelves s;
  return s;
}

inline size_t classOf(size_t size) {
  if (size <= 1024) return size == 0 ? 0 : (size - 1) / kGrain;
  size_t k = kSmallClasses;
  for (size_t cap = 2048; cap < size; cap <<= 1) ++k;
  return k;
}

inline size_t blockBytes(size_t k) { return k < kSmallClasses ? (k + 1) * kGrain : size_t{1024} << (k - kSmallClasses + 1); }

char* newSlab(Shelves& s, size_t slabBytes) {
  if (static_cast<size_t>(s.regionEnd - s.regionCursor) < slabBytes) {
    // The rest of a region too small for this slab is left unused.
    s.regionCursor = newRegion();
    s.regionEnd = s.regionCursor + kRegionBytes;
  }
  char* slab = s.regionCursor;
  s.regionCursor += slabBytes;
  return slab;
}

void* carve(Shelves& s, size_t k) {
  const size_t bytes = blockBytes(k);
  if (static_cast<size_t>(s.end[k] - s.cursor[k]) < bytes) {
    // Large blocks come eight to a slab.
    const size_t slabBytes = bytes * 8 > kSlabBytes ? bytes * 8 : kSlabBytes;
    char* slab = newSlab(s, slabBytes);
    s.cursor[k] = slab;
    s.end[k] = slab + slabBytes - slabBytes % bytes;
  }
  void* p = s.cursor[k];
  s.cursor[k] += bytes;
  return p;
}
#endif

}  // namespace

#ifdef KELTO_BLOCKS_GENERAL
void* take(size_t size) { return ::operator new(size); }
void give(void* p, size_t size) noexcept { ::operator delete(p, size); }
void* takeToken(size_t size) { return ::operator new(size); }
void giveToken(void* p, size_t size) noexcept { ::operator delete(p, size); }
bool pooled() { return false; }
#else
static_assert(kTokenBytes % 8 == 0 && kTokenBytes >= sizeof(FreeBlock));

void* takeToken(size_t size) {
  if (size > kTokenBytes) return take(size);
  Shelves& s = shelves();
  if (FreeBlock* b = s.tokenFree) {
    s.tokenFree = b->next;
    if (b->next) prefetch::forWrite(b->next);
    return b;
  }
  if (static_cast<size_t>(s.tokenEnd - s.tokenCursor) < kTokenBytes) {
    char* slab = newSlab(s, kSlabBytes);
    s.tokenCursor = slab;
    s.tokenEnd = slab + kSlabBytes - kSlabBytes % kTokenBytes;
  }
  void* p = s.tokenCursor;
  s.tokenCursor += kTokenBytes;
  return p;
}

void giveToken(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kTokenBytes) {
    give(p, size);
    return;
  }
  Shelves& s = shelves();
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s.tokenFree;
  s.tokenFree = b;
}

void* take(size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  Shelves& s = shelves();
  const size_t k = classOf(size);
  if (FreeBlock* b = s.free[k]) {
    s.free[k] = b->next;
    // The next block of this size is asked for now, while this one is being
    // filled: a copy takes many in a row, and each holds the way to the next.
    if (b->next) prefetch::forWrite(b->next);
    return b;
  }
  return carve(s, k);
}

void give(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargestPooled) {
    ::operator delete(p, size);
    return;
  }
  Shelves& s = shelves();
  const size_t k = classOf(size);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = s.free[k];
  s.free[k] = b;
}

bool pooled() { return true; }
#endif

}  // namespace kelto::blocks
