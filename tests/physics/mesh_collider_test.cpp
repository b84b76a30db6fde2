/*
 * Follows a triangle mesh from an OBJ file to physics queries. The first tests load and parse
 * files, directly and through Resources, including bad ones. The later ones attach the mesh to a
 * MeshCollider and probe it with rays, sphere casts and a trigger box. A collider is added before
 * it has a mesh, so these tests assign the mesh and then call refreshShape before they query.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/obj_mesh.h"
#include "engine/store/resources.h"
#include "tests/physics/physics_fixture.h"

namespace kelto {
namespace {

std::string fixtures() { return KELTO_TEST_FIXTURES; }

class MeshColliderTest : public ::testing::Test {
 protected:
  // Resources is rooted at the fixtures folder, so the tests can name meshes relative to it.
  void SetUp() override { tw->setService(std::make_unique<Resources>(fixtures(), tw->log())); }
  Resources& res() { return *tw->service<Resources>(); }
  test::TestWorld tw;
};

TEST_F(MeshColliderTest, LoadsTrianglesFromAnObjFile) {
  std::string why;
  auto mesh = loadObjTriangles(fixtures() + "/meshes/floor_and_wall.obj", &why);
  ASSERT_TRUE(mesh) << why;
  EXPECT_EQ(mesh->vertices.size(), 8u);
  EXPECT_EQ(mesh->triangleCount(), 4u);  // two quads, triangulated
  // An index past the vertex list would make a collider read outside it.
  for (uint32_t i : mesh->indices) EXPECT_LT(i, mesh->vertices.size());
  // Through Resources, by path without extension, as scene files name it.
  auto viaResources = res().load<TriangleMesh>("meshes/floor_and_wall");
  ASSERT_TRUE(viaResources);
  EXPECT_EQ(viaResources->triangleCount(), 4u);
}

TEST_F(MeshColliderTest, BadFilesYieldNothingAndSayWhy) {
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"/meshes/broken.obj", "no triangle"},
      {"/meshes/missing.obj", "no such file"},
  };
  for (const Case& c : cases) {
    std::string why;
    // Failure is an empty result plus a reason in the second argument. A file that exists but
    // holds no usable face has to be told apart from an absent one.
    EXPECT_FALSE(loadObjTriangles(fixtures() + c.file, &why)) << c.file;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
  }
  // One bad face costs only itself as long as another is usable; a file with no good face at all
  // fails, as above.
  auto ok = parseObjTriangles("v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 3\nf 1 2 9\n");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->triangleCount(), 1u);  // the face naming vertex 9 is dropped
  EXPECT_FALSE(res().load<TriangleMesh>("meshes/broken"));
  EXPECT_TRUE(tw.log().containsText("TriangleMesh: cannot load"));
}

TEST_F(MeshColliderTest, RaysHitTheMeshFromEitherSide) {
  auto& level = tw->createObject("Ground07");
  level.node().setPosition({0, 1, 0});
  auto* mc = level.add<MeshCollider>();
  mc->mesh = res().load<TriangleMesh>("meshes/floor_and_wall");
  // Adding the component came first, when it had no mesh, so the shape has to be rebuilt now.
  mc->refreshShape();
  Physics& physics = test::physicsOf(tw);
  // Straight down without a length limit, as footsteps look for the ground's name.
  auto down = physics.raycast({0.3f, 5, 0.2f}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->object->name(), "Ground07");
  // The mesh's floor is at local y = 0 and the node at 1, so the hit shows that the node's
  // position is applied.
  EXPECT_NEAR(down->point.y, 1.0f, 1e-4f);
  EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
  auto up = physics.raycast({0.3f, -5, 0.2f}, {0, 1, 0});
  ASSERT_TRUE(up);
  // Hit from below, the same floor reports a normal pointing down: it faces the ray's origin
  // whatever the triangle's winding.
  EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f);
  // The wall, from both sides.
  for (float from : {0.0f, 4.0f}) {
    // Goes from x = 0 to 4 and then back from 4 to 0, meeting the wall at x = 2 both times.
    auto hit = physics.linecast({from, 2, 0}, {from == 0 ? 4.0f : 0.0f, 2, 0});
    ASSERT_TRUE(hit) << from;
    EXPECT_NEAR(hit->point.x, 2.0f, 1e-4f);
  }
  // Off the edge there is nothing.
  EXPECT_FALSE(physics.raycast({1.5f, 5, 0}, {0, -1, 0}));
  // Scaled with its node.
  level.node().setLocalScale({2, 1, 2});
  // The ray that just missed now hits, as doubling x and z widens the floor past 1.5. No
  // refreshShape is needed for a change of scale.
  down = physics.raycast({1.5f, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_NEAR(down->distance, 4.0f, 1e-4f);
  auto wall = physics.raycast({0, 2, 0}, {1, 0, 0}, 10);
  ASSERT_TRUE(wall);
  // The wall moved from x = 2 to 4 with the scale.
  EXPECT_NEAR(wall->distance, 4.0f, 1e-4f);
}

TEST_F(MeshColliderTest, SphereCastsAndTriggersSeeTheMesh) {
  auto& level = tw->createObject("level");
  auto* mc = level.add<MeshCollider>();
  mc->mesh = res().load<TriangleMesh>("meshes/floor_and_wall");
  mc->refreshShape();
  Physics& physics = test::physicsOf(tw);
  auto hit = physics.sphereCast({0, 3, 0}, 0.5f, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  // The sphere stops when its surface touches the floor, with its centre at 0.5, so it travels 3 -
  // 0.5 = 2.5.
  EXPECT_NEAR(hit->distance, 2.5f, 0.01f);
  EXPECT_EQ(hit->object, &level);
  // The unit box around the origin straddles the floor at y = 0.
  test::makeBox(tw, "zone", {0, 0, 0}, {1, 1, 1}, 0, true);
  tw.step();
  // The floor is made of two triangles, but the mesh counts as one collider and so makes one pair.
  EXPECT_EQ(physics.triggerPairCount(), 1u);
}

TEST_F(MeshColliderTest, WithoutAMeshItWarnsAndCollidesWithNothing) {
  auto& o = tw->createObject("bare");
  o.add<MeshCollider>();
  // The warning comes from adding the component alone, without a refreshShape or a step.
  EXPECT_TRUE(tw.log().contains(LogLevel::Warning, "MeshCollider on bare has no mesh; it collides with nothing"));
  EXPECT_FALSE(test::physicsOf(tw).raycast({0, 5, 0}, {0, -1, 0}));
  EXPECT_TRUE(test::physicsOf(tw).wireShapes().empty());
}

}  // namespace
}  // namespace kelto
