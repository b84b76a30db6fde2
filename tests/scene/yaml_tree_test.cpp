// The scene files' YAML tree: it must read every file the way yaml-cpp
// (which the loader used to walk directly) reads it, node for node and line
// for line, and keep its handles valid on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <yaml-cpp/yaml.h>

#include "engine/scene/scene_document.h"
#include "engine/scene/scene_yaml.h"
#include "engine/scene/yaml_tree.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" and every other byte as stored, so both readers get the same text on
// any platform.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The switch has no default, so a compiler can warn when a new kind is left out. The last return
// is for a value outside the enum.
const char* typeName(YamlType t) {
  switch (t) {
    case YamlType::Undefined: return "undefined";
    case YamlType::Null: return "null";
    case YamlType::Scalar: return "scalar";
    case YamlType::Sequence: return "list";
    case YamlType::Map: return "map";
  }
  return "?";
}

// Maps yaml-cpp's kinds onto the tree's own, so that the two can be compared directly.
YamlType typeOf(const YAML::Node& n) {
  switch (n.Type()) {
    case YAML::NodeType::Undefined: return YamlType::Undefined;
    case YAML::NodeType::Null: return YamlType::Null;
    case YAML::NodeType::Scalar: return YamlType::Scalar;
    case YAML::NodeType::Sequence: return YamlType::Sequence;
    case YAML::NodeType::Map: return YamlType::Map;
  }
  return YamlType::Undefined;
}

// The first difference between the two trees, or empty. Null nodes are
// compared by kind only: an empty value has no text to stand on.
std::string firstDifference(const YAML::Node& want, const YamlNode& got, const std::string& at, int depth = 0) {
  // An alias inside its own anchor makes the tree endless, and this limit ends the walk.
  // Differences more than 40 levels down are not reported.
  if (depth > 40) return {};
  if (typeOf(want) != got.Type())
    return at + ": " + typeName(typeOf(want)) + " read as " + typeName(got.Type());
  // Marks count lines from 0, while the message counts from 1 as an editor does.
  if (!got.IsNull() && want.Mark().line != got.Mark().line)
    return at + ": line " + std::to_string(want.Mark().line + 1) + " read as " + std::to_string(got.Mark().line + 1);
  if (got.IsScalar() && want.Scalar() != got.Scalar())
    return at + ": '" + want.Scalar() + "' read as '" + got.Scalar() + "'";
  // Equal sizes are settled before the loop, because both iterators advance together on the count
  // of one tree.
  if (got.size() != want.size())
    return at + ": " + std::to_string(want.size()) + " entries read as " + std::to_string(got.size());
  auto w = want.begin();
  auto g = got.begin();
  for (size_t i = 0; i < got.size(); ++i, ++w, ++g) {
    std::string d;
    if (got.IsMap()) {
      // Keys are nodes as well and are compared first, under a numbered path such as "root/key0".
      // Once they agree, the key's text can name the path of the value, such as "root/speed".
      d = firstDifference(w->first, (*g).first, at + "/key" + std::to_string(i), depth + 1);
      if (d.empty()) d = firstDifference(w->second, (*g).second, at + "/" + (*g).first.Scalar(), depth + 1);
    } else {
      d = firstDifference(*w, *g, at + "[" + std::to_string(i) + "]", depth + 1);
    }
    if (!d.empty()) return d;
  }
  return {};
}

// "" when both readers agree on `text` (same tree, or both turn it down).
std::string compareReaders(const std::string& text) {
  YAML::Node want;
  bool wantOk = true;
  // yaml-cpp reports bad text by throwing, the tree by its ok flag. When both refuse, that counts
  // as agreement, whatever their messages say.
  try {
    want = YAML::Load(text);
  } catch (const std::exception&) {
    wantOk = false;
  }
  YamlLoad got = loadYamlText(text);
  if (!wantOk) return got.ok ? "yaml-cpp turns it down, the tree reads it" : "";
  if (!got.ok) return "yaml-cpp reads it, the tree turns it down: " + got.message;
  return firstDifference(want, got.root, "root");
}

struct TextCase {
  const char* name;
  const char* text;
};

// The last few texts are malformed on purpose: there the readers have to agree on refusing as well
// as on reading. A new case needs no expected result, since yaml-cpp supplies it.
TEST(YamlTree, ReadsTextsAsYamlCppDoes) {
  const TextCase cases[] = {
      {"block map and list", "objects:\n  - name: A\n    id: a\n  - name: B\n"},
      {"flow", "transform: {position: [1, 2.5, -3], scale: 2}\nlist: [a, 'b c', \"d\\te\"]\n"},
      {"nulls", "a:\nb: ~\nc: null\nd: Null\ne: NULL\nf: 'null'\ng: \"~\"\nh: !!str null\n"},
      {"indentless list", "children:\n- name: A\n- name: B\n  children:\n  - name: C\n"},
      {"empty items", "list:\n  -\n  - \n  - x\n"},
      {"block scalars", "a: |\n  one\n  two\nb: >\n  folded\n  text\nc: plain\n  continued\n"},
      {"anchors", "base: &b {speed: 2}\nuse: *b\nlist: [&x 1, *x]\n"},
      {"repeated key", "name: A\nname: B\n"},
      {"comments", "name: A # a comment\nid: #o1\n# whole line\nspeed: 3\n"},
      {"quoted keys", "\"a b\": 1\n'c': 2\n? d\n: 3\n"},
      {"crlf", "objects:\r\n  - name: A\r\n    id: a\r\n"},
      {"utf-8", "name: \"caf\xC3\xA9\"\ntext: \xE2\x82\xAC 5\nnext: x\n"},
      {"document markers", "---\nname: A\n...\n"},
      {"second document ignored", "name: A\n---\nname: B\n"},
      {"scalar root", "just text\n"},
      {"list root", "- Boot\n- Title\n"},
      {"empty", ""},
      {"only a comment", "# nothing\n"},
      {"deep flow", "a: [[0, 0, 0], [1, 2, 3], {x: [y, {z: w}]}]\n"},
      {"numbers as text", "a: 0x1F\nb: 017\nc: 1e3\nd: .inf\ne: -.Inf\nf: .nan\n"},
      {"unclosed flow", "a: [1, 2\nb: 3\n"},
      {"bad indentation", "a:\n  b: 1\n c: 2\n"},
      {"unknown alias", "a: *nowhere\n"},
      {"tab indentation", "a:\n\tb: 1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(compareReaders(c.text), "") << c.name;
}

// Every YAML file the game ships, and the loader's fixtures.
TEST(YamlTree, ReadsEveryShippedAndFixtureFileAsYamlCppDoes) {
  int files = 0;
  for (const char* dir : {KELTO_SCENE_SHIPPED_ASSETS, KELTO_SCENE_FIXTURES}) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      auto ext = e.path().extension();
      if (ext != ".yaml" && ext != ".yml") continue;
      ++files;
      EXPECT_EQ(compareReaders(readFile(e.path())), "") << e.path();
    }
  }
  // With an empty or wrong folder the loop would compare nothing and pass, so a least number of
  // files is required.
  EXPECT_GT(files, 20);
}

// The fuzzer's inputs: broken and odd files are read, or turned down, alike.
TEST(YamlTree, ReadsTheFuzzInputsAsYamlCppDoes) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(KELTO_SCENE_CORPUS)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // No filter on the extension here, unlike the shipped files: whatever lies in the folder is an
    // input.
    EXPECT_EQ(compareReaders(readFile(e.path())), "") << e.path();
  }
  EXPECT_GT(files, 5);
}

TEST(YamlTree, RepeatedKeysAreKeptAndLookupFindsTheFirst) {
  YamlNode root = loadYaml("speed: 1\nname: A\nspeed: 2\n");
  ASSERT_TRUE(root.IsMap());
  ASSERT_EQ(root.size(), 3u);
  // Lookup takes the first "speed", so the later 2 is reached by iterating, which gives the
  // entries in file order with the repeat included.
  EXPECT_EQ(root["speed"].Scalar(), "1");
  std::vector<std::string> keys;
  for (const auto& kv : root) keys.push_back(kv.first.Scalar() + "=" + kv.second.Scalar());
  EXPECT_EQ(keys, (std::vector<std::string>{"speed=1", "name=A", "speed=2"}));
  EXPECT_FALSE(root["missing"].IsDefined());
  EXPECT_FALSE(root["missing"]);
  EXPECT_FALSE(root[size_t{0}].IsDefined());  // a map has no items by index
}

TEST(YamlTree, AnAliasIsTheAnchoredNode) {
  YamlNode root = loadYaml("a: &p [1, 2]\nb: *p\n");
  // is() asks whether two handles stand for the same node, not whether their contents are equal.
  EXPECT_TRUE(root["a"].is(root["b"]));
  EXPECT_EQ(root["b"][1].Scalar(), "2");
  EXPECT_FALSE(root["a"].is(root["a"][0]));
}

// An alias inside the map it names is a loop, on both ways of reading: the
// second text is not UTF-8, which libyaml turns down and yaml-cpp reads.
TEST(YamlTree, AnAliasInsideItsOwnAnchorIsTheSameNodeOnBothPaths) {
  for (std::string text : {"a: &m {b: [1, *m]}\n", "a: &m {b: [1, *m], c: \xf3}\n"}) {
    YamlLoad r = loadYamlText(text);
    ASSERT_TRUE(r.ok) << r.message;
    YamlNode m = r.root["a"];
    ASSERT_TRUE(m.IsMap());
    EXPECT_TRUE(m["b"][1].is(m)) << text;
    // One full turn round the loop: from m through its list and the alias back to m, then to the
    // list's first item.
    EXPECT_EQ(m["b"][1]["b"][0].Scalar(), "1");
  }
}

TEST(YamlTree, AHandleOutlivesItsDocument) {
  YamlNode settings;
  {
    SceneDocument doc = parseSceneText("settings:\n  navigation: {agentRadius: 0.3}\n", "s.yaml");
    settings = doc.root["settings"];
  }
  // The document is gone by now, so the handle itself has to keep the nodes it reaches alive.
  EXPECT_FLOAT_EQ(settings["navigation"]["agentRadius"].as<float>(), 0.3f);
}

// An empty value stands where it is written (its key's or its dash's line),
// so a message about it points there and not at whatever follows.
TEST(YamlTree, AnEmptyValueIsOnItsOwnLine) {
  YamlNode root = loadYaml("objects:\n  -\n\n  - name: A\nspeed:\n\nnext: 1\n");
  EXPECT_TRUE(root["objects"][0].IsNull());
  EXPECT_EQ(yamlLine(root["objects"][0]), 2);
  EXPECT_TRUE(root["speed"].IsNull());
  EXPECT_EQ(yamlLine(root["speed"]), 5);
}

TEST(YamlTree, DefaultAndMissingNodes) {
  YamlNode none;
  EXPECT_TRUE(none.IsDefined());  // an empty document: null, but there
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(none.Mark().line, -1);
  // With no line known (-1), yamlLine returns the fallback passed as its second argument.
  EXPECT_EQ(yamlLine(none, 7), 7);
  // Undefined is a separate state from null: a key that is absent, as against one written without
  // a value. It can be measured and iterated as empty, but converting it throws.
  YamlNode missing = YamlNode::undefined();
  EXPECT_FALSE(missing.IsDefined());
  EXPECT_FALSE(missing.IsNull());
  EXPECT_EQ(missing.size(), 0u);
  EXPECT_EQ(missing.begin(), missing.end());
  EXPECT_THROW(missing.as<int>(), std::runtime_error);
}

TEST(YamlTree, SyntaxErrorsKeepTheirWordsAndLine) {
  const char* text = "objects:\n  - name: A\n    components: [\n  - name: B\n";
  YamlLoad got = loadYamlText(text);
  ASSERT_FALSE(got.ok);
  std::string want;
  int wantLine = 0;
  // The expected words and line come from yaml-cpp itself, so the test does not depend on how the
  // installed version phrases the error.
  try {
    YAML::Load(text);
  } catch (const YAML::Exception& e) {
    want = "YAML syntax error: " + e.msg;
    wantLine = e.mark.line + 1;
  }
  // An empty string would mean yaml-cpp accepted the text, leaving nothing to compare with.
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(got.message, want);
  EXPECT_EQ(got.line, wantLine);
  EXPECT_TRUE(got.root.IsNull());
}

// The byte offset of a mark points into the text as written, also after
// characters of more than one byte.
TEST(YamlTree, MarksAreByteOffsetsIntoTheText) {
  // In the second text "speed" starts at byte 19 but at character 16, since the accented letter
  // takes two bytes and the euro sign three. The third adds a byte order mark and "\r\n": its
  // offset is 14, with the mark's three bytes counted.
  for (std::string text : {std::string("title: plain\nspeed: #3\n"), std::string("title: \"caf\xC3\xA9 \xE2\x82\xAC\"\nspeed: #3\n"),
                           std::string("\xEF\xBB\xBFtitle: \xC3\xA9\r\nspeed: #3\r\n")}) {
    YamlNode root = loadYaml(text);
    ASSERT_TRUE(root.IsMap()) << text;
    auto it = root.begin();
    ++it;
    YamlNode key = (*it).first;
    // A negative position cast to size_t would become huge and make compare throw, so it is ruled
    // out first.
    ASSERT_GE(key.Mark().pos, 0);
    EXPECT_EQ(text.compare(static_cast<size_t>(key.Mark().pos), 5, "speed"), 0) << text;
    // To YAML "#3" is a comment and the value is empty, so it has to be found in the raw text from
    // the key's offset. The "\r" of the third text must not be part of it.
    EXPECT_EQ(scene_detail::commentAfterKey(text, key), "#3") << text;
    EXPECT_EQ(key.Mark().line, 1);
  }
}

// Each flag says whether the conversion succeeds. The value beside it counts only when the flag is
// true and is otherwise a filler.
struct DecodeCase {
  const char* text;
  bool asBool;
  bool boolValue;
  bool asInt;
  int intValue;
  bool asFloat;
  double floatValue;
};

TEST(YamlTree, ScalarsConvertAsTheyAlwaysHave) {
  // The types follow different rules: "017" is octal 15 as an int but 17 as a float, and "0x1F" is
  // 31 as an int but no float. A trailing space is accepted, a leading one is not. 99999999999
  // does not fit an int and still reads as a float.
  const DecodeCase cases[] = {
      {"true", true, true, false, 0, false, 0},    {"False", true, false, false, 0, false, 0},
      {"YES", true, true, false, 0, false, 0},     {"tRUE", false, false, false, 0, false, 0},
      {"on", true, true, false, 0, false, 0},      {"n", true, false, false, 0, false, 0},
      {"1", false, false, true, 1, true, 1},       {"0x1F", false, false, true, 31, false, 0},
      {"017", false, false, true, 15, true, 17},   {"-4", false, false, true, -4, true, -4},
      {" 5", false, false, false, 0, false, 0},    {"5 ", false, false, true, 5, true, 5},
      {"2.5", false, false, false, 0, true, 2.5},  {"1e3", false, false, false, 0, true, 1000},
      {".inf", false, false, false, 0, true, INFINITY}, {"-.Inf", false, false, false, 0, true, -INFINITY},
      {"abc", false, false, false, 0, false, 0},   {"99999999999", false, false, false, 0, true, 99999999999.0},
  };
  for (const auto& c : cases) {
    // The quotes keep the spaces of " 5" and "5 ", which a plain scalar would lose.
    YamlNode n = loadYaml(std::string("v: \"") + c.text + "\"\n")["v"];
    ASSERT_TRUE(n.IsScalar()) << c.text;
    bool b = false;
    int i = 0;
    float f = 0;
    EXPECT_EQ(decodeScalar(n, b), c.asBool) << c.text;
    if (c.asBool) {
      EXPECT_EQ(b, c.boolValue) << c.text;
    }
    EXPECT_EQ(decodeScalar(n, i), c.asInt) << c.text;
    if (c.asInt) {
      EXPECT_EQ(i, c.intValue) << c.text;
    }
    EXPECT_EQ(decodeScalar(n, f), c.asFloat) << c.text;
    if (c.asFloat) {
      EXPECT_FLOAT_EQ(f, static_cast<float>(c.floatValue)) << c.text;
    }
    // The same answers yaml-cpp gives.
    YAML::Node y(std::string{c.text});
    // The yaml-cpp node is made straight from the string without parsing, so its spaces survive as
    // well.
    bool yb = false;
    int yi = 0;
    float yf = 0;
    EXPECT_EQ(YAML::convert<bool>::decode(y, yb), c.asBool) << c.text;
    EXPECT_EQ(YAML::convert<int>::decode(y, yi), c.asInt) << c.text;
    EXPECT_EQ(YAML::convert<float>::decode(y, yf), c.asFloat) << c.text;
  }
  unsigned u = 0;
  // A negative number is refused for an unsigned target, not wrapped round to a large one.
  EXPECT_FALSE(decodeScalar(loadYaml("-1"), u));
  // A list is no scalar: the answer is false, not an exception.
  EXPECT_FALSE(decodeScalar(loadYaml("[1]"), u));
}

}  // namespace
}  // namespace kelto
