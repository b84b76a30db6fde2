// A node of a JSON document: null, bool, number (double), string, array, or
// object whose keys keep their insertion order. Reading never adds anything: a
// missing key or element reads as a shared null (0, false, ""), which writes
// as null. Edits go through set/setAt/push, which make the change explicit.
//
// A value is 16 bytes: strings of up to 15 bytes sit inside it, longer ones,
// arrays and objects in one block each, taken from a per-thread pool of
// recently freed blocks (json_blocks.h), so reading and dropping documents
// frame after frame costs few trips to the allocator.
//
// A parsed document's blocks come from one arena (json_blocks.h) that belongs
// to the document's top value and goes back whole when that value is dropped.
// The values inside such a document are read-only as far as ownership goes:
// copying one makes an ordinary value, and the first edit of the document
// (set, push, remove, or find / findAt for writing) turns the whole document
// into ordinary values first, so nothing can outlive the arena it points into.
#pragma once

#include <cstddef>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelto {

struct JsonMember;

// Consecutive values or members of one array or object, valid until it changes.
template <class T>
class JsonSpan {
 public:
  JsonSpan() = default;
  JsonSpan(const T* begin, size_t size) : begin_(begin), size_(size) {}
  const T* begin() const { return begin_; }
  const T* end() const { return begin_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t i) const { return begin_[i]; }

 private:
  const T* begin_ = nullptr;
  size_t size_ = 0;
};

namespace json_detail {
struct StringRep;
struct ArrayRep;
struct ObjectRep;
class Arena;
}  // namespace json_detail

class JsonKey;

class JsonValue {
 public:
  enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<JsonValue>;
  using Elements = JsonSpan<JsonValue>;
  using Members = JsonSpan<JsonMember>;

  JsonValue() noexcept {
    raw_.big.head = 0;
    raw_.big.bits = 0;
  }
  JsonValue(std::nullptr_t) noexcept : JsonValue() {}
  JsonValue(bool b) noexcept {
    raw_.big.head = static_cast<uint8_t>(Type::Bool);
    raw_.big.bits = b ? 1 : 0;
  }
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  JsonValue(T n) noexcept {
    raw_.big.head = static_cast<uint8_t>(Type::Number);
    raw_.big.number = static_cast<double>(n);
  }
  JsonValue(const char* s) : JsonValue(std::string_view(s)) {}
  JsonValue(const std::string& s) : JsonValue(std::string_view(s)) {}
  JsonValue(std::string_view s);
  // An array of these values.
  JsonValue(Array elements);

  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept {
    raw_.big.head = other.raw_.big.head;
    raw_.big.bits = other.raw_.big.bits;
    other.raw_.big.head = 0;
  }
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept {
    if (this != &other) {
      // The other value may live inside this one (v = std::move(*v.find("a"))):
      // take it first, then let go of what was here.
      uint64_t head = other.raw_.big.head, bits = other.raw_.big.bits;
      other.raw_.big.head = 0;
      other.raw_.big.bits = 0;
      if (ownsBlock()) release();
      raw_.big.head = head;
      raw_.big.bits = bits;
    }
    return *this;
  }
  ~JsonValue() {
    if (ownsBlock()) release();
  }

  static JsonValue array() { return fromTag(Type::Array); }
  static JsonValue object() { return fromTag(Type::Object); }
  // The shared null that missing reads return.
  static const JsonValue& null();

  Type type() const { return static_cast<Type>(raw_.small.tag & kTypeMask); }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // The number; 0 for anything else.
  double asNumber() const { return isNumber() ? raw_.big.number : 0.0; }
  // The number truncated toward zero and clamped to the int range; NaN is 0.
  int asInt() const;
  int64_t asInt64() const;
  // A string's text; a number's text as the writer prints it; "true"/"false";
  // empty for null, arrays and objects.
  std::string asString() const;
  // A string's text without copying it; empty for anything else.
  std::string_view stringView() const {
    // Short strings (most keys) read without a call.
    if ((raw_.small.tag & (kTypeMask | kSmall)) == (static_cast<uint8_t>(Type::String) | kSmall))
      return {raw_.small.chars, static_cast<size_t>(raw_.small.tag >> 4)};
    return blockStringView();
  }
  // The bool; a number other than 0 (and not NaN) is true; everything else false.
  bool asBool() const;

  // Members of an object or elements of an array; 0 for anything else.
  size_t size() const;
  bool empty() const { return size() == 0; }

  // --- reading (never adds) ---------------------------------------------------
  bool has(std::string_view key) const;
  const JsonValue& get(std::string_view key) const;
  const JsonValue& get(int index) const;
  const JsonValue& operator[](std::string_view key) const { return get(key); }
  const JsonValue& operator[](const char* key) const { return get(std::string_view(key)); }
  const JsonValue& operator[](int index) const { return get(index); }
  // Object keys in order; empty for anything else.
  std::vector<std::string> keys() const;
  // Empty for a non-object / non-array.
  Members members() const;
  Elements elements() const;

  // --- editing ----------------------------------------------------------------
  // A value that is not an object becomes an empty object first. An existing
  // key keeps its position; a new key goes at the end. Returns the stored value.
  JsonValue& set(std::string_view key, JsonValue value);
  // A value that is not an array becomes an empty array first. An index
  // outside the array (negative, or at or past the end) appends at the end.
  JsonValue& setAt(int index, JsonValue value);
  JsonValue& push(JsonValue value);
  bool remove(std::string_view key);
  bool removeAt(int index);
  // Mutable access to an existing child; null when missing.
  JsonValue* find(std::string_view key);
  JsonValue* findAt(int index);

  // Compact text (see json_writer.h).
  std::string write() const;

  // Deep equality; object members compare in order, numbers by value.
  friend bool operator==(const JsonValue& a, const JsonValue& b);

  // For the reader, which builds a document as plain words: a value's two
  // words, moved about bytewise while the document is read. Every block of
  // a document being read comes from its arena, so no value owns one and
  // none needs destroying on the way.
  struct Bits {
    uint64_t head;
    uint64_t bits;
  };
  struct MemberBits {
    Bits key;
    Bits value;
  };
  static Bits nullBits() { return {0, 0}; }
  static Bits boolBits(bool b) { return {static_cast<uint8_t>(Type::Bool), b ? 1u : 0u}; }
  static Bits numberBits(double d) {
    Bits b;
    b.head = static_cast<uint8_t>(Type::Number);
    std::memcpy(&b.bits, &d, sizeof d);
    return b;
  }
  // A string (or key); one longer than a value holds is copied into the arena.
  static inline Bits stringBits(std::string_view s, json_detail::Arena* arena);
  // The same for the text [p, p + n) when sixteen bytes from p on may be read.
  static inline Bits paddedStringBits(const char* p, size_t n, json_detail::Arena* arena);
  // Whether a string's words hold its text (up to 15 bytes) rather than a block.
  static bool isInlineString(const Bits& b) { return reinterpret_cast<const char*>(&b)[0] & kSmall; }
  // The text of a string's words (a view into `b` itself for a short one).
  static std::string_view stringViewOf(const Bits& b) {
    const char* p = reinterpret_cast<const char*>(&b);
    const auto tag = static_cast<uint8_t>(p[0]);
    if (tag & kSmall) return {p + 1, static_cast<size_t>(tag >> 4)};
    return blockStringOf(b);
  }
  // An array or object of `n` values or members, copied bytewise into a block
  // from the arena. The members' keys must be distinct.
  // (These, stringBits and arenaStringBits are defined in json_reps.h, for the reader.)
  static inline Bits elementsBits(const Bits* values, size_t n, json_detail::Arena* arena);
  static inline Bits membersBits(const MemberBits* members, size_t n, json_detail::Arena* arena);
  // The document's top value, made from its words and `arena`: it owns the
  // arena (which is released now if the value has no block).
  static JsonValue adoptDocument(Bits top, json_detail::Arena* arena) noexcept;

 private:
  friend struct json_detail::ObjectRep;
  static constexpr uint8_t kTypeMask = 0x07;
  static constexpr uint8_t kSmall = 0x08;  // a string stored inside the value
  static constexpr size_t kSmallCapacity = 15;
  // Only on values that are not small strings (whose top bits are the length):
  static constexpr uint8_t kInArena = 0x10;   // the block is an arena's; never freed alone
  static constexpr uint8_t kArenaRoot = 0x20; // the top of a document: owns the arena (in `head`)

  static Bits smallStringBits(const char* p, size_t n) {
    const uint64_t tag = static_cast<uint8_t>(static_cast<uint8_t>(Type::String) | kSmall | (n << 4));
    if constexpr (std::endian::native == std::endian::little) {
      // The bytes of up to 15 as one little-endian number (lo, hi), read with
      // a few overlapping loads instead of byte stores; the text starts at
      // the value's second byte.
      uint64_t lo = 0, hi = 0;
      if (n >= 8) {
        std::memcpy(&lo, p, 8);
        if (n > 8) {
          std::memcpy(&hi, p + n - 8, 8);
          hi >>= 8 * (16 - n);
        }
      } else if (n >= 4) {
        uint32_t x, y;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + n - 4, 4);
        lo = x | (static_cast<uint64_t>(y) << (8 * (n - 4)));
      } else if (n > 0) {
        lo = static_cast<uint8_t>(p[0]) | static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << (8 * (n / 2)) |
             static_cast<uint64_t>(static_cast<uint8_t>(p[n - 1])) << (8 * (n - 1));
      }
      return {tag | lo << 8, lo >> 56 | hi << 8};
    } else {
      Raw r{};
      r.small.tag = static_cast<uint8_t>(tag);
      std::memcpy(r.small.chars, p, n);
      Bits b;
      std::memcpy(&b, &r, sizeof b);
      return b;
    }
  }
  static inline Bits arenaStringBits(std::string_view s, json_detail::Arena* arena);
  static std::string_view blockStringOf(const Bits& b);

  static JsonValue fromTag(Type t) {
    JsonValue v;
    v.raw_.big.head = static_cast<uint8_t>(t);
    v.raw_.big.block = nullptr;
    return v;
  }
  bool hasBlock() const {
    uint8_t t = raw_.small.tag & kTypeMask;
    return t >= static_cast<uint8_t>(Type::String) && !(raw_.small.tag & kSmall) && raw_.big.block;
  }
  bool ownsBlock() const { return hasBlock() && !(raw_.small.tag & kInArena); }
  bool isArenaRoot() const { return (raw_.small.tag & (kSmall | kArenaRoot)) == kArenaRoot; }
  json_detail::Arena* arena() const {
    return reinterpret_cast<json_detail::Arena*>(raw_.big.head & ~uint64_t{0xFF});
  }
  // Before an edit: a document still in its arena becomes ordinary values.
  void own() {
    if (isArenaRoot()) detach();
  }
  void detach();
  void release();
  std::string_view blockStringView() const;
  json_detail::ArrayRep* arrayRep() const { return static_cast<json_detail::ArrayRep*>(raw_.big.block); }
  json_detail::ObjectRep* objectRep() const { return static_cast<json_detail::ObjectRep*>(raw_.big.block); }
  json_detail::StringRep* stringRep() const { return static_cast<json_detail::StringRep*>(raw_.big.block); }
  void becomeObject();
  void becomeArray();
  JsonValue& appendElement(JsonValue value);
  std::ptrdiff_t findMember(std::string_view key) const;

  // Written and copied as two whole words where possible: a copy that reads
  // back bytes just stored one by one waits for them to reach the cache.
  union Raw {
    struct {
      uint8_t tag;  // type, kSmall, and a small string's length in the top four bits
      char chars[15];
    } small;
    struct {
      uint64_t head;  // the tag in its lowest byte, zeros above (an arena root: the arena's address)
      union {
        double number;
        uint64_t bits;  // a bool as 0 or 1
        void* block;    // StringRep, ArrayRep or ObjectRep; null for an empty array or object
      };
    } big;
  } raw_;
};

// An object member's key: the text of a string value.
class JsonKey {
 public:
  friend class JsonValue;
  JsonKey() : text_(std::string_view()) {}
  JsonKey(std::string_view s) : text_(s) {}  // NOLINT(google-explicit-constructor)
  std::string_view view() const { return text_.stringView(); }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }
  friend bool operator==(const JsonKey& a, const JsonKey& b) { return a.view() == b.view(); }
  friend bool operator==(const JsonKey& a, std::string_view b) { return a.view() == b; }

 private:
  explicit JsonKey(JsonValue text) : text_(std::move(text)) {}
  JsonValue text_;
};

struct JsonMember {
  JsonKey key;
  JsonValue value;
  friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

static_assert(sizeof(JsonValue) == 16);
static_assert(sizeof(JsonValue::Bits) == sizeof(JsonValue) && sizeof(JsonValue::MemberBits) == sizeof(JsonMember));

}  // namespace kelto
