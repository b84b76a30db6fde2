// Hints that a line of memory will soon be read or written, so the wait for
// it overlaps other work. Hints only: asking for memory that is never used
// costs nothing but the ask, and compilers without the builtin ignore them.
#pragma once

namespace kelto::prefetch {

inline void forRead(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p, 0, 3);
#else
  (void)p;
#endif
}

inline void forWrite(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p, 1, 3);
#else
  (void)p;
#endif
}

}  // namespace kelto::prefetch
