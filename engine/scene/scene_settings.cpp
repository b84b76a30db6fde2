/*
 * Keeps one settings tree per world and answers lookups in it by dotted key. replace() swaps in
 * the tree and name of another scene, and later reads see only that tree. Each read walks the tree
 * afresh through node() and lookup(), so no decoded value is cached. The typed getters log
 * nothing: a missing key and a value of the wrong shape both give the caller's fallback.
 */
#include "engine/scene/scene_settings.h"

namespace kelto {
namespace {

template <class T>
std::optional<T> decodeAs(const YamlNode& n) {
  T v{};
  if (!n.IsDefined() || !n.IsScalar()) return std::nullopt;
  if (decodeScalar(n, v)) return v;
  return std::nullopt;
}

// The value under a dotted key, undefined when any part is missing.
YamlNode lookup(const YamlNode& cur, std::string_view key) {
  // Splits at the first dot: for "navigation.agentRadius" end is 10, so part is "navigation" and
  // the recursion gets "agentRadius". Without a dot, end is npos and part is the whole key.
  size_t end = key.find('.');
  std::string part(key.substr(0, end));
  if (!cur.IsMap()) return YamlNode::undefined();
  for (const auto& kv : cur)
    if (kv.first.IsScalar() && kv.first.Scalar() == part)
      return end == std::string_view::npos ? YamlNode(kv.second) : lookup(kv.second, key.substr(end + 1));
  return YamlNode::undefined();
}

}  // namespace

SceneSettings& SceneSettings::of(World& world) {
  if (auto* s = world.service<SceneSettings>()) return *s;
  return world.setService(std::make_unique<SceneSettings>());
}

void SceneSettings::replace(const YamlNode& settings, std::string sceneName) {
  // The handle keeps the document's tree alive after the document is gone.
  root_.reset(settings.IsDefined() ? settings : YamlNode());
  scene_ = std::move(sceneName);
}

YamlNode SceneSettings::node(std::string_view key) const { return lookup(root_, key); }

bool SceneSettings::has(std::string_view key) const { return node(key).IsDefined(); }

std::optional<std::string> SceneSettings::text(std::string_view key) const {
  YamlNode n = node(key);
  if (!n.IsDefined() || !n.IsScalar()) return std::nullopt;
  return n.Scalar();
}

float SceneSettings::getFloat(std::string_view key, float fallback) const {
  return decodeAs<float>(node(key)).value_or(fallback);
}
int SceneSettings::getInt(std::string_view key, int fallback) const {
  return decodeAs<int>(node(key)).value_or(fallback);
}
bool SceneSettings::getBool(std::string_view key, bool fallback) const {
  return decodeAs<bool>(node(key)).value_or(fallback);
}
std::string SceneSettings::getString(std::string_view key, std::string fallback) const {
  return text(key).value_or(std::move(fallback));
}

Vec3 SceneSettings::getVec3(std::string_view key, Vec3 fallback) const {
  YamlNode n = node(key);
  // All three components must decode, or the whole fallback is used; a vector is never part value,
  // part fallback.
  if (!n.IsSequence() || n.size() != 3) return fallback;
  Vec3 v;
  auto x = decodeAs<float>(n[0]), y = decodeAs<float>(n[1]), z = decodeAs<float>(n[2]);
  if (!x || !y || !z) return fallback;
  return {*x, *y, *z};
}

Rgba SceneSettings::getColor(std::string_view key, Rgba fallback) const {
  YamlNode n = node(key);
  if (n.IsSequence() && (n.size() == 3 || n.size() == 4)) {
    // Alpha starts at 1, so a three-element list gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n.size(); ++i) {
      auto v = decodeAs<float>(n[i]);
      if (!v) return fallback;
      c[i] = *v;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (n.IsScalar()) {
    const std::string& s = n.Scalar();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {1, 1, 1, 1};
      // Each pass reads two hex digits after the '#'. "#ff8000" has 7 characters, so i runs 0 to 2
      // and gives 1, 128/255 (about 0.502) and 0, with alpha left at 1; 9 characters add a fourth
      // pass for alpha.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        try {
          c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
        } catch (const std::exception&) {
          return fallback;
        }
      }
      return {c[0], c[1], c[2], c[3]};
    }
  }
  return fallback;
}

}  // namespace kelto
