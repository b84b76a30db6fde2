// Hints that a line of memory will soon be read or written, so the wait for
// it overlaps other work. Hints only: asking for memory that is never used
// costs nothing but the ask, and compilers without the builtin ignore them.
#pragma once

namespace kelto::prefetch {

#if defined(__GNUC__) || defined(__clang__)
inline void forRead(const void* p) { __builtin_prefetch(p, 0, 3); }
inline void forWrite(const void* p) { __builtin_prefetch(p, 1, 3); }
#else
inline void forRead(const void*) {}
inline void forWrite(const void*) {}
#endif

}  // namespace kelto::prefetch
