/*
 * Turns YAML input settings into axis definitions, supplies a built-in pair, and shapes raw stick
 * readings into axis values. Loading reads the whole file into a string and hands it to the
 * parser, which walks the entries under 'axes' and collects problems in the log as it goes.
 * Nothing is kept between calls, so text that did not come from disk can be parsed the same way.
 */
#include "engine/input/axis_definition.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include <yaml-cpp/yaml.h>

namespace kelto {
namespace {

// Indexed by PadAxis value in both directions, so the order must match the enum. A name left out
// would still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(PadAxis::Count)> kPadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

std::string where(const std::string& file, const YAML::Node& n) {
  return fmt::format("{}:{}", file, n.Mark().line + 1);
}

// Reads a key list; unknown names are reported and skipped.
bool readKeys(const YAML::Node& n, const std::string& file, Log& log, std::vector<KeyId>& out) {
  if (!n.IsSequence() && !n.IsScalar()) {
    log.errorf("{}: expected a key name or a list of key names", where(file, n));
    return false;
  }
  // A bad name does not end the loop, so one run reports them all. Good keys are appended even
  // when the result is false; the caller then drops the whole definition.
  bool ok = true;
  auto one = [&](const YAML::Node& k) {
    auto key = k.IsScalar() ? keyFromName(k.Scalar()) : std::nullopt;
    if (!key || *key == KeyId{}) {
      log.errorf("{}: unknown key '{}'", where(file, k), k.IsScalar() ? k.Scalar() : std::string("?"));
      ok = false;
      return;
    }
    out.push_back(*key);
  };
  if (n.IsScalar()) one(n);
  else
    for (const auto& k : n) one(k);
  return ok;
}

}  // namespace

// Count and out-of-range values give "None", which padAxisFromName does not accept back.
std::string_view padAxisName(PadAxis a) {
  auto i = static_cast<size_t>(a);
  return i < kPadAxisNames.size() ? kPadAxisNames[i] : "None";
}

std::optional<PadAxis> padAxisFromName(std::string_view name) {
  for (size_t i = 0; i < kPadAxisNames.size(); ++i)
    if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
  return std::nullopt;
}

float AxisDefinition::stickValue(float raw) const {
  float a = std::fabs(raw);
  // The second test also keeps the division below from a zero or negative divisor.
  if (a <= deadZone || deadZone >= 1) return 0;
  // With deadZone 0.2, a raw -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, then -0.5 once the sign returns,
  // or 0.5 if inverted.
  float v = std::min(1.0f, (a - deadZone) / (1 - deadZone));
  if (raw < 0) v = -v;
  return invert ? -v : v;
}

std::vector<AxisDefinition> defaultAxes() {
  AxisDefinition h;
  h.name = "Horizontal";
  h.negative = {Key::A, Key::LeftArrow};
  h.positive = {Key::D, Key::RightArrow};
  h.padAxis = PadAxis::LeftX;
  AxisDefinition v;
  v.name = "Vertical";
  v.negative = {Key::S, Key::DownArrow};
  v.positive = {Key::W, Key::UpArrow};
  v.padAxis = PadAxis::LeftY;
  v.invert = true;
  return {h, v};
}

std::optional<std::vector<AxisDefinition>> parseAxisSettings(const std::string& text, const std::string& file,
                                                             Log& log) {
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    log.errorf("{}:{}: {}", file, e.mark.line + 1, e.msg);
    return std::nullopt;
  }
  YAML::Node list = root.IsMap() ? root["axes"] : YAML::Node();
  if (!list || !list.IsSequence()) {
    log.errorf("{}:{}: expected a list 'axes:' of axis definitions", file, root.Mark().line + 1);
    return std::nullopt;
  }
  std::vector<AxisDefinition> out;
  for (const auto& n : list) {
    if (!n.IsMap()) {
      log.errorf("{}: an axis definition is a map with at least 'name'", where(file, n));
      continue;
    }
    AxisDefinition d;
    // Cleared by a bad value but not by an unknown field, which only warns.
    bool ok = true;
    for (const auto& kv : n) {
      const std::string key = kv.first.Scalar();
      const YAML::Node& val = kv.second;
      try {
        if (key == "name") d.name = val.as<std::string>();
        else if (key == "negative") ok = readKeys(val, file, log, d.negative) && ok;
        else if (key == "positive") ok = readKeys(val, file, log, d.positive) && ok;
        else if (key == "gamepadAxis") {
          d.padAxis = padAxisFromName(val.as<std::string>());
          if (!d.padAxis) {
            log.errorf("{}: unknown gamepad axis '{}' (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight)",
                       where(file, val), val.Scalar());
            ok = false;
          }
        } else if (key == "deadZone") {
          d.deadZone = val.as<float>();
          // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
          if (!(d.deadZone >= 0 && d.deadZone < 1)) {
            log.errorf("{}: deadZone must be at least 0 and below 1", where(file, val));
            ok = false;
          }
        } else if (key == "invert") d.invert = val.as<bool>();
        else log.warningf("{}: unknown field '{}' ignored", where(file, kv.first), key);
      } catch (const YAML::Exception&) {
        // Caught per field, so the remaining fields of the entry are still checked.
        log.errorf("{}: wrong value for '{}'", where(file, val), key);
        ok = false;
      }
    }
    if (d.name.empty()) {
      log.errorf("{}: axis definition without a name", where(file, n));
      ok = false;
    }
    if (ok) out.push_back(std::move(d));
  }
  // May be empty if every entry was rejected, which differs from nullopt.
  return out;
}

std::optional<std::vector<AxisDefinition>> loadAxisSettings(const std::string& path, Log& log) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    log.warningf("input settings file {} not found", path);
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return parseAxisSettings(ss.str(), path, log);
}

}  // namespace kelto
