/*
 * Fills a world's scene settings from YAML text and reads them back by type, with dotted keys
 * walking into nested maps. Each world hands out one settings object, and replace swaps its whole
 * content and scene name.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_settings.h"
#include "tests/support/test_world.h"

namespace kelto::test {
namespace {

TEST(SceneSettings, TypedReadsByDottedKeyWithFallbacks) {
  TestWorld w;
  SceneSettings& s = SceneSettings::of(w.world());
  EXPECT_EQ(&SceneSettings::of(w.world()), &s);
  s.replace(loadYaml("navigation: {agentRadius: 0.5, agentClimb: high}\nambient: [0.1, 0.2, 0.3]\n"
                       "tint: \"#ff000080\"\nfog: true\ncount: 4\nspawn: [1, 2, 3]\nname: Rooftops\n"),
            "Level");
  EXPECT_EQ(s.sceneName(), "Level");
  EXPECT_FLOAT_EQ(s.getFloat("navigation.agentRadius", 9), 0.5f);
  // Wrong shapes and missing keys read as the fallback.
  EXPECT_FLOAT_EQ(s.getFloat("navigation.agentClimb", 9), 9);
  EXPECT_FLOAT_EQ(s.getFloat("navigation.agentHeight", 9), 9);
  // agentRadius is a number, so the path cannot go on below it.
  EXPECT_FLOAT_EQ(s.getFloat("navigation.agentRadius.deeper", 9), 9);
  // Three numbers make a colour with alpha 1.
  EXPECT_EQ(s.getColor("ambient", {}), (Rgba{0.1f, 0.2f, 0.3f, 1}));
  Rgba tint = s.getColor("tint", {});
  EXPECT_FLOAT_EQ(tint.r, 1);
  // The last hex pair, 80, is 128 of 255.
  EXPECT_NEAR(tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s.getColor("name", Rgba{0, 0, 0, 0}), (Rgba{0, 0, 0, 0}));
  EXPECT_TRUE(s.getBool("fog", false));
  EXPECT_EQ(s.getInt("count", 0), 4);
  EXPECT_EQ(s.getVec3("spawn", {}), Vec3(1, 2, 3));
  EXPECT_EQ(s.getString("name", ""), "Rooftops");
  EXPECT_TRUE(s.has("navigation"));
  EXPECT_FALSE(s.has("weather"));
  // Lookups never change what is stored.
  EXPECT_FLOAT_EQ(s.getFloat("navigation.agentRadius", 9), 0.5f);
  // A default node is null, so nothing of the former settings remains.
  s.replace(YamlNode(), "Empty");
  EXPECT_FALSE(s.has("navigation"));
}

}  // namespace
}  // namespace kelto::test
