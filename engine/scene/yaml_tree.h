// A read-only YAML tree for scene, prefab and settings files: maps keep every
// pair in file order (a repeated key is kept twice, lookups find the first),
// aliases share the anchored node, and every node knows where it was written.
// libyaml reads the text; a handle keeps its document's tree alive, so
// handles may outlive the SceneDocument they came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// Where a node starts: byte offset in the text, 0-based line and column; -1 when unknown.
struct YamlMark {
  int pos = -1;
  int line = -1;
  int column = -1;
};

enum class YamlType : uint8_t { Undefined, Null, Scalar, Sequence, Map };

namespace yaml_detail {
struct Data {
  YamlType type = YamlType::Null;
  YamlMark mark;
  std::string scalar;
  // Children in Tree::kids: a list's items, or a map's key and value by turns.
  uint32_t first = 0;
  uint32_t count = 0;  // items, or pairs
};
struct Tree {
  std::deque<Data> nodes;
  std::vector<const Data*> kids;
};
}  // namespace yaml_detail

struct YamlEntry;

class YamlNode {
 public:
  class iterator;

  // A null node with no position (what an empty document reads as).
  YamlNode();
  // A node that is not there (a missing key, an index past the end).
  static YamlNode undefined();

  YamlType Type() const { return d_->type; }
  bool IsDefined() const { return d_->type != YamlType::Undefined; }
  bool IsNull() const { return d_->type == YamlType::Null; }
  bool IsScalar() const { return d_->type == YamlType::Scalar; }
  bool IsSequence() const { return d_->type == YamlType::Sequence; }
  bool IsMap() const { return d_->type == YamlType::Map; }
  explicit operator bool() const { return IsDefined(); }
  bool operator!() const { return !IsDefined(); }

  // The text of a scalar; empty for anything else.
  const std::string& Scalar() const { return d_->scalar; }
  YamlMark Mark() const { return d_->mark; }
  // Items of a list, pairs of a map, 0 otherwise.
  size_t size() const { return IsSequence() || IsMap() ? d_->count : 0; }

  // A list's item, or undefined.
  YamlNode operator[](size_t index) const;
  // The value of a map's first pair with this scalar key, or undefined.
  YamlNode operator[](std::string_view key) const;

  // Makes this handle name `other`'s node.
  void reset(const YamlNode& other) { *this = other; }
  // The same node (not merely equal text).
  bool is(const YamlNode& other) const { return d_ == other.d_; }
  // The same for every handle and alias of one node: a walk that must see a
  // shared map or list once keeps these.
  const void* identity() const { return d_; }

  // The scalar read as T (bool, int, float, double, std::string); throws
  // std::runtime_error when it does not read as one.
  template <class T>
  T as() const;

  iterator begin() const;
  iterator end() const;

 private:
  friend class YamlBuilder;
  friend struct YamlEntry;
  YamlNode(std::shared_ptr<const yaml_detail::Tree> tree, const yaml_detail::Data* d)
      : tree_(std::move(tree)), d_(d) {}
  YamlNode child(uint32_t k) const { return YamlNode(tree_, tree_->kids[k]); }

  std::shared_ptr<const yaml_detail::Tree> tree_;
  const yaml_detail::Data* d_;
};

// What iterating gives: for a list the item itself, for a map the pair as
// `first` (key) and `second` (value).
struct YamlEntry : YamlNode {
  YamlNode first = YamlNode::undefined();
  YamlNode second = YamlNode::undefined();
};

class YamlNode::iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = YamlEntry;
  using difference_type = std::ptrdiff_t;
  using pointer = const YamlEntry*;
  using reference = YamlEntry;

  struct Arrow {
    YamlEntry entry;
    const YamlEntry* operator->() const { return &entry; }
  };

  iterator() = default;
  YamlEntry operator*() const;
  Arrow operator->() const { return {**this}; }
  iterator& operator++() {
    ++i_;
    return *this;
  }
  iterator operator++(int) {
    iterator old = *this;
    ++i_;
    return old;
  }
  bool operator==(const iterator& o) const { return d_ == o.d_ && i_ == o.i_; }
  bool operator!=(const iterator& o) const { return !(*this == o); }

 private:
  friend class YamlNode;
  iterator(const YamlNode* node, uint32_t i) : tree_(node->tree_), d_(node->d_), i_(i) {}
  std::shared_ptr<const yaml_detail::Tree> tree_;
  const yaml_detail::Data* d_ = nullptr;
  uint32_t i_ = 0;
};

// Scalar conversions as the scene files have always read them: numbers in
// decimal, 0x hex or 0 octal (whole numbers), .inf and .nan; booleans as
// true/false, yes/no, on/off, y/n in lower, upper or capitalised case.
// False (out untouched or zeroed) for anything else, including non-scalars.
bool decodeScalar(const YamlNode& n, bool& out);
bool decodeScalar(const YamlNode& n, int& out);
bool decodeScalar(const YamlNode& n, unsigned& out);
bool decodeScalar(const YamlNode& n, long& out);
bool decodeScalar(const YamlNode& n, float& out);
bool decodeScalar(const YamlNode& n, double& out);
bool decodeScalar(const YamlNode& n, std::string& out);

template <class T>
T YamlNode::as() const {
  T v{};
  if (!decodeScalar(*this, v)) throw std::runtime_error("YAML value '" + Scalar() + "' does not convert");
  return v;
}

struct YamlLoad {
  YamlNode root;
  bool ok = true;
  int line = 0;  // 1-based line of the syntax error, 0 when unknown
  std::string message;
};

// Reads the first document of `text`. The messages of a syntax error are
// the ones the game has always given (yaml-cpp's wording).
YamlLoad loadYamlText(const std::string& text);
// The root of `text`, or a null node when it does not read.
YamlNode loadYaml(const std::string& text);

}  // namespace kelto
