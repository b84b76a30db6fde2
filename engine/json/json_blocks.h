// Memory for JSON strings, arrays and objects. Documents are read, walked and
// dropped many times a frame (the save document is parsed afresh by every
// reader), so each thread keeps the blocks it freed, by size, and hands them
// out again before asking the allocator. The cache is bounded and is emptied
// when its thread ends. Sanitizer builds go straight to the allocator, so
// use-after-free stays visible.
#pragma once

#include <cstddef>

namespace kelto::json_detail {

void* allocBlock(size_t bytes);
// `bytes` must be what the block was allocated with.
void freeBlock(void* block, size_t bytes);

}  // namespace kelto::json_detail
