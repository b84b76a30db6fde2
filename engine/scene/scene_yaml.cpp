/*
 * Turns YAML nodes into plain values and object paths into names for the scene loader, and words
 * the hints for its messages. The decoders answer false on a bad shape or value, which leaves the
 * error message to the caller. commentAfterKey works on the raw text instead of the tree, since a
 * YAML parser drops comments.
 */
#include "engine/scene/scene_yaml.h"

#include <cstdint>

#include "engine/core/closest_name.h"
#include "engine/reflect/type_info.h"

#include "engine/scene/scene_builder.h"

namespace kelto::scene_detail {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string scalarOf(const YamlNode& n) { return n.IsScalar() ? n.Scalar() : std::string(); }

std::string shown(const YamlNode& n) {
  if (n.IsScalar()) return "'" + n.Scalar() + "'";
  if (n.IsSequence()) return "a list";
  if (n.IsMap()) return "a map";
  return "nothing";
}


// On failure the elements before the bad one have already been written to `out`.
bool decodeFloats(const YamlNode& n, float* out, size_t count) {
  if (!n.IsSequence() || n.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!decode(n[i], out[i])) return false;
  return true;
}


bool decodeColor(const YamlNode& n, Rgba& out) {
  if (n.IsSequence()) {
    // Alpha stays 1 when three numbers are given.
    float v[4] = {1, 1, 1, 1};
    if (n.size() != 3 && n.size() != 4) return false;
    for (size_t i = 0; i < n.size(); ++i)
      if (!decode(n[i], v[i])) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  std::string s = scalarOf(n);
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float v[4] = {1, 1, 1, 1};
  // Seven characters give three rounds and nine give four. "#ff8000" becomes 255, 128 and 0, so
  // about 1, 0.502 and 0, with alpha left at 1.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

std::string fieldHint(const TypeInfo& type, const std::string& unknown, bool component) {
  std::vector<std::string> names;
  for (const FieldInfo* f : type.allFields()) names.push_back(f->name);
  if (component) names.push_back("enabled");
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  std::string hint = closestName(unknown, names);
  if (list.empty()) return " (it has no fields)";
  return " (" + (hint.empty() ? std::string() : "did you mean '" + hint + "'?; ") + "its fields: " + list + ")";
}

std::vector<std::string> componentTypeNames() {
  std::vector<std::string> names;
  for (const TypeInfo* t : allTypes())
    if (t->kind() == TypeKind::Component) names.push_back(t->name());
  return names;
}

std::vector<std::string> splitPath(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The `<=` gives a trailing slash its empty last name: "A/" is "A" and "". Even an empty text
  // yields one name, so callers may read the first part.
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

ObjPlan* childNamed(ObjPlan& s, const std::string& name) {
  for (auto& c : s.children)
    if (c->name == name) return c.get();
  return nullptr;
}

std::string commentAfterKey(const std::string& text, const YamlNode& key) {
  YamlMark m = key.Mark();
  // A mark with no known byte position is negative and finds nothing.
  if (m.pos < 0 || static_cast<size_t>(m.pos) >= text.size() || !key.IsScalar()) return {};
  size_t i = static_cast<size_t>(m.pos);
  size_t eol = text.find('\n', i);
  if (eol == std::string::npos) eol = text.size();
  // The search starts past the key's length, so a colon within a plain key is not taken for the
  // one that ends it.
  size_t colon = text.find(':', i + key.Scalar().size());
  if (colon == std::string::npos || colon >= eol) return {};
  size_t j = colon + 1;
  while (j < eol && (text[j] == ' ' || text[j] == '\t')) ++j;
  // YAML needs a blank before '#' to start a comment, hence at least one must have been skipped.
  if (j == colon + 1 || j + 1 >= eol || text[j] != '#' || text[j + 1] == ' ' || text[j + 1] == '\r') return {};
  // Comma and brace end the word too, so "{target: #door}" gives "#door".
  size_t end = j + 1;
  while (end < eol && text[end] != ' ' && text[end] != '\r' && text[end] != ',' && text[end] != '}') ++end;
  return text.substr(j, end - j);
}

}  // namespace kelto::scene_detail
