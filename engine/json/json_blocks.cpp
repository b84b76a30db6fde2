#include "engine/json/json_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KELTO_JSON_NO_CACHE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KELTO_JSON_NO_CACHE 1
#endif
#endif

namespace kelto::json_detail {
namespace {

constexpr size_t kGrain = 16;
constexpr size_t kClasses = 64;  // blocks up to 1 KiB are kept
// Enough for the blocks of a few megabytes of JSON: a cache that fills up
// with one size sends every other size back to the allocator.
constexpr size_t kMaxCachedBytes = size_t{32} << 20;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so it needs no constructor or destructor of its own and stays
// usable (as "gone") after its thread's cleanup ran.
struct Cache {
  FreeBlock* heads[kClasses];
  size_t cachedBytes;
  bool gone;
};
thread_local Cache tCache;

struct CacheCleanup {
  ~CacheCleanup() {
    for (auto& head : tCache.heads)
      while (FreeBlock* b = head) {
        head = b->next;
        std::free(b);
      }
    tCache.cachedBytes = 0;
    tCache.gone = true;
  }
};
thread_local CacheCleanup tCleanup;

size_t classOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocBlock(size_t bytes) {
#ifndef KELTO_JSON_NO_CACHE
  size_t c = classOf(bytes);
  if (c < kClasses) {
    Cache& cache = tCache;
    if (FreeBlock* b = cache.heads[c]) {
      cache.heads[c] = b->next;
      cache.cachedBytes -= (c + 1) * kGrain;
      return b;
    }
    // Rounded up to the class size, so any block of the class fits any request of it.
    bytes = (c + 1) * kGrain;
  }
#endif
  void* p = std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void freeBlock(void* block, size_t bytes) {
  if (!block) return;
#ifndef KELTO_JSON_NO_CACHE
  size_t c = classOf(bytes);
  if (c < kClasses) {
    Cache& cache = tCache;
    size_t size = (c + 1) * kGrain;
    if (!cache.gone && cache.cachedBytes + size <= kMaxCachedBytes) {
      // Touch the cleanup object so its thread frees the cache when it ends.
      static thread_local bool registered = ((void)&tCleanup, true);
      (void)registered;
      auto* b = static_cast<FreeBlock*>(block);
      b->next = cache.heads[c];
      cache.heads[c] = b;
      cache.cachedBytes += size;
      return;
    }
  }
#endif
  std::free(block);
}

}  // namespace kelto::json_detail
