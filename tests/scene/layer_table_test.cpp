/*
 * Checks the table that maps layer names to numbers from 0 to 31, first by itself and then through
 * the scene loader. The parsing tests feed YAML text straight to LayerTable and look at decoded
 * values and error texts. The loader test writes the same table into a scratch folder and installs
 * a Resources service on it before loading, so that names in scene text can be resolved. The last
 * test reads the shipped YAML files as plain text and needs no world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/scene/layer_table.h"
#include "tests/scene/probes.h"
#include "tests/scene/scene_test_support.h"

namespace kelto::test {
namespace {

// Used both as text to parse and as the file that TableDir writes, so changing a name or number
// here affects the unit checks and the loader test alike.
const char* const kTable =
    "layers:\n"
    "  Player: 8\n"
    "  Walls: 10\n";

YamlNode yaml(const std::string& text) { return loadYaml(text); }

TEST(LayerTable, NamesAndNumbersBothDecode) {
  auto t = LayerTable::parse(kTable, "layers.yaml");
  ASSERT_TRUE(t->errors().empty()) << t->errors()[0].text();
  // Starts outside the valid range, so a decode that reports success without storing a number
  // would be noticed.
  int layer = -1;
  EXPECT_TRUE(t->decodeLayer(yaml("Walls"), layer));
  EXPECT_EQ(layer, 10);
  EXPECT_TRUE(t->decodeLayer(yaml("IgnoreRaycast"), layer)) << "built-in names need no table entry";
  EXPECT_EQ(layer, 2);
  EXPECT_TRUE(t->decodeLayer(yaml("31"), layer));
  EXPECT_EQ(layer, 31);
  // 31 is the last layer, so 32 is just out of range. An unknown name fails in the same way, by
  // returning false.
  EXPECT_FALSE(t->decodeLayer(yaml("32"), layer));
  EXPECT_FALSE(t->decodeLayer(yaml("Wall"), layer));

  LayerSet s;
  EXPECT_TRUE(t->decodeLayerSet(yaml("[Player, 9, Walls]"), s));
  EXPECT_EQ(s, LayerSet::only(8).with(9).with(10));
  EXPECT_TRUE(t->decodeLayerSet(yaml("defaultRaycast"), s));
  EXPECT_EQ(s, LayerSet::defaultRaycast());
  // A lone number is read as a bit mask, not as a layer: 1280 is 256 + 1024, which sets bits 8 and
  // 10.
  EXPECT_TRUE(t->decodeLayerSet(yaml("1280"), s)) << "a mask number";
  EXPECT_EQ(s, LayerSet::only(8).with(10));
  EXPECT_FALSE(t->decodeLayerSet(yaml("[Player, Wals]"), s));
  // Layer 8 has a name in the table and is written by it; layer 12 has none and falls back to its
  // number.
  EXPECT_EQ(t->describe(LayerSet::only(8).with(12)), "[Player, 12]");
}

TEST(LayerTable, ProblemsInTheTableNameTheirLines) {
  auto t = LayerTable::parse(
      "layers:\n"
      "  Player: 8\n"
      "  Hero: 8\n"
      "  Far: 40\n"
      "  12: Twelve\n"
      "  Default: 3\n",
      "layers.yaml");
  std::vector<std::string> got;
  for (const auto& e : t->errors()) got.push_back(e.text());
  // The whole list is compared, so the order, the line numbers and the absence of further errors
  // all count. Each bad entry is reported and parsing goes on to the next one.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "layers.yaml:3: layer 8 is named twice ('Player' and 'Hero')",
                     "layers.yaml:4: layer 'Far' wants a number from 0 to 31",
                     "layers.yaml:5: a layer name is one word, not a number ('12')",
                     "layers.yaml:6: the layer 'Default' is built in as 0",
                 }));
  // When two names claim one number the first keeps it, and the second is not entered at all.
  EXPECT_EQ(t->numberOf("Player"), 8);
  EXPECT_FALSE(t->numberOf("Hero"));
}

// A scratch assets folder with a layer table.
struct TableDir {
  TableDir() {
    // The process id and the test name keep test runs that happen at the same time from sharing,
    // and deleting, each other's folder.
    dir = std::filesystem::temp_directory_path() /
          ("kelto_layers_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "Settings");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anyone reads it.
    std::ofstream(dir / "Settings/layers.yaml") << kTable;
  }
  ~TableDir() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST(LayerTable, SceneFilesWriteLayersByName) {
  // Declared before the world, so it is destroyed after it and the folder exists for as long as
  // the world's Resources may use it.
  TableDir d;
  TestWorld tw;
  tw.world().setService(std::make_unique<Resources>(d.dir.string(), tw.world().log()));
  auto r = loadSceneText(tw.world(),
                         "objects:\n"
                         "  - name: Wall\n"
                         "    layer: Walls\n"
                         "    components:\n"
                         "      - {type: ProbeLinks, mask: [Player, Walls]}\n",
                         "named.yaml");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].text());
  SceneObject* wall = r.roots.at(0);
  EXPECT_EQ(wall->layer(), 10);
  EXPECT_EQ(wall->get<ProbeLinks>()->mask, LayerSet::only(8).with(10));

  auto bad = loadSceneText(tw.world(),
                           "objects:\n"
                           "  - name: A\n"
                           "    layer: Wals\n"
                           "    components:\n"
                           "      - {type: ProbeLinks, mask: [Player, Playr]}\n",
                           "typo.yaml");
  // One load reports both misspellings, the object's own layer and the one inside a component's
  // mask.
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_EQ(bad.errors[0].line, 3);
  EXPECT_NE(bad.errors[0].message.find("unknown layer 'Wals' (did you mean 'Walls'?)"), std::string::npos)
      << bad.errors[0].message;
  EXPECT_NE(bad.errors[0].message.find("Player 8, Walls 10"), std::string::npos) << "lists the table";
  EXPECT_EQ(bad.errors[1].line, 5);
  EXPECT_NE(bad.errors[1].message.find("unknown layer 'Playr' (did you mean 'Player'?)"), std::string::npos)
      << bad.errors[1].message;
}

// One table for the whole game: a number in a shipped scene or prefab means
// whatever its author thought it meant, so they are written by name.
TEST(LayerTable, ShippedScenesAndPrefabsWriteLayersByName) {
  namespace fs = std::filesystem;
  // Matches a digit right after the key or after an opening bracket, as in `layer: 8` or `hitMask:
  // [8`. The key must start the line or follow a space, brace or comma, so `player: 3` does not
  // match.
  const std::regex numeric(R"((^|[\s{,])(layer|\w*[mM]ask):\s*\[?\s*\d)");
  int files = 0;
  for (const char* folder : {"Scenes", "Prefabs"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(shippedAssets()) / folder)) {
      if (e.path().extension() != ".yaml") continue;
      ++files;
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        EXPECT_FALSE(std::regex_search(line, numeric)) << e.path().string() << ":" << n << ": " << line;
    }
  }
  // Without this the test would pass when the folders hold hardly any YAML files to look at.
  EXPECT_GT(files, 3);
}

}  // namespace
}  // namespace kelto::test
