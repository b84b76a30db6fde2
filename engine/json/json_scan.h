// The reader's two inner scans, over plain string text and over whitespace,
// in two builds: sixteen bytes at a time with SSE2 (every x86-64 has it) and a
// portable one, eight bytes at a time in a 64-bit word. The reader takes the
// SSE2 one where it exists; both are kept callable so tests check each
// against the same byte-by-byte answer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(KELTO_JSON_PORTABLE_SCAN)
#include <emmintrin.h>
#define KELTO_JSON_SSE2_SCAN 1
#endif

namespace kelto::json_detail {

inline bool isJsonSpace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The first position at or after `pos` (and before `n`) that holds a quote, a
// backslash or a control byte (below 0x20), or `n` when there is none.
inline size_t plainTextEndPortable(const char* s, size_t pos, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (pos + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, s + pos, 8);
      uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\');
      // A byte's high bit ends up set where it is a quote, a backslash or
      // below 0x20; the lowest such byte is always a true one.
      uint64_t hits = ((q - ones) & ~q) | ((b - ones) & ~b) | ((w - ones * 0x20) & ~w);
      hits &= highs;
      if (hits) return pos + (static_cast<size_t>(std::countr_zero(hits)) >> 3);
      pos += 8;
    }
  }
  for (; pos < n; ++pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == '"' || c == '\\' || c < 0x20) return pos;
  }
  return n;
}

// The first position at or after `pos` (and before `n`) that is not a space,
// tab, line feed or carriage return, or `n`.
inline size_t spaceEndPortable(const char* s, size_t pos, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (pos + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, s + pos, 8);
      // High bit set in each byte that is zero, exactly (no carry crosses a byte).
      constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
      auto zeroAt = [&](uint64_t x) { return ~(((x & lows) + lows) | x) & highs; };
      uint64_t space = zeroAt(w ^ (ones * ' ')) | zeroAt(w ^ (ones * '\n')) | zeroAt(w ^ (ones * '\r')) |
                       zeroAt(w ^ (ones * '\t'));
      uint64_t other = ~space & highs;
      if (other) return pos + (static_cast<size_t>(std::countr_zero(other)) >> 3);
      pos += 8;
    }
  }
  for (; pos < n; ++pos)
    if (!isJsonSpace(static_cast<unsigned char>(s[pos]))) return pos;
  return n;
}

#ifdef KELTO_JSON_SSE2_SCAN
inline size_t plainTextEndSse2(const char* s, size_t pos, size_t n) {
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), below = _mm_set1_epi8(0x1F);
  while (pos + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos));
    // v <= 0x1F unsigned exactly where min(v, 0x1F) == v.
    const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                      _mm_cmpeq_epi8(_mm_min_epu8(v, below), v));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask) return pos + static_cast<size_t>(std::countr_zero(mask));
    pos += 16;
  }
  return plainTextEndPortable(s, pos, n);
}

inline size_t spaceEndSse2(const char* s, size_t pos, size_t n) {
  // Indentation is spaces and line feeds; a tab or carriage return that
  // ends a block's run is stepped over and the scan goes on from it.
  const __m128i space = _mm_set1_epi8(' '), lf = _mm_set1_epi8('\n');
  while (pos + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos));
    const __m128i ws = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, lf));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ws)) & 0xFFFFu;
    if (other) {
      pos += static_cast<size_t>(std::countr_zero(other));
      if (s[pos] != '\t' && s[pos] != '\r') return pos;
      ++pos;
      continue;
    }
    pos += 16;
  }
  return spaceEndPortable(s, pos, n);
}
#endif

inline size_t plainTextEnd(const char* s, size_t pos, size_t n) {
#ifdef KELTO_JSON_SSE2_SCAN
  return plainTextEndSse2(s, pos, n);
#else
  return plainTextEndPortable(s, pos, n);
#endif
}

inline size_t spaceEnd(const char* s, size_t pos, size_t n) {
#ifdef KELTO_JSON_SSE2_SCAN
  return spaceEndSse2(s, pos, n);
#else
  return spaceEndPortable(s, pos, n);
#endif
}

}  // namespace kelto::json_detail
