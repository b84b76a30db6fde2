/*
 * Turns layer names and numbers written in YAML into layer numbers and sets, and back into text
 * for messages. A table starts from its built-in names, and parse adds the file's entries that
 * pass its checks, so one bad entry costs only itself. The decode methods just return false on bad
 * input; whyNotALayer then words the reason for the same node.
 */
#include "engine/scene/layer_table.h"

#include <cstdint>

#include "engine/core/closest_name.h"
#include "engine/scene/scene_document.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

bool plainNumber(const std::string& s) {
  // Ten digits are enough for 4294967295, the largest mask decodeLayerSet takes.
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::shared_ptr<Resource> loadTable(const std::string&, const std::string& path, Resources& self) {
  std::string file = self.findFile(path, {".yaml", ".yml"});
  if (file.empty()) return nullptr;
  std::string text;
  if (!Resources::readFile(file, text)) {
    self.log().errorf("Resources: cannot read {}", file);
    return nullptr;
  }
  auto table = LayerTable::parse(text, file);
  // Errors are logged but the table is still returned, with the built-in names and whichever
  // entries passed.
  for (const auto& e : table->errors()) self.log().error(e.text());
  return table;
}

const ResourceLoaderRegistrar layerTableRegistrar{LayerTable::kKind, loadTable};

}  // namespace

LayerTable::LayerTable() {
  add("Default", 0);
  add("IgnoreRaycast", kIgnoreRaycastLayer);
}

void LayerTable::add(std::string name, int number) {
  // A known name keeps its place and takes the new number, so a file that lists Default: 0 again
  // does not get a second entry.
  for (auto& e : entries_)
    if (e.first == name) {
      e.second = number;
      return;
    }
  entries_.emplace_back(std::move(name), number);
}

std::shared_ptr<LayerTable> LayerTable::parse(const std::string& yamlText, const std::string& file) {
  auto t = std::make_shared<LayerTable>();
  t->file_ = file;
  SceneDocument doc = parseSceneText(yamlText, file);
  t->errors_ = doc.errors;
  // With a syntax error the result holds the errors and only the built-in names; it is not null.
  if (!doc.ok()) return t;
  YamlNode layers = doc.root.IsMap() ? doc.root["layers"] : YamlNode();
  if (!layers.IsMap()) {
    t->errors_.push_back({file, yamlLine(doc.root, 1), "the layer table is a map layers: {Name: number, ...}"});
    return t;
  }
  for (const auto& kv : layers) {
    std::string name = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
    int line = yamlLine(kv.first);
    int number = -1;
    std::string text = kv.second.IsScalar() ? kv.second.Scalar() : std::string();
    // Anything but plain digits leaves number at -1, which the range test below rejects.
    if (plainNumber(text)) number = std::stoi(text);
    bool wordOk = !name.empty() && !plainNumber(name) && name.find_first_of(" ,[]{}#") == std::string::npos;
    if (!wordOk) {
      t->errors_.push_back({file, line, "a layer name is one word, not a number ('" + name + "')"});
    } else if (number < 0 || number > 31) {
      t->errors_.push_back({file, yamlLine(kv.second, line), "layer '" + name + "' wants a number from 0 to 31"});
    } else if ((name == "Default" && number != 0) || (name == "IgnoreRaycast" && number != kIgnoreRaycastLayer)) {
      t->errors_.push_back({file, line, "the layer '" + name + "' is built in as " +
                                            std::to_string(name == "Default" ? 0 : kIgnoreRaycastLayer)});
    } else if (t->named(number) && t->nameOf(number) != name) {
      // The built-in names are already in the table, so Player: 0 ends here as a clash with
      // Default.
      t->errors_.push_back(
          {file, line, "layer " + std::to_string(number) + " is named twice ('" + t->nameOf(number) + "' and '" + name + "')"});
    } else {
      t->add(name, number);
    }
  }
  return t;
}

std::shared_ptr<const LayerTable> LayerTable::of(Resources* resources) {
  // One shared table serves callers without Resources and those whose load gives null, so the
  // result is not null either way.
  static const std::shared_ptr<const LayerTable> builtIn = std::make_shared<LayerTable>();
  if (!resources) return builtIn;
  auto t = resources->load<LayerTable>(kPath);
  return t ? t : builtIn;
}

std::optional<int> LayerTable::numberOf(const std::string& name) const {
  for (const auto& e : entries_)
    if (e.first == name) return e.second;
  return std::nullopt;
}

bool LayerTable::named(int layer) const {
  for (const auto& e : entries_)
    if (e.second == layer) return true;
  return false;
}

std::string LayerTable::nameOf(int layer) const {
  for (const auto& e : entries_)
    if (e.second == layer) return e.first;
  return std::to_string(layer);
}

std::vector<std::string> LayerTable::names() const {
  std::vector<std::string> r;
  for (const auto& e : entries_) r.push_back(e.first);
  return r;
}

bool LayerTable::decodeLayer(const YamlNode& n, int& out) const {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  // Digits are tried before names. This is unambiguous because parse refuses a name made of up to
  // ten digits. On failure out is left untouched.
  if (plainNumber(s)) {
    int v = std::stoi(s);
    if (v > 31) return false;
    out = v;
    return true;
  }
  if (auto v = numberOf(s)) {
    out = *v;
    return true;
  }
  return false;
}

bool LayerTable::decodeLayerSet(const YamlNode& n, LayerSet& out) const {
  if (n.IsSequence()) {
    // Collected in a local set, so a bad element in the middle of the list leaves out as it was.
    LayerSet s;
    for (const auto& e : n) {
      int layer = -1;
      if (!decodeLayer(e, layer)) return false;
      s = s.with(layer);
    }
    out = s;
    return true;
  }
  if (!n.IsScalar()) return false;
  const std::string& text = n.Scalar();
  if (text == "all") return out = LayerSet::all(), true;
  if (text == "none") return out = LayerSet::none(), true;
  if (text == "defaultRaycast") return out = LayerSet::defaultRaycast(), true;
  if (!plainNumber(text)) return false;
  // A bare number is the mask itself, not a layer: 5 stores binary 101, while the list [5] adds
  // layer 5. It is read as 64 bits because masks up to 0xffffffff do not fit an int.
  int64_t mask = std::stoll(text);
  if (mask > 0xffffffffLL) return false;
  out.bits = static_cast<uint32_t>(mask);
  return true;
}

// Expects a node that failed to decode: a plain number is reported as out of range without testing
// it again, so 40 gives "layer numbers go from 0 to 31, not 40".
std::string LayerTable::whyNotALayer(const YamlNode& n) const {
  auto list = [&] {
    std::string r;
    for (const auto& e : entries_) r += (r.empty() ? "" : ", ") + e.first + " " + std::to_string(e.second);
    return r;
  };
  std::string where = file_.empty() ? "no layer table (assets/" + std::string(kPath) + ".yaml)" : "table " + file_;
  auto one = [&](const YamlNode& e) -> std::string {
    if (!e.IsScalar()) return "a layer is a name or a number 0 to 31";
    std::string s = e.Scalar();
    if (plainNumber(s)) return "layer numbers go from 0 to 31, not " + s;
    return "unknown layer '" + s + "'" + didYouMean(s, names()) + " (layers: " + list() + "; " + where + ")";
  };
  // In a list the first element that does not decode is the one explained.
  if (n.IsSequence()) {
    for (const auto& e : n) {
      int layer = 0;
      if (!decodeLayer(e, layer)) return one(e);
    }
  }
  return one(n);
}

std::string LayerTable::describe(LayerSet s) const {
  // The special sets come first, so they are written with the words decodeLayerSet reads. Other
  // sets are listed by ascending number; with Player as 8 and no name for 9, the two give [Player,
  // 9].
  if (s == LayerSet::all()) return "all";
  if (s == LayerSet::none()) return "none";
  if (s == LayerSet::defaultRaycast()) return "defaultRaycast";
  std::string r;
  for (int i = 0; i < 32; ++i)
    if (s.contains(i)) r += (r.empty() ? "" : ", ") + nameOf(i);
  return "[" + r + "]";
}

}  // namespace kelto
