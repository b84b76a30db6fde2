// A node of a JSON document: null, bool, number (double), string, array, or
// object whose keys keep their insertion order. Reading never adds anything: a
// missing key or element reads as a shared null (0, false, ""), which writes
// as null. Edits go through set/setAt/push, which make the change explicit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelto {

struct JsonMember;

class JsonValue {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  using Array = std::vector<JsonValue>;

  // Members in insertion order, with a hash index once the object is large
  // enough for linear lookups to matter (parsing stays linear time).
  class Object {
   public:
    Object();
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    const std::vector<JsonMember>& items() const { return items_; }
    std::vector<JsonMember>& items() { return items_; }
    // Index of the member with that key, or -1.
    std::ptrdiff_t find(std::string_view key) const;
    // Replaces an existing key's value in place, or appends a new member.
    JsonValue& set(std::string key, JsonValue value);
    bool remove(std::string_view key);

   private:
    struct Index;
    void indexMember(size_t i);
    void rebuildIndex();
    std::vector<JsonMember> items_;
    std::unique_ptr<Index> index_;
  };

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : v_(b) {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  JsonValue(T n) : v_(static_cast<double>(n)) {}
  JsonValue(const char* s) : v_(std::string(s)) {}
  JsonValue(std::string s) : v_(std::move(s)) {}
  JsonValue(std::string_view s) : v_(std::string(s)) {}
  JsonValue(Array a) : v_(std::move(a)) {}
  JsonValue(Object o) : v_(std::move(o)) {}

  static JsonValue array() { return JsonValue(Array{}); }
  static JsonValue object() { return JsonValue(Object{}); }
  // The shared null that missing reads return.
  static const JsonValue& null();

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isNumber() const { return type() == Type::Number; }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }

  // The number; 0 for anything else.
  double asNumber() const;
  // The number truncated toward zero and clamped to the int range; NaN is 0.
  int asInt() const;
  int64_t asInt64() const;
  // A string's text; a number's text as the writer prints it; "true"/"false";
  // empty for null, arrays and objects.
  std::string asString() const;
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
  const std::vector<JsonMember>& members() const;
  const Array& elements() const;

  // --- editing ----------------------------------------------------------------
  // A value that is not an object becomes an empty object first. An existing
  // key keeps its position; a new key goes at the end. Returns the stored value.
  JsonValue& set(std::string key, JsonValue value);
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

  const Object* objectPtr() const { return std::get_if<Object>(&v_); }
  const Array* arrayPtr() const { return std::get_if<Array>(&v_); }
  const std::string* stringPtr() const { return std::get_if<std::string>(&v_); }

 private:
  Object& ensureObject();
  Array& ensureArray();

  // Order matches Type.
  std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
  friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

}  // namespace kelto
