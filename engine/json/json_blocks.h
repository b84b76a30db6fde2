// Memory for JSON strings, arrays and objects. Documents are read, walked and
// dropped many times a frame (the save document is parsed afresh by every
// reader), so each thread keeps the blocks it freed, by size, and hands them
// out again before asking the allocator. The cache is bounded and is emptied
// when its thread ends. Sanitizer builds go straight to the allocator, so
// use-after-free stays visible.
//
// A parsed document instead takes its blocks from an Arena of its own and
// returns them all at once (json_value.h says which values that covers).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto::json_detail {

void* allocBlock(size_t bytes);
// `bytes` must be what the block was allocated with.
void freeBlock(void* block, size_t bytes);

// The blocks of one parsed document, cut from a few large chunks that go back
// together when the document is dropped (no walk over its values). Its
// address is a multiple of kArenaAlign, so a value can carry it beside its tag.
class Arena {
 public:
  static constexpr size_t kArenaAlign = 256;
  static Arena* create();
  static void destroy(Arena* arena) noexcept;

  void* alloc(size_t bytes) {
    bytes = (bytes + 7) & ~size_t{7};
    if (bytes <= static_cast<size_t>(end_ - cur_)) {
      void* p = cur_;
      cur_ += bytes;
      return p;
    }
    return allocSlow(bytes);
  }

 private:
  struct Chunk {
    Chunk* next;
    size_t bytes;  // with this header
  };
  Arena() = default;
  void* allocSlow(size_t bytes);

  char* cur_ = nullptr;
  char* end_ = nullptr;
  Chunk* chunks_ = nullptr;   // every chunk but the one holding the arena itself
  uint32_t grown_ = 0;        // chunks added so far (later ones are larger)
};

}  // namespace kelto::json_detail
