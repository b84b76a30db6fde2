// The state dump: every object, its place and every registered field's value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/json/json_reader.h"
#include "engine/scene/state_dump.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

// Searches the list in order and returns a reference into the dump, so the dump must outlive the
// result. A path that is not there gives the null value.
const JsonValue& objectAt(const JsonValue& dump, const std::string& path) {
  for (const JsonValue& o : dump["objects"].elements())
    if (o["path"].asString() == path) return o;
  return JsonValue::null();
}

TEST(StateDump, ListsEveryObjectWithItsPlaceAndFieldValues) {
  SceneWorld w;
  ASSERT_TRUE(w.load(R"(
objects:
  - name: Thing
    layer: 5
    transform: {position: [1, 2, 3], rotation: [0, 90, 0]}
    components:
      - type: ProbeLinks
        other: Target
        node: "Thing/Hidden"
        target: Target
        onFire: [{target: Target, op: ProbeTarget.hit}]
        list: [Target, Thing]
        entries: [{label: first, who: Target}, {label: second}]
        mask: [0, 3, 31]
        key: Space
        tint: [1, 0.5, 0, 1]
        offset: [0.5, -1, 2]
        size: [3, 4]
        cell: [7, -2]
        turn: [0, 0, 90]
        speed: 0.1
        count: -4
        on: yes
        text: hello
        notes: Text/Notes
    children:
      - name: Hidden
        active: false
        transform: {position: [0, 1, 0]}
        children:
          - name: Deeper
  - name: Target
    components:
      - type: ProbeTarget
      - type: ProbeTarget
        label: second of its kind
)").ok);
  w.world().step(1.0f / 60);
  JsonValue dump = dumpWorldState(w.world());
  EXPECT_EQ(dump["frame"].asInt(), 1);

  std::vector<std::string> paths;
  for (const JsonValue& o : dump["objects"].elements()) paths.push_back(o["path"].asString());
  // The order is part of the result: a parent comes before its children, and roots follow the
  // order of the file.
  EXPECT_EQ(paths, (std::vector<std::string>{"Thing", "Thing/Hidden", "Thing/Hidden/Deeper", "Target"}));

  // Active in the hierarchy: an inactive parent hides its child as well.
  EXPECT_TRUE(objectAt(dump, "Thing")["active"].asBool());
  EXPECT_FALSE(objectAt(dump, "Thing/Hidden")["active"].asBool());
  EXPECT_FALSE(objectAt(dump, "Thing/Hidden/Deeper")["active"].asBool());
  // Hidden sits at (0, 1, 0) below Thing, on the axis Thing is turned about, so the 90 degrees do
  // not move it: (1, 2, 3) plus (0, 1, 0) is (1, 3, 3). Deeper adds no offset of its own.
  EXPECT_EQ(objectAt(dump, "Thing/Hidden/Deeper")["position"].write(), "[1,3,3]") << "world position";

  const JsonValue& f = objectAt(dump, "Thing")["components"]["ProbeLinks"];
  // Values are compared as written JSON, so number formatting counts too: 0.1 must come out
  // without extra digits. The fields onCount, single and spawn are not set in the scene above and
  // show what an unset list, entry and reference look like.
  struct Case {
    const char* field;
    const char* json;
  } cases[] = {
      {"other", "\"Target\""},
      {"node", "\"Thing/Hidden\""},
      {"target", "\"Target\""},
      {"onFire", "[{\"target\":\"Target\",\"op\":\"ProbeTarget.hit\"}]"},
      {"onCount", "[]"},
      {"list", "[\"Target\",\"Thing\"]"},
      {"entries", "[{\"label\":\"first\",\"who\":\"Target\",\"hook\":[]},{\"label\":\"second\",\"who\":null,\"hook\":[]}]"},
      {"single", "{\"label\":\"\",\"who\":null,\"hook\":[]}"},
      {"mask", "[0,3,31]"},
      {"key", "\"Space\""},
      {"tint", "[1,0.5,0,1]"},
      {"offset", "[0.5,-1,2]"},
      {"size", "[3,4]"},
      {"cell", "[7,-2]"},
      {"turn", "[0,0,90]"},
      {"speed", "0.1"},
      {"count", "-4"},
      {"on", "true"},
      {"text", "\"hello\""},
      {"notes", "\"Text/Notes\""},
      {"spawn", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(f[c.field].write(), c.json) << c.field;
  // The loop above would miss a field that has no row. The size check catches it, so a field newly
  // registered on ProbeLinks needs a row here.
  EXPECT_EQ(f.size(), std::size(cases)) << "every registered field, nothing else";

  const JsonValue& targets = objectAt(dump, "Target")["components"];
  // JSON keys must differ, so the second component of the same type gets "#2" after its name.
  EXPECT_EQ(targets.keys(), (std::vector<std::string>{"ProbeTarget", "ProbeTarget#2"}));
  EXPECT_EQ(targets["ProbeTarget#2"]["label"].asString(), "second of its kind");
}

TEST(StateDump, WritesOneDocumentThatReadsBackAndReportsAFileItCannotWrite) {
  SceneWorld w;
  ASSERT_TRUE(w.load("objects:\n  - name: Only\n").ok);
  // The process id keeps test runs going on at the same time from writing to the same file.
  auto path = std::filesystem::temp_directory_path() / ("kelto-dump-" + std::to_string(::getpid()) + ".json");
  std::string why;
  ASSERT_TRUE(writeWorldState(w.world(), path.string(), why)) << why;
  std::stringstream text;
  // The input stream is a temporary that closes at the end of this statement, before the file is
  // removed.
  text << std::ifstream(path).rdbuf();
  std::filesystem::remove(path);
  JsonParseResult r = parseJson(text.str());
  ASSERT_TRUE(r) << text.str();
  EXPECT_EQ(r.value["objects"][0]["path"].asString(), "Only");

  // The folder does not exist and /proc takes no new files, so opening fails even for a privileged
  // user.
  EXPECT_FALSE(writeWorldState(w.world(), "/proc/kelto-cannot-write/dump.json", why));
  EXPECT_EQ(why, "cannot open the file for writing");
}

}  // namespace
}  // namespace kelto::test
