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

namespace {

// A parse's first chunk holds the arena and is small, so a small document
// keeps little memory; later chunks grow to kChunkBytes, which are kept for
// reuse by their thread (up to kMaxCachedChunks) like the blocks above.
constexpr size_t kFirstChunkBytes = 4096;
constexpr size_t kChunkBytes = size_t{64} << 10;
constexpr size_t kMaxCachedChunks = 128;

// Free chunks by size: the first (which holds the arena), then each larger size.
constexpr size_t kChunkSizes = 5;  // 4, 8, 16, 32 and 64 KiB

int chunkClass(size_t bytes) {
  for (size_t c = 0; c < kChunkSizes; ++c)
    if (bytes == kFirstChunkBytes << c) return static_cast<int>(c);
  return -1;
}

struct ChunkCache {
  void* heads[kChunkSizes];  // a free chunk's first word links to the next
  size_t counts[kChunkSizes];
  bool gone;
};
thread_local ChunkCache tChunks;

struct ChunkCacheCleanup {
  ~ChunkCacheCleanup() {
    for (size_t c = 0; c < kChunkSizes; ++c) {
      while (void* p = tChunks.heads[c]) {
        tChunks.heads[c] = *static_cast<void**>(p);
        std::free(p);
      }
      tChunks.counts[c] = 0;
    }
    tChunks.gone = true;
  }
};
thread_local ChunkCacheCleanup tChunksCleanup;

// Every chunk is aligned for an arena, so any first-size chunk can hold one.
void* takeChunk(size_t bytes) {
#ifndef KELTO_JSON_NO_CACHE
  int c = chunkClass(bytes);
  if (c >= 0) {
    ChunkCache& cache = tChunks;
    if (void* p = cache.heads[c]) {
      cache.heads[c] = *static_cast<void**>(p);
      --cache.counts[c];
      return p;
    }
  }
#endif
  void* p = std::aligned_alloc(Arena::kArenaAlign, (bytes + Arena::kArenaAlign - 1) & ~(Arena::kArenaAlign - 1));
  if (!p) throw std::bad_alloc();
  return p;
}

void giveChunk(void* chunk, size_t bytes) {
#ifndef KELTO_JSON_NO_CACHE
  int c = chunkClass(bytes);
  if (c >= 0) {
    ChunkCache& cache = tChunks;
    // Small chunks are few per document; the large ones add up to a few megabytes at most.
    size_t most = c + 1 == static_cast<int>(kChunkSizes) ? kMaxCachedChunks : 16;
    if (!cache.gone && cache.counts[c] < most) {
      static thread_local bool registered = ((void)&tChunksCleanup, true);
      (void)registered;
      *static_cast<void**>(chunk) = cache.heads[c];
      cache.heads[c] = chunk;
      ++cache.counts[c];
      return;
    }
  }
#endif
  std::free(chunk);
}

}  // namespace

Arena* Arena::create() {
  static_assert(sizeof(Arena) <= kArenaAlign);
  void* mem = takeChunk(kFirstChunkBytes);
  auto* a = new (mem) Arena();
  a->cur_ = static_cast<char*>(mem) + kArenaAlign;
  a->end_ = static_cast<char*>(mem) + kFirstChunkBytes;
  return a;
}

void Arena::destroy(Arena* arena) noexcept {
  if (!arena) return;
  Chunk* c = arena->chunks_;
  while (c) {
    Chunk* next = c->next;
    giveChunk(c, c->bytes);
    c = next;
  }
  arena->~Arena();
  giveChunk(arena, kFirstChunkBytes);
}

void* Arena::allocSlow(size_t bytes) {
  constexpr size_t kHeader = sizeof(Chunk);
  size_t size = grown_ < 3 ? (kFirstChunkBytes << (grown_ + 1)) : kChunkBytes;
  if (bytes > size / 4) {
    // A large block (a long array) gets a chunk of its own; the current one
    // keeps serving the small blocks.
    auto* c = static_cast<Chunk*>(takeChunk(kHeader + bytes));
    c->bytes = kHeader + bytes;
    c->next = chunks_;
    chunks_ = c;
    return reinterpret_cast<char*>(c) + kHeader;
  }
  ++grown_;
  auto* c = static_cast<Chunk*>(takeChunk(size));
  c->bytes = size;
  c->next = chunks_;
  chunks_ = c;
  cur_ = reinterpret_cast<char*>(c) + kHeader;
  end_ = reinterpret_cast<char*>(c) + size;
  void* p = cur_;
  cur_ += bytes;
  return p;
}

}  // namespace kelto::json_detail
