/*
 * Reads YAML text into a compact read-only tree and decodes its scalars. A map or list holds no
 * children itself: it names a range in the tree's shared `kids` array, where a map's keys and
 * values alternate. loadYamlText first builds the tree from libyaml's events, and if that fails it
 * lets yaml-cpp parse the text and copies the result into the same form. YamlNode is a view of one
 * node, and a lookup that finds nothing gives an undefined node.
 */
#include "engine/scene/yaml_tree.h"

#include <yaml.h>

#include <cmath>
#include <cstring>
#include <ios>
#include <limits>
#include <sstream>
#include <type_traits>
#include <unordered_map>

#include <yaml-cpp/yaml.h>

namespace kelto {

using yaml_detail::Data;
using yaml_detail::Tree;

namespace {

// Shared by all nodes that belong to no tree. Their count is 0, so the indexing operators do not
// reach for a tree.
const Data kNullData{YamlType::Null, {}, {}, 0, 0};
const Data kUndefinedData{YamlType::Undefined, {}, {}, 0, 0};

// What a plain, untagged scalar means nothing with.
bool isNullText(const std::string& s) { return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL"; }

// Numbers read through a stream with the base left open, so 0x1F and 017
// read as whole numbers; the whole text must be used.
template <class T>
bool decodeNumber(const YamlNode& n, T& out) {
  if (!n.IsScalar()) return false;
  const std::string& input = n.Scalar();
  std::stringstream stream(input);
  stream.unsetf(std::ios::dec);
  // Reading "-1" into an unsigned type would wrap to a huge value instead of failing.
  if (stream.peek() == '-' && std::is_unsigned_v<T>) return false;
  // Leading blanks fail and trailing ones pass. "1.5" read as an int stops at the point and is
  // refused, though `out` may already hold 1, so callers should not use it after a false.
  if ((stream >> std::noskipws >> out) && (stream >> std::ws).eof()) return true;
  // Streams do not read YAML's own spellings of infinity and NaN, so these are matched by hand,
  // for types that have such values.
  if constexpr (std::numeric_limits<T>::has_infinity) {
    if (input == ".inf" || input == ".Inf" || input == ".INF" || input == "+.inf" || input == "+.Inf" ||
        input == "+.INF") {
      out = std::numeric_limits<T>::infinity();
      return true;
    }
    if (input == "-.inf" || input == "-.Inf" || input == "-.INF") {
      out = -std::numeric_limits<T>::infinity();
      return true;
    }
  }
  if constexpr (std::numeric_limits<T>::has_quiet_NaN) {
    if (input == ".nan" || input == ".NaN" || input == ".NAN") {
      out = std::numeric_limits<T>::quiet_NaN();
      return true;
    }
  }
  return false;
}

// True for an empty text, which lets a single capital such as "Y" through flexibleCase.
bool allOf(std::string_view s, bool upper) {
  for (char c : s)
    if (upper ? (c < 'A' || c > 'Z') : (c < 'a' || c > 'z')) return false;
  return true;
}

// "true", "TRUE" and "True", never "tRUE".
bool flexibleCase(const std::string& s) {
  if (s.empty() || allOf(s, false)) return true;
  std::string_view rest = std::string_view(s).substr(1);
  return s[0] >= 'A' && s[0] <= 'Z' && (allOf(rest, false) || allOf(rest, true));
}

}  // namespace

YamlNode::YamlNode() : d_(&kNullData) {}

YamlNode YamlNode::undefined() { return YamlNode(nullptr, &kUndefinedData); }

// Gives an undefined node for a bad index or a node that is no list, so lookups can be chained and
// tested once at the end.
YamlNode YamlNode::operator[](size_t index) const {
  if (!IsSequence() || index >= d_->count) return undefined();
  return child(d_->first + static_cast<uint32_t>(index));
}

// Searches in file order, so the first of two equal keys wins. With `first` at 10, the third key
// is at 14 and its value at 15. A key that reads as null is not a scalar and never matches.
YamlNode YamlNode::operator[](std::string_view key) const {
  if (!IsMap()) return undefined();
  for (uint32_t i = 0; i < d_->count; ++i) {
    const Data* k = tree_->kids[d_->first + 2 * i];
    if (k->type == YamlType::Scalar && k->scalar == key) return child(d_->first + 2 * i + 1);
  }
  return undefined();
}

YamlNode::iterator YamlNode::begin() const { return iterator(this, 0); }
YamlNode::iterator YamlNode::end() const { return iterator(this, static_cast<uint32_t>(size())); }

YamlEntry YamlNode::iterator::operator*() const {
  YamlEntry e;
  // A list's entry is the element itself.
  if (d_->type == YamlType::Sequence) {
    e.tree_ = tree_;
    e.d_ = tree_->kids[d_->first + i_];
  } else {
    // A map's entry is a pair: its own node part is undefined, and the key and value are in first
    // and second.
    static_cast<YamlNode&>(e) = YamlNode::undefined();
    e.first = YamlNode(tree_, tree_->kids[d_->first + 2 * i_]);
    e.second = YamlNode(tree_, tree_->kids[d_->first + 2 * i_ + 1]);
  }
  return e;
}

// Accepts y, yes, true, on and their opposites in the three usual casings: "On" is true, while
// "oN" and "1" are refused. `out` is untouched on failure.
bool decodeScalar(const YamlNode& n, bool& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  if (!flexibleCase(s)) return false;
  std::string lower = s;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const char* const names[][2] = {{"y", "n"}, {"yes", "no"}, {"true", "false"}, {"on", "off"}};
  for (const auto& name : names) {
    if (lower == name[0]) {
      out = true;
      return true;
    }
    if (lower == name[1]) {
      out = false;
      return true;
    }
  }
  return false;
}
bool decodeScalar(const YamlNode& n, int& out) { return decodeNumber(n, out); }
bool decodeScalar(const YamlNode& n, unsigned& out) { return decodeNumber(n, out); }
bool decodeScalar(const YamlNode& n, long& out) { return decodeNumber(n, out); }
bool decodeScalar(const YamlNode& n, float& out) { return decodeNumber(n, out); }
bool decodeScalar(const YamlNode& n, double& out) { return decodeNumber(n, out); }
// A plain ~ or an empty value is null, not a scalar, and fails here; a quoted "" succeeds with an
// empty text.
bool decodeScalar(const YamlNode& n, std::string& out) {
  if (!n.IsScalar()) return false;
  out = n.Scalar();
  return true;
}

// Builds trees: from libyaml's events (the fast path), or from a yaml-cpp
// tree when libyaml turns down a text yaml-cpp takes.
class YamlBuilder {
 public:
  explicit YamlBuilder(const std::string& text) : text_(text), tree_(std::make_shared<Tree>()) {
    // libyaml's marks count characters. In pure ASCII without carriage returns that index is also
    // the byte offset; other texts need the line table.
    ascii_ = true;
    for (unsigned char c : text)
      if (c >= 0x80 || c == '\r') {
        ascii_ = false;
        break;
      }
    if (!ascii_) indexLines();
  }

  // False when libyaml reports an error (or an alias names no anchor).
  bool parse(YamlNode& root) {
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) return false;
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
    bool ok = true, done = false;
    const Data* top = nullptr;
    while (!done) {
      yaml_event_t ev;
      if (!yaml_parser_parse(&parser, &ev)) {
        ok = false;
        break;
      }
      switch (ev.type) {
        // Stops at the end of the first document; further ones in the text are not read.
        case YAML_STREAM_END_EVENT:
        case YAML_DOCUMENT_END_EVENT:
          done = true;
          break;
        case YAML_ALIAS_EVENT: {
          auto it = anchors_.find(reinterpret_cast<const char*>(ev.data.alias.anchor));
          if (it == anchors_.end()) {
            ok = false;
            // Ends the loop through the flag, so the event is still deleted below.
            done = true;
          } else {
            // An alias adds the anchored node itself, not a copy, so one node can have several
            // parents.
            add(it->second, top);
          }
          break;
        }
        case YAML_SCALAR_EVENT: {
          Data& d = node(ev.start_mark);
          d.scalar.assign(reinterpret_cast<const char*>(ev.data.scalar.value), ev.data.scalar.length);
          // Quotes or a tag keep the text: "null" in quotes is a string, while a bare null is the
          // null value.
          bool plain = ev.data.scalar.style == YAML_PLAIN_SCALAR_STYLE && !ev.data.scalar.tag;
          d.type = plain && isNullText(d.scalar) ? YamlType::Null : YamlType::Scalar;
          if (d.type == YamlType::Null) d.scalar.clear();
          anchor(ev.data.scalar.anchor, &d);
          add(&d, top);
          break;
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
          Data& d = node(ev.start_mark);
          d.type = ev.type == YAML_SEQUENCE_START_EVENT ? YamlType::Sequence : YamlType::Map;
          // Registered before the children are read, so an alias inside the collection can name
          // it. The tree then contains a loop, and code that walks it must not assume an end.
          anchor(ev.type == YAML_SEQUENCE_START_EVENT ? ev.data.sequence_start.anchor
                                                      : ev.data.mapping_start.anchor,
                 &d);
          // Entries of open_ are reused at the same depth, which keeps their item buffers; depth_
          // tells how many are in use.
          if (open_.size() == depth_) open_.emplace_back();
          open_[depth_].node = &d;
          open_[depth_].items.clear();
          ++depth_;
          break;
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
          Open& o = open_[--depth_];
          // The range is written when the collection closes, so that its children lie side by
          // side. For [1, [2, 3]] the inner list closes first and takes kids 0 and 1, and the
          // outer one then takes 2 and 3.
          o.node->first = static_cast<uint32_t>(tree_->kids.size());
          o.node->count = static_cast<uint32_t>(o.node->type == YamlType::Map ? o.items.size() / 2 : o.items.size());
          tree_->kids.insert(tree_->kids.end(), o.items.begin(), o.items.end());
          // depth_ is already lowered, so this goes to the enclosing collection, or becomes the
          // top.
          add(o.node, top);
          break;
        }
        default:
          break;
      }
      yaml_event_delete(&ev);
    }
    yaml_parser_delete(&parser);
    if (!ok) return false;
    // A text without any node, such as an empty file, loads as null.
    root = top ? YamlNode(tree_, top) : YamlNode();
    return true;
  }

  // A yaml-cpp tree as ours; false when it expands past `budget` nodes or
  // nests deeper than kMaxConvertDepth. An alias naming a map or list it is
  // inside makes a loop, kept as one (the same node, as libyaml's reading
  // gives it) rather than copied until the stack runs out.
  static constexpr int kMaxConvertDepth = 512;
  bool convert(const YAML::Node& from, YamlNode& root, size_t budget) {
    budget_ = budget;
    const Data* d = copy(from, 0);
    if (!d) return false;
    root = YamlNode(tree_, d);
    return true;
  }

 private:
  struct Open {
    Data* node = nullptr;
    std::vector<const Data*> items;
  };

  Data& node(const yaml_mark_t& m) {
    // Pointers to nodes are kept in kids, anchors_ and open_, so the container must not move its
    // elements as it grows.
    Data& d = tree_->nodes.emplace_back();
    d.mark.line = static_cast<int>(m.line);
    d.mark.column = static_cast<int>(m.column);
    d.mark.pos = ascii_ ? static_cast<int>(m.index) : bytePos(m.line, m.column);
    return d;
  }

  void add(const Data* d, const Data*& top) {
    if (depth_ == 0) {
      if (!top) top = d;
    } else {
      open_[depth_ - 1].items.push_back(d);
    }
  }

  void anchor(const yaml_char_t* name, const Data* d) {
    // An anchor name used again replaces the earlier one for the aliases that follow.
    if (name) anchors_[reinterpret_cast<const char*>(name)] = d;
  }

  // The line starts the way libyaml counts lines (CR LF, CR, LF and the
  // Unicode breaks), so a mark's column in characters finds its byte.
  void indexLines() {
    size_t i = 0;
    // A byte order mark is not counted as a column, so the first line starts after it.
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    starts_.push_back(i);
    while (i < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[i]);
      size_t next = 0;
      if (c == '\n') next = i + 1;
      else if (c == '\r') next = (i + 1 < text_.size() && text_[i + 1] == '\n') ? i + 2 : i + 1;
      else if (c == 0xC2 && i + 1 < text_.size() && static_cast<unsigned char>(text_[i + 1]) == 0x85) next = i + 2;
      else if (c == 0xE2 && i + 2 < text_.size() && static_cast<unsigned char>(text_[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text_[i + 2]) == 0xA8 || static_cast<unsigned char>(text_[i + 2]) == 0xA9))
        next = i + 3;
      // Zero means no line break here. "a\r\nb" gives the starts 0 and 3.
      if (next) {
        starts_.push_back(next);
        i = next;
      } else {
        ++i;
      }
    }
  }

  // Returns -1 for a line beyond the table, which users of the mark must expect.
  int bytePos(size_t line, size_t column) const {
    if (line >= starts_.size()) return -1;
    size_t i = starts_[line];
    for (size_t c = 0; c < column && i < text_.size(); ++c) {
      unsigned char b = static_cast<unsigned char>(text_[i]);
      // The first byte of a UTF-8 character tells its length. In "é: x", column 3 passes 2, 1 and
      // 1 bytes and ends at byte 4.
      i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    return static_cast<int>(i < text_.size() ? i : text_.size());
  }

  const Data* copy(const YAML::Node& from, int depth) {
    // Looks only at the collections now being copied. A node that is merely shared is copied again
    // at each use and counts against the budget each time.
    for (const auto& [node, data] : inside_)
      if (node.is(from)) return data;
    if (budget_ == 0 || depth > kMaxConvertDepth) return nullptr;
    --budget_;
    Data& d = tree_->nodes.emplace_back();
    YAML::Mark m = from.Mark();
    d.mark = {m.pos, m.line, m.column};
    switch (from.Type()) {
      case YAML::NodeType::Undefined: d.type = YamlType::Undefined; break;
      case YAML::NodeType::Null: d.type = YamlType::Null; break;
      case YAML::NodeType::Scalar:
        d.type = YamlType::Scalar;
        d.scalar = from.Scalar();
        break;
      case YAML::NodeType::Sequence:
      case YAML::NodeType::Map: {
        bool map = from.Type() == YAML::NodeType::Map;
        d.type = map ? YamlType::Map : YamlType::Sequence;
        std::vector<const Data*> items;
        // Entered before the children are copied, so that an alias back to this node finds it;
        // each way out below removes it again.
        inside_.emplace_back(from, &d);
        for (const auto& e : from) {
          const Data* a = copy(map ? e.first : YAML::Node(e), depth + 1);
          const Data* b = a && map ? copy(e.second, depth + 1) : nullptr;
          // A null from any depth gives up the whole copy.
          if (!a || (map && !b)) {
            inside_.pop_back();
            return nullptr;
          }
          items.push_back(a);
          if (map) items.push_back(b);
        }
        inside_.pop_back();
        // Taken after the children, whose own ranges have been added to kids by now.
        d.first = static_cast<uint32_t>(tree_->kids.size());
        d.count = static_cast<uint32_t>(map ? items.size() / 2 : items.size());
        tree_->kids.insert(tree_->kids.end(), items.begin(), items.end());
        break;
      }
    }
    return &d;
  }

  // Refers to the caller's string, which must outlive the builder.
  const std::string& text_;
  std::shared_ptr<Tree> tree_;
  bool ascii_ = true;
  std::vector<size_t> starts_;
  std::vector<Open> open_;
  size_t depth_ = 0;
  std::unordered_map<std::string, const Data*> anchors_;
  size_t budget_ = 0;
  // The maps and lists being copied, outermost first.
  std::vector<std::pair<YAML::Node, const Data*>> inside_;
};

YamlLoad loadYamlText(const std::string& text) {
  YamlLoad r;
  {
    // The inner block frees the half-built tree of a failed attempt before the slower one starts.
    YamlBuilder fast(text);
    if (fast.parse(r.root)) return r;
  }
  // libyaml turned the text down: yaml-cpp decides, and words the error.
  YAML::Node doc;
  try {
    doc = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    r.ok = false;
    // yaml-cpp counts lines from 0 and messages count from 1; 0 stands for an unknown line.
    r.line = e.mark.line >= 0 ? e.mark.line + 1 : 0;
    r.message = "YAML syntax error: " + e.msg;
    return r;
  } catch (const std::exception& e) {
    // yaml-cpp reports some malformed input (bad escapes, huge numbers) this way.
    r.ok = false;
    r.message = std::string("YAML syntax error: ") + e.what();
    return r;
  }
  YamlBuilder slow(text);
  // The budget is 4194304 nodes, counted after aliases are expanded.
  if (!slow.convert(doc, r.root, size_t{1} << 22)) {
    r.ok = false;
    r.root = YamlNode();
    r.message = "the file is too large or nests too deep to load (or expands aliases too far)";
  }
  return r;
}

// Drops the error: a text that cannot be loaded looks like an empty one, so callers that must tell
// them apart need loadYamlText.
YamlNode loadYaml(const std::string& text) { return loadYamlText(text).root; }

}  // namespace kelto
