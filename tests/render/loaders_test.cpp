/*
 * Loads sprites and meshes through Resources and checks both the decoded data and what reaches the
 * log. Good sprites come from the checked-in fixtures, while malformed input is written to a
 * temporary directory by the BrokenFiles fixture. The log tells the outcomes apart: a missing
 * sprite gives null with no error, a corrupt file gives null with one error, and a bad sidecar
 * still gives a sprite, with one warning.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/store/resources.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

std::string fixtures() { return KELTO_RENDER_FIXTURES; }

TEST(SpriteLoader, ReadsThePngWithItsSizePixelsAndSidecar) {
  test::TestWorld tw;
  Resources res(fixtures(), tw->log());
  auto s = res.load<Sprite>("Sprites/marker");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 3);
  EXPECT_EQ(s->height, 2);
  ASSERT_EQ(s->pixels.size(), 3u * 2u * 4u);
  // Row 0 is the top row: red, green, blue; then white, half black, clear.
  const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                         255, 255, 255, 255, 0, 0, 0, 128, 0, 0, 0, 0};
  EXPECT_EQ(s->pixels, expected);
  // Both values differ from the defaults of (0.5, 0.5) and 100, so they can only have come from
  // the sidecar.
  EXPECT_EQ(s->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(s->pixelsPerUnit, 32);
  EXPECT_EQ(s->path(), "Sprites/marker");
  // Compares pointers: the second load must hand back the same object, not an equal copy.
  EXPECT_EQ(res.load<Sprite>("Sprites/marker"), s);  // cached
}

TEST(SpriteLoader, DefaultsWithoutSidecar) {
  test::TestWorld tw;
  Resources res(fixtures(), tw->log());
  auto s = res.load<Sprite>("Sprites/plain");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 5);
  EXPECT_EQ(s->height, 4);
  EXPECT_EQ(s->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(s->pixelsPerUnit, 100);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Warning) + tw.log().countLevel(LogLevel::Error), 0u);
}

TEST(SpriteLoader, MissingSpriteIsNullWithoutComplaint) {
  test::TestWorld tw;
  Resources res(fixtures(), tw->log());
  EXPECT_EQ(res.load<Sprite>("Sprites/nothing-here"), nullptr);
  EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 0u);
}

// Gives each test an empty directory with one valid picture, good.png, and a Resources rooted
// there. The process id and test name in the path keep parallel runs apart.
class BrokenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelto_render_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fixtures() + "/Sprites/plain.png", dir / "good.png");
    res = std::make_unique<Resources>(dir.string(), tw->log());
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the file is complete before a load
  // reads it. Binary mode keeps the bytes as given.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

  // Declared before res, so it is destroyed after it and the log handed to res outlives it.
  test::TestWorld tw;
  fs::path dir;
  std::unique_ptr<Resources> res;
};

TEST_F(BrokenFiles, CorruptPngIsNullWithAnError) {
  // The last body is a PNG cut off inside its first chunk. Its length is passed explicitly because
  // the text holds zero bytes, where a plain C string would end.
  const std::vector<std::string> bodies = {"", "not an image at all", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)};
  for (size_t i = 0; i < bodies.size(); ++i) {
    std::string name = "bad" + std::to_string(i);
    write(name + ".png", bodies[i]);
    // Cleared for each body, so the count below belongs to this load alone.
    tw.log().clear();
    EXPECT_EQ(res->load<Sprite>(name), nullptr) << name;
    EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u) << name;
  }
}

TEST_F(BrokenFiles, BadSidecarKeepsDefaultsWithAWarning) {
  struct Case {
    std::string yaml;
    Vec2 pivot;
    float ppu;
    size_t warnings;
  };
  // Each key falls back on its own: with a bad pivot beside pixelsPerUnit 8, the pivot stays at
  // its default and the 8 is still taken. An empty sidecar is no mistake and warns of nothing.
  const std::vector<Case> cases = {
      {"pivot: [0.25, 1]\n", {0.25f, 1}, 100, 0},
      {"pixelsPerUnit: 16\n", {0.5f, 0.5f}, 16, 0},
      {"pivot: [0.25\n", {0.5f, 0.5f}, 100, 1},          // does not parse
      {"pivot: 3\npixelsPerUnit: 8\n", {0.5f, 0.5f}, 8, 1},  // pivot not a pair
      {"pixelsPerUnit: 0\n", {0.5f, 0.5f}, 100, 1},
      {"pixelsPerUnit: lots\n", {0.5f, 0.5f}, 100, 1},
      {"- just\n- a list\n", {0.5f, 0.5f}, 100, 1},
      {"", {0.5f, 0.5f}, 100, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    std::string name = fmt::format("s{}", i);
    fs::copy_file(dir / "good.png", dir / (name + ".png"));
    write(name + ".sprite.yaml", c.yaml);
    tw.log().clear();
    auto s = res->load<Sprite>(name);
    ASSERT_NE(s, nullptr) << c.yaml;
    EXPECT_EQ(s->pivot, c.pivot) << c.yaml;
    EXPECT_EQ(s->pixelsPerUnit, c.ppu) << c.yaml;
    EXPECT_EQ(tw.log().countLevel(LogLevel::Warning), c.warnings) << c.yaml;
  }
}

TEST_F(BrokenFiles, MeshReadsTrianglesAndComputesMissingNormals) {
  // Corners run 1, 4, 3, 2, so the first edge goes along +z and the next along +x; their cross
  // product is +y, the normal expected below.
  write("quad.obj",
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "f 1/1 4/4 3/3 2/2\n");
  auto m = res->load<Mesh>("quad");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->vertices.size(), 6u);  // the quad becomes two triangles
  for (auto& v : m->vertices) {
    EXPECT_NEAR(v.normal.y, 1, 1e-5);  // counter-clockwise seen from above: facing up
  }
  EXPECT_EQ(m->vertices[0].uv, (Vec2{0, 0}));
  EXPECT_EQ(m->boundsMin, (Vec3{0, 0, 0}));
  EXPECT_EQ(m->boundsMax, (Vec3{1, 0, 1}));
}

TEST_F(BrokenFiles, MeshKeepsGivenNormals) {
  // The winding alone would give +z, so the -z normal shows that the file's value is kept and not
  // recomputed.
  write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 -1\nf 1//1 2//1 3//1\n");
  auto m = res->load<Mesh>("tri");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->vertices.size(), 3u);
  EXPECT_EQ(m->vertices[2].normal, (Vec3{0, 0, -1}));
}

TEST_F(BrokenFiles, BrokenMeshIsNullWithAnError) {
  // Nothing at all, a vertex without faces, and a face that names vertices 2 and 3 when only one
  // exists.
  const std::vector<std::string> bodies = {"", "# only a comment\nv 0 0 0\n", "v 0 0 0\nf 1 2 3\n"};
  for (size_t i = 0; i < bodies.size(); ++i) {
    std::string name = fmt::format("m{}", i);
    write(name + ".obj", bodies[i]);
    tw.log().clear();
    EXPECT_EQ(res->load<Mesh>(name), nullptr) << bodies[i];
    EXPECT_EQ(tw.log().countLevel(LogLevel::Error), 1u) << bodies[i];
  }
  EXPECT_EQ(res->load<Mesh>("absent"), nullptr);
}

}  // namespace
}  // namespace kelto
