// The blocks behind JSON values (strings, arrays, objects) and the reader's
// builders that make a document's blocks in its arena. Inside the json
// module only: the values' own code and the reader share it, so the reader
// builds blocks without a call per string or container.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "engine/json/json_blocks.h"
#include "engine/json/json_value.h"

namespace kelto {
namespace json_detail {

// The blocks behind a value. Values inside them are moved bytewise when a
// block grows: a JsonValue never points into itself.
struct StringRep {
  size_t size;
  char* data() { return reinterpret_cast<char*>(this + 1); }
  static size_t bytesFor(size_t n) { return sizeof(StringRep) + n; }
};

struct ArrayRep {
  uint32_t size;
  uint32_t capacity : 31;
  // No element owns a block, so freeing the array needs no walk over it.
  uint32_t flat : 1;
  JsonValue* items() { return reinterpret_cast<JsonValue*>(this + 1); }
  static size_t bytesFor(size_t n) { return sizeof(ArrayRep) + n * sizeof(JsonValue); }
  static ArrayRep* make(size_t capacity) {
    if (capacity > (uint32_t{1} << 31) - 1) throw std::length_error("JSON array too large");
    auto* r = static_cast<ArrayRep*>(allocBlock(bytesFor(capacity)));
    r->size = 0;
    r->capacity = static_cast<uint32_t>(capacity);
    r->flat = 1;
    return r;
  }
};

// Small objects (most of a save document) are searched linearly; past this
// size a hash index over member positions is built on the first lookup and
// kept up to date by appends.
constexpr uint32_t kIndexThreshold = 8;

struct ObjectRep {
  uint32_t size;
  uint32_t capacity;
  // Open addressing: 0 is an empty slot, otherwise the position plus one.
  // At most half full. Built lazily, so parsing a document builds none.
  uint32_t* index;
  uint32_t indexSlots;
  // No key or value owns a block, so freeing the object needs no walk over it.
  uint32_t flat;
  // Set for an object of a parsed document: its index comes from the arena too.
  Arena* arena;
  JsonMember* items() { return reinterpret_cast<JsonMember*>(this + 1); }
  static size_t bytesFor(size_t n) { return sizeof(ObjectRep) + n * sizeof(JsonMember); }
  static ObjectRep* make(size_t capacity) {
    if (capacity > std::numeric_limits<uint32_t>::max() / 4) throw std::length_error("JSON object too large");
    auto* r = static_cast<ObjectRep*>(allocBlock(bytesFor(capacity)));
    r->size = 0;
    r->capacity = static_cast<uint32_t>(capacity);
    r->index = nullptr;
    r->indexSlots = 0;
    r->flat = 1;
    r->arena = nullptr;
    return r;
  }

  static size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

  void dropIndex() {
    if (index && !arena) freeBlock(index, indexSlots * sizeof(uint32_t));
    index = nullptr;
    indexSlots = 0;
  }

  void insertIndex(uint32_t i) {
    size_t mask = indexSlots - 1;
    size_t s = hashKey(items()[i].key.view()) & mask;
    while (index[s] != 0) s = (s + 1) & mask;
    index[s] = i + 1;
  }

  void buildIndex() {
    dropIndex();
    uint32_t slots = 16;
    while (slots < size * 2u) slots *= 2;
    size_t bytes = slots * sizeof(uint32_t);
    index = static_cast<uint32_t*>(arena ? arena->alloc(bytes) : allocBlock(bytes));
    indexSlots = slots;
    std::memset(index, 0, slots * sizeof(uint32_t));
    for (uint32_t i = 0; i < size; ++i) insertIndex(i);
  }

  std::ptrdiff_t find(std::string_view key) {
    if (size <= kIndexThreshold) {
      JsonMember* m = items();
      for (uint32_t i = 0; i < size; ++i)
        if (m[i].key.view() == key) return i;
      return -1;
    }
    if (!index) buildIndex();
    size_t mask = indexSlots - 1;
    size_t s = hashKey(key) & mask;
    while (uint32_t slot = index[s]) {
      if (items()[slot - 1].key.view() == key) return slot - 1;
      s = (s + 1) & mask;
    }
    return -1;
  }

  // After items()[size - 1] was appended.
  void noteAppended() {
    if (!index) return;
    if (size * 2u > indexSlots) buildIndex();
    else insertIndex(size - 1);
  }
};

// Moves n values bytewise into a fresh block (the ranges never overlap). The
// few values of a small container are copied in place, without a call.
template <class T>
inline void relocateFresh(T* to, const T* from, size_t n) {
  if (n <= 4) {
    for (size_t i = 0; i < n; ++i) std::memcpy(static_cast<void*>(to + i), static_cast<const void*>(from + i), sizeof(T));
  } else {
    std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
  }
}

}  // namespace json_detail

// The reader's builders (declared in json_value.h): blocks cut from the arena.

inline JsonValue::Bits JsonValue::elementsBits(const Bits* values, size_t n, json_detail::Arena* arena) {
  Bits v{static_cast<uint8_t>(Type::Array), 0};
  if (n == 0) return v;
  if (n > (uint32_t{1} << 31) - 1) throw std::length_error("JSON array too large");
  auto* a = static_cast<json_detail::ArrayRep*>(arena->alloc(json_detail::ArrayRep::bytesFor(n)));
  a->size = static_cast<uint32_t>(n);
  a->capacity = static_cast<uint32_t>(n);
  a->flat = 1;
  json_detail::relocateFresh(reinterpret_cast<Bits*>(a->items()), values, n);
  v.head |= kInArena;
  v.bits = reinterpret_cast<uintptr_t>(a);
  return v;
}

inline JsonValue::Bits JsonValue::membersBits(const MemberBits* members, size_t n, json_detail::Arena* arena) {
  Bits v{static_cast<uint8_t>(Type::Object), 0};
  if (n == 0) return v;
  if (n > std::numeric_limits<uint32_t>::max() / 4) throw std::length_error("JSON object too large");
  auto* o = static_cast<json_detail::ObjectRep*>(arena->alloc(json_detail::ObjectRep::bytesFor(n)));
  o->size = static_cast<uint32_t>(n);
  o->capacity = static_cast<uint32_t>(n);
  o->index = nullptr;
  o->indexSlots = 0;
  o->flat = 1;
  o->arena = arena;
  json_detail::relocateFresh(reinterpret_cast<MemberBits*>(o->items()), members, n);
  v.head |= kInArena;
  v.bits = reinterpret_cast<uintptr_t>(o);
  return v;
}

inline JsonValue::Bits JsonValue::arenaStringBits(std::string_view s, json_detail::Arena* arena) {
  auto* r = static_cast<json_detail::StringRep*>(arena->alloc(json_detail::StringRep::bytesFor(s.size())));
  r->size = s.size();
  // Longer than a value holds (16 bytes or more). Most are a line of text or
  // a long key: copied in a few wide moves, without a call.
  const char* from = s.data();
  char* to = r->data();
  const size_t n = s.size();
  if (n <= 32) {
    char head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + n - 16, 16);
    std::memcpy(to, head, 16);
    std::memcpy(to + n - 16, tail, 16);
  } else {
    std::memcpy(to, from, n);
  }
  return {static_cast<uint8_t>(Type::String) | kInArena, reinterpret_cast<uintptr_t>(r)};
}

[[gnu::always_inline]] inline JsonValue::Bits JsonValue::stringBits(std::string_view s, json_detail::Arena* arena) {
  if (s.size() <= kSmallCapacity) return smallStringBits(s.data(), s.size());
  return arenaStringBits(s, arena);
}

[[gnu::always_inline]] inline JsonValue::Bits JsonValue::paddedStringBits(const char* p, size_t n,
                                                                         json_detail::Arena* arena) {
  if constexpr (std::endian::native == std::endian::little) {
    if (n <= kSmallCapacity) {
      // The same words as smallStringBits, from two loads and a mask that
      // keeps the text's bytes, without a branch on its length.
      static constexpr auto kKeep = [] {
        struct Masks {
          uint64_t lo[16] = {}, hi[16] = {};
        } m;
        for (size_t i = 0; i < 16; ++i) {
          m.lo[i] = i >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * i)) - 1;
          m.hi[i] = i <= 8 ? 0 : (uint64_t{1} << (8 * (i - 8))) - 1;
        }
        return m;
      }();
      uint64_t lo, hi;
      std::memcpy(&lo, p, 8);
      std::memcpy(&hi, p + 8, 8);
      lo &= kKeep.lo[n];
      hi &= kKeep.hi[n];
      const uint64_t tag = static_cast<uint8_t>(static_cast<uint8_t>(Type::String) | kSmall | (n << 4));
      return {tag | lo << 8, lo >> 56 | hi << 8};
    }
  }
  return stringBits(std::string_view(p, n), arena);
}

}  // namespace kelto
