#include "engine/json/json_value.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/json/json_writer.h"

namespace kelto {
namespace {

// Small objects (most of a save document) are searched linearly; the index
// only pays off past this size.
constexpr size_t kIndexThreshold = 8;

const std::vector<JsonMember>& noMembers() {
  static const std::vector<JsonMember> none;
  return none;
}

const JsonValue::Array& noElements() {
  static const JsonValue::Array none;
  return none;
}

size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

// Open addressing over member positions: 0 is an empty slot, otherwise the
// position plus one. The table is kept at most half full.
struct JsonValue::Object::Index {
  std::vector<uint32_t> slots;
  size_t mask() const { return slots.size() - 1; }
};

JsonValue::Object::Object() = default;
JsonValue::Object::Object(const Object& other) : items_(other.items_) { rebuildIndex(); }
JsonValue::Object::Object(Object&& other) noexcept = default;
JsonValue::Object& JsonValue::Object::operator=(const Object& other) {
  if (this != &other) {
    items_ = other.items_;
    rebuildIndex();
  }
  return *this;
}
JsonValue::Object& JsonValue::Object::operator=(Object&& other) noexcept = default;
JsonValue::Object::~Object() = default;

void JsonValue::Object::rebuildIndex() {
  index_.reset();
  if (items_.size() <= kIndexThreshold) return;
  index_ = std::make_unique<Index>();
  size_t cap = 16;
  while (cap < items_.size() * 2) cap *= 2;
  index_->slots.assign(cap, 0);
  for (size_t i = 0; i < items_.size(); ++i) indexMember(i);
}

void JsonValue::Object::indexMember(size_t i) {
  if (!index_) {
    if (items_.size() > kIndexThreshold) rebuildIndex();
    return;
  }
  if ((items_.size()) * 2 > index_->slots.size()) {
    rebuildIndex();
    return;
  }
  size_t s = hashKey(items_[i].key) & index_->mask();
  while (index_->slots[s] != 0) s = (s + 1) & index_->mask();
  index_->slots[s] = static_cast<uint32_t>(i + 1);
}

std::ptrdiff_t JsonValue::Object::find(std::string_view key) const {
  if (!index_) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].key == key) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  size_t s = hashKey(key) & index_->mask();
  while (uint32_t slot = index_->slots[s]) {
    if (items_[slot - 1].key == key) return static_cast<std::ptrdiff_t>(slot - 1);
    s = (s + 1) & index_->mask();
  }
  return -1;
}

JsonValue& JsonValue::Object::set(std::string key, JsonValue value) {
  std::ptrdiff_t at = find(key);
  if (at >= 0) {
    JsonValue& slot = items_[static_cast<size_t>(at)].value;
    slot = std::move(value);
    return slot;
  }
  items_.push_back(JsonMember{std::move(key), std::move(value)});
  indexMember(items_.size() - 1);
  return items_.back().value;
}

bool JsonValue::Object::remove(std::string_view key) {
  std::ptrdiff_t at = find(key);
  if (at < 0) return false;
  items_.erase(items_.begin() + at);
  rebuildIndex();
  return true;
}

const JsonValue& JsonValue::null() {
  static const JsonValue n;
  return n;
}

double JsonValue::asNumber() const {
  const double* d = std::get_if<double>(&v_);
  return d ? *d : 0.0;
}

int JsonValue::asInt() const {
  double d = std::trunc(asNumber());
  if (std::isnan(d)) return 0;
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

std::string JsonValue::asString() const {
  switch (type()) {
    case Type::String: return std::get<std::string>(v_);
    case Type::Number: return formatJsonNumber(std::get<double>(v_));
    case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
    default: return {};
  }
}

bool JsonValue::asBool() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  if (const double* d = std::get_if<double>(&v_)) return *d != 0.0 && !std::isnan(*d);
  return false;
}

size_t JsonValue::size() const {
  if (const Array* a = arrayPtr()) return a->size();
  if (const Object* o = objectPtr()) return o->items().size();
  return 0;
}

bool JsonValue::has(std::string_view key) const {
  const Object* o = objectPtr();
  return o && o->find(key) >= 0;
}

const JsonValue& JsonValue::get(std::string_view key) const {
  const Object* o = objectPtr();
  if (!o) return null();
  std::ptrdiff_t at = o->find(key);
  return at < 0 ? null() : o->items()[static_cast<size_t>(at)].value;
}

const JsonValue& JsonValue::get(int index) const {
  const Array* a = arrayPtr();
  if (!a || index < 0 || static_cast<size_t>(index) >= a->size()) return null();
  return (*a)[static_cast<size_t>(index)];
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> out;
  for (const auto& m : members()) out.push_back(m.key);
  return out;
}

const std::vector<JsonMember>& JsonValue::members() const {
  const Object* o = objectPtr();
  return o ? o->items() : noMembers();
}

const JsonValue::Array& JsonValue::elements() const {
  const Array* a = arrayPtr();
  return a ? *a : noElements();
}

JsonValue::Object& JsonValue::ensureObject() {
  if (!isObject()) v_ = Object{};
  return std::get<Object>(v_);
}

JsonValue::Array& JsonValue::ensureArray() {
  if (!isArray()) v_ = Array{};
  return std::get<Array>(v_);
}

JsonValue& JsonValue::set(std::string key, JsonValue value) {
  return ensureObject().set(std::move(key), std::move(value));
}

JsonValue& JsonValue::setAt(int index, JsonValue value) {
  Array& a = ensureArray();
  if (index >= 0 && static_cast<size_t>(index) < a.size()) {
    JsonValue& slot = a[static_cast<size_t>(index)];
    slot = std::move(value);
    return slot;
  }
  a.push_back(std::move(value));
  return a.back();
}

JsonValue& JsonValue::push(JsonValue value) {
  Array& a = ensureArray();
  a.push_back(std::move(value));
  return a.back();
}

bool JsonValue::remove(std::string_view key) {
  Object* o = std::get_if<Object>(&v_);
  return o && o->remove(key);
}

bool JsonValue::removeAt(int index) {
  Array* a = std::get_if<Array>(&v_);
  if (!a || index < 0 || static_cast<size_t>(index) >= a->size()) return false;
  a->erase(a->begin() + index);
  return true;
}

JsonValue* JsonValue::find(std::string_view key) {
  Object* o = std::get_if<Object>(&v_);
  if (!o) return nullptr;
  std::ptrdiff_t at = o->find(key);
  return at < 0 ? nullptr : &o->items()[static_cast<size_t>(at)].value;
}

JsonValue* JsonValue::findAt(int index) {
  Array* a = std::get_if<Array>(&v_);
  if (!a || index < 0 || static_cast<size_t>(index) >= a->size()) return nullptr;
  return &(*a)[static_cast<size_t>(index)];
}

std::string JsonValue::write() const { return writeJson(*this); }

bool operator==(const JsonValue& a, const JsonValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case JsonValue::Type::Null: return true;
    case JsonValue::Type::Bool: return a.asBool() == b.asBool();
    case JsonValue::Type::Number: return a.asNumber() == b.asNumber();
    case JsonValue::Type::String: return *a.stringPtr() == *b.stringPtr();
    case JsonValue::Type::Array: return *a.arrayPtr() == *b.arrayPtr();
    case JsonValue::Type::Object: return a.objectPtr()->items() == b.objectPtr()->items();
  }
  return false;
}

}  // namespace kelto
