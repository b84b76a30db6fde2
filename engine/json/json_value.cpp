/*
 * Builds, copies, edits, reads and frees JSON values. A short string sits inside the value itself,
 * while a longer string or a filled container sits in a block, either allocated on its own or cut
 * from the arena of a parsed document. The top value of such a document holds the arena, so
 * editing through it first replaces it with a copy in separate blocks; growing and shifting then
 * work on those. Values move bytewise between blocks, which hands over ownership without running
 * constructors. A container's flat flag lets release skip its children, so edits here that hand
 * out a reference or pointer to a child clear it.
 */
#include "engine/json/json_value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "engine/json/json_blocks.h"
#include "engine/json/json_reps.h"
#include "engine/json/json_writer.h"

namespace kelto {

using json_detail::ArrayRep;
using json_detail::ObjectRep;
using json_detail::StringRep;

namespace {

// Moves n values bytewise; the ranges may overlap (removing shifts the rest down).
template <class T>
void relocate(T* to, T* from, size_t n) {
  if (n) std::memmove(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(T));
}

// A container's storage with room for `need` items: the same one while it
// fits, else a larger one (at least double) with the items moved over.
template <class Rep>
Rep* grow(Rep* a, size_t need) {
  // A null block counts as capacity 0, so a first append gets room for 4, and a fifth item in a
  // full block of 4 moves all to a block of 8. The old block is freed here, so it must have come
  // from allocBlock, and the caller must store the returned pointer.
  size_t cap = a ? a->capacity : 0;
  if (a && need <= cap) return a;
  size_t next = std::max<size_t>(need, cap < 4 ? 4 : cap * 2);
  Rep* b = Rep::make(next);
  if (a) {
    // The old items are not destroyed afterwards: their bytes, and with them their blocks, now
    // belong to b.
    relocate(b->items(), a->items(), a->size);
    b->size = a->size;
    b->flat = a->flat;
    // The index is a separate block known only through a, so it goes first. The new block starts
    // without one and the next lookup builds it if needed.
    if constexpr (std::is_same_v<Rep, ObjectRep>) a->dropIndex();
    json_detail::freeBlock(a, Rep::bytesFor(a->capacity));
  }
  return b;
}

}  // namespace

namespace {

uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
uint64_t load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The bytes of a string of up to 15 as one little-endian number of up to
// 120 bits (lo, hi), read with a few overlapping loads instead of byte stores.
void packSmall(const char* p, size_t n, uint64_t& lo, uint64_t& hi) {
  if (n >= 8) {
    lo = load8(p);
    // For n = 11 the second load covers bytes 3 to 10, and shifting by 40 bits drops bytes 3 to 7,
    // which lo already has. Length 8 is split off because a shift by 64 is undefined.
    hi = n == 8 ? 0 : load8(p + n - 8) >> (8 * (16 - n));
  } else if (n >= 4) {
    lo = load4(p);
    // For n = 6 the load covers bytes 2 to 5; shifting by 16 bits leaves bytes 4 and 5, which land
    // just above the first four.
    if (n > 4) lo |= (load4(p + n - 4) >> (8 * (8 - n))) << 32;
    hi = 0;
  } else {
    lo = 0;
    // Too short for a four-byte load, which would read past the text. With n = 0 the pointer is
    // not touched.
    for (size_t i = 0; i < n; ++i) lo |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    hi = 0;
  }
}

}  // namespace

JsonValue::JsonValue(std::string_view s) {
  if (s.size() <= kSmallCapacity) {
    // The length goes in the tag's upper four bits, which is why 15 is the longest text that fits.
    uint64_t tag = static_cast<uint8_t>(static_cast<uint8_t>(Type::String) | kSmall | (s.size() << 4));
    if constexpr (std::endian::native == std::endian::little) {
      uint64_t lo, hi;
      packSmall(s.data(), s.size(), lo, hi);
      // The text starts at the second byte.
      raw_.big.head = tag | lo << 8;
      // Moving the text up by one byte pushes its eighth byte out of lo, so that byte becomes the
      // lowest one here. hi holds at most seven bytes, so its own shift loses nothing.
      raw_.big.bits = lo >> 56 | hi << 8;
    } else {
      raw_.big.head = 0;
      raw_.big.bits = 0;
      raw_.small.tag = static_cast<uint8_t>(tag);
      std::memcpy(raw_.small.chars, s.data(), s.size());
    }
    return;
  }
  raw_.big.head = static_cast<uint8_t>(Type::String);
  auto* r = static_cast<StringRep*>(json_detail::allocBlock(StringRep::bytesFor(s.size())));
  r->size = s.size();
  std::memcpy(r->data(), s.data(), s.size());
  raw_.big.block = r;
}

JsonValue::JsonValue(Array elements) : JsonValue(array()) {
  // An empty array keeps a null block, so code that reads a container has to test the pointer
  // first.
  if (elements.empty()) return;
  ArrayRep* a = ArrayRep::make(elements.size());
  for (JsonValue& e : elements) {
    // Asked before the move, while e still holds its block.
    if (e.ownsBlock()) a->flat = 0;
    new (a->items() + a->size++) JsonValue(std::move(e));
  }
  raw_.big.block = a;
}

// Because this delegates to the default constructor, the destructor runs if a later allocation
// throws, and it frees whatever part of the copy is attached by then.
JsonValue::JsonValue(const JsonValue& other) : JsonValue() {
  Type t = other.type();
  if (!other.hasBlock()) {
    raw_.big.head = other.raw_.big.head;
    raw_.big.bits = other.raw_.big.bits;
    return;
  }
  if (t == Type::String) {
    new (this) JsonValue(other.stringView());
  } else if (t == Type::Array) {
    ArrayRep* from = other.arrayRep();
    ArrayRep* a = ArrayRep::make(from->size);
    raw_.big.head = static_cast<uint8_t>(Type::Array);
    raw_.big.block = a;
    // Worked out afresh: a document's values own no blocks, their copies do.
    for (uint32_t i = 0; i < from->size; ++i) {
      new (a->items() + i) JsonValue(from->items()[i]);
      if (a->items()[i].ownsBlock()) a->flat = 0;
      // Raised one by one, after flat is settled, so that a throw while copying the next element
      // leaves only finished elements to destroy.
      a->size = i + 1;
    }
  } else {
    ObjectRep* from = other.objectRep();
    // The copy gets exact capacity and no index; the first lookup that needs one builds it.
    ObjectRep* o = ObjectRep::make(from->size);
    raw_.big.head = static_cast<uint8_t>(Type::Object);
    raw_.big.block = o;
    for (uint32_t i = 0; i < from->size; ++i) {
      JsonMember* m = new (o->items() + i) JsonMember(from->items()[i]);
      if (m->value.ownsBlock() || m->key.text_.ownsBlock()) o->flat = 0;
      o->size = i + 1;
    }
  }
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) {
    // The copy is complete before this value changes, so a failed allocation leaves it as it was,
    // and other may be a child of this value.
    JsonValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}

namespace {
// How many elements ahead release prefetches: at element 0 it asks for the block of element 8.
constexpr uint32_t kReleaseAhead = 8;
}  // namespace

void JsonValue::detach() {
  // The copy's blocks are its own, so pointers and views into the document do not refer to the new
  // value.
  JsonValue copy(*this);
  *this = std::move(copy);
}

JsonValue JsonValue::adoptDocument(Bits top, json_detail::Arena* arena) noexcept {
  JsonValue v;
  std::memcpy(static_cast<void*>(&v.raw_), &top, sizeof top);
  // A top value without a block, such as a number or a short string, needs nothing from the arena,
  // which can go at once.
  if (!v.hasBlock()) {
    json_detail::Arena::destroy(arena);
    return v;
  }
  // The head now carries both the arena's address and the tag, so the address must have zeros in
  // the tag's bits. The root mark replaces the in-arena one and makes release destroy the arena.
  uint8_t tag = static_cast<uint8_t>((v.raw_.small.tag & ~kInArena) | kArenaRoot);
  v.raw_.big.head = reinterpret_cast<uintptr_t>(arena) | tag;
  return v;
}

void JsonValue::release() {
  // The whole document goes at once, with no walk over its values.
  if (isArenaRoot()) {
    json_detail::Arena::destroy(arena());
    raw_.big.head = 0;
    raw_.big.block = nullptr;
    return;
  }
  switch (type()) {
    case Type::String: {
      StringRep* r = stringRep();
      json_detail::freeBlock(r, StringRep::bytesFor(r->size));
      break;
    }
    case Type::Array: {
      ArrayRep* a = arrayRep();
      if (!a->flat) {
        // The children's blocks are asked for a few steps ahead, so walking a
        // large tree does not wait on memory at every child.
        JsonValue* items = a->items();
        for (uint32_t i = 0; i < a->size; ++i) {
          if (i + kReleaseAhead < a->size && items[i + kReleaseAhead].ownsBlock())
            __builtin_prefetch(items[i + kReleaseAhead].raw_.big.block);
          items[i].~JsonValue();
        }
      }
      json_detail::freeBlock(a, ArrayRep::bytesFor(a->capacity));
      break;
    }
    case Type::Object: {
      ObjectRep* o = objectRep();
      if (!o->flat)
        for (uint32_t i = 0; i < o->size; ++i) o->items()[i].~JsonMember();
      // Must come before the block is freed, since the index pointer and its size are stored in
      // it.
      o->dropIndex();
      json_detail::freeBlock(o, ObjectRep::bytesFor(o->capacity));
      break;
    }
    default: break;
  }
  // Leaves no pointer to the freed block behind.
  raw_.big.head = 0;
  raw_.big.block = nullptr;
}


std::string_view JsonValue::blockStringOf(const Bits& b) {
  const auto* r = reinterpret_cast<const StringRep*>(static_cast<uintptr_t>(b.bits));
  return {reinterpret_cast<const char*>(r + 1), r->size};
}

// Lookups that miss return this shared value, so get("a").get("b") works even when "a" is absent.
const JsonValue& JsonValue::null() {
  static const JsonValue n;
  return n;
}

int JsonValue::asInt() const {
  double d = std::trunc(asNumber());
  if (std::isnan(d)) return 0;
  // Converting an out-of-range double to int is undefined, so limits are applied before the cast:
  // 3e9 gives the largest int, while 2.9 was already cut to 2.
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

int64_t JsonValue::asInt64() const {
  double d = std::trunc(asNumber());
  if (std::isnan(d)) return 0;
  // 2^63 is exactly representable; anything at or above it saturates.
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

std::string_view JsonValue::blockStringView() const {
  if (!isString()) return {};
  // This view points into the value itself, so it holds only while the value stays in place
  // unchanged.
  if (raw_.small.tag & kSmall) return {raw_.small.chars, static_cast<size_t>(raw_.small.tag >> 4)};
  StringRep* r = stringRep();
  return {r->data(), r->size};
}

std::string JsonValue::asString() const {
  switch (type()) {
    case Type::String: return std::string(stringView());
    case Type::Number: return formatJsonNumber(raw_.big.number);
    case Type::Bool: return raw_.big.bits ? "true" : "false";
    default: return {};
  }
}

// Strings and containers give false, whatever they hold.
bool JsonValue::asBool() const {
  if (isBool()) return raw_.big.bits != 0;
  if (isNumber()) return raw_.big.number != 0.0 && !std::isnan(raw_.big.number);
  return false;
}

size_t JsonValue::size() const {
  if (isArray()) return arrayRep() ? arrayRep()->size : 0;
  if (isObject()) return objectRep() ? objectRep()->size : 0;
  return 0;
}

std::ptrdiff_t JsonValue::findMember(std::string_view key) const {
  if (!isObject() || !objectRep()) return -1;
  // Although this method is const, the first lookup in an object of more than eight members writes
  // an index into its block.
  return objectRep()->find(key);
}

bool JsonValue::has(std::string_view key) const { return findMember(key) >= 0; }

const JsonValue& JsonValue::get(std::string_view key) const {
  std::ptrdiff_t at = findMember(key);
  return at < 0 ? null() : objectRep()->items()[at].value;
}

const JsonValue& JsonValue::get(int index) const {
  if (!isArray() || index < 0 || static_cast<size_t>(index) >= size()) return null();
  return arrayRep()->items()[index];
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> out;
  for (const auto& m : members()) out.push_back(m.key.str());
  return out;
}

JsonValue::Members JsonValue::members() const {
  if (!isObject() || !objectRep()) return {};
  return {objectRep()->items(), objectRep()->size};
}

JsonValue::Elements JsonValue::elements() const {
  if (!isArray() || !arrayRep()) return {};
  return {arrayRep()->items(), arrayRep()->size};
}

void JsonValue::becomeObject() {
  // A value of another type is discarded, so setting a key on a number replaces the number.
  if (!isObject()) *this = object();
}

void JsonValue::becomeArray() {
  if (!isArray()) *this = array();
}

JsonValue& JsonValue::set(std::string_view key, JsonValue value) {
  // The key may be text of this document, which the edit is about to copy.
  std::string kept;
  if (isArenaRoot()) {
    kept.assign(key);
    key = kept;
    detach();
  }
  becomeObject();
  std::ptrdiff_t at = findMember(key);
  if (at >= 0) {
    // The caller may edit the stored value through the reference.
    objectRep()->flat = 0;
    // Overwriting keeps the member's position and key, so an existing index stays right.
    JsonValue& slot = objectRep()->items()[at].value;
    slot = std::move(value);
    return slot;
  }
  // The new key is copied before the block moves, in case it points into it.
  JsonMember member{JsonKey(key), std::move(value)};
  ObjectRep* o = grow(objectRep(), size() + 1);
  raw_.big.block = o;
  JsonMember* slot = new (o->items() + o->size) JsonMember(std::move(member));
  ++o->size;
  o->flat = 0;
  // Needs the raised size, as it indexes the last item. An index built at 9 members has 32 slots;
  // the 17th member would fill more than half, so it is rebuilt with 64.
  o->noteAppended();
  return slot->value;
}

JsonValue& JsonValue::appendElement(JsonValue value) {
  // The value must already be an array outside any document. Growth can move the elements, which
  // ends references handed out earlier.
  ArrayRep* a = grow(arrayRep(), size() + 1);
  raw_.big.block = a;
  JsonValue* slot = new (a->items() + a->size) JsonValue(std::move(value));
  ++a->size;
  a->flat = 0;  // the caller may edit it through the reference
  return *slot;
}

JsonValue& JsonValue::setAt(int index, JsonValue value) {
  own();
  becomeArray();
  if (index >= 0 && static_cast<size_t>(index) < size()) {
    arrayRep()->flat = 0;
    JsonValue& slot = arrayRep()->items()[index];
    slot = std::move(value);
    return slot;
  }
  // An index outside the array appends without padding: index 10 on three elements stores at
  // position 3, and so does a negative one.
  return appendElement(std::move(value));
}

JsonValue& JsonValue::push(JsonValue value) {
  own();
  becomeArray();
  return appendElement(std::move(value));
}

bool JsonValue::remove(std::string_view key) {
  // The key may be text of this document, which the edit is about to copy.
  std::string kept;
  if (isArenaRoot()) {
    kept.assign(key);
    key = kept;
    detach();
  }
  // Searched only after the detach, so the position refers to the copy being edited.
  std::ptrdiff_t at = findMember(key);
  if (at < 0) return false;
  ObjectRep* o = objectRep();
  JsonMember* m = o->items();
  m[at].~JsonMember();
  // With five members and at = 1, three shift down over the destroyed one. The stale bytes in the
  // last slot are never destroyed, because the size drops past them.
  relocate(m + at, m + at + 1, o->size - static_cast<size_t>(at) - 1);
  --o->size;
  // Members after the removed one have moved down by one, so the stored positions are out of date.
  o->dropIndex();
  return true;
}

bool JsonValue::removeAt(int index) {
  own();
  if (!isArray() || index < 0 || static_cast<size_t>(index) >= size()) return false;
  ArrayRep* a = arrayRep();
  JsonValue* v = a->items();
  v[index].~JsonValue();
  // Removal cannot give an element a block, so flat can stay as it is.
  relocate(v + index, v + index + 1, a->size - static_cast<size_t>(index) - 1);
  --a->size;
  return true;
}

JsonValue* JsonValue::find(std::string_view key) {
  // The key may be text of this document, which the edit is about to copy.
  std::string kept;
  if (isArenaRoot()) {
    kept.assign(key);
    key = kept;
    detach();
  }
  std::ptrdiff_t at = findMember(key);
  // On a document's top value the copy has been made by now, even when the key is missing.
  if (at < 0) return nullptr;
  objectRep()->flat = 0;  // edits through the pointer may give it a block
  return &objectRep()->items()[at].value;
}

JsonValue* JsonValue::findAt(int index) {
  own();
  // Unlike setAt, this neither turns another type into an array nor appends.
  if (!isArray() || index < 0 || static_cast<size_t>(index) >= size()) return nullptr;
  arrayRep()->flat = 0;  // edits through the pointer may give it a block
  return &arrayRep()->items()[index];
}

std::string JsonValue::write() const { return writeJson(*this); }

bool operator==(const JsonValue& a, const JsonValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case JsonValue::Type::Null: return true;
    case JsonValue::Type::Bool: return a.asBool() == b.asBool();
    // Compared as doubles, so NaN differs from itself and 0 equals -0.
    case JsonValue::Type::Number: return a.asNumber() == b.asNumber();
    case JsonValue::Type::String: return a.stringView() == b.stringView();
    case JsonValue::Type::Array: {
      auto x = a.elements(), y = b.elements();
      return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
    }
    case JsonValue::Type::Object: {
      auto x = a.members(), y = b.members();
      // Members are compared pairwise by position, so their order counts as well as their content.
      return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
    }
  }
  return false;
}

}  // namespace kelto
