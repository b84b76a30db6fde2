// YAML reading helpers shared by the scene loader's parts: scalar
// conversions that report failure instead of throwing, and object paths.
// Internal to engine/scene.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/scene/yaml_tree.h"

#include "engine/core/math.h"

namespace kelto {
class TypeInfo;
}

namespace kelto::scene_detail {

struct ObjPlan;

// A scalar's text, or empty for anything else.
std::string scalarOf(const YamlNode& n);
// How a value looks, for messages: 'text', a list, a map, nothing.
std::string shown(const YamlNode& n);

template <class T>
inline bool decode(const YamlNode& n, T& out) {
  return decodeScalar(n, out);
}

// A list of exactly `count` numbers.
bool decodeFloats(const YamlNode& n, float* out, size_t count);
// [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa".
bool decodeColor(const YamlNode& n, Rgba& out);

// When the line of `key` goes on, after the key's colon, with '#' and a
// non-space (the way "#id" is written), that word; otherwise empty.
std::string commentAfterKey(const std::string& text, const YamlNode& key);

// " (did you mean 'speed'?; its fields: a, b, c)" for an unknown field of `type`;
// `component` adds `enabled`, which every component takes.
std::string fieldHint(const TypeInfo& type, const std::string& unknown, bool component);
// Every registered component type's name, for "did you mean".
std::vector<std::string> componentTypeNames();

// "A/B/C" as its names (empty names kept, so "A//B" finds nothing).
std::vector<std::string> splitPath(const std::string& s);
// The first child of that name, or null.
ObjPlan* childNamed(ObjPlan& s, const std::string& name);

}  // namespace kelto::scene_detail
