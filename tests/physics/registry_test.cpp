/*
 * Checks that the physics components can be found by name through reflection with the expected
 * field kinds, then builds a collider by that route alone and uses a raycast to show that its
 * field values reached the shape.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/reflect/type_info.h"
#include "tests/physics/physics_fixture.h"

namespace kelto {
namespace {

TEST(PhysicsRegistryTest, EveryComponentAndFieldIsRegistered) {
  struct Case {
    const char* type;
    const char* field;
    FieldKind kind;
  };
  const Case cases[] = {
      {"BoxCollider", "center", FieldKind::Vec3},     {"BoxCollider", "isTrigger", FieldKind::Bool},
      {"BoxCollider", "size", FieldKind::Vec3},       {"SphereCollider", "radius", FieldKind::Float},
      {"SphereCollider", "isTrigger", FieldKind::Bool}, {"CapsuleCollider", "radius", FieldKind::Float},
      {"CapsuleCollider", "height", FieldKind::Float}, {"CapsuleCollider", "direction", FieldKind::Int},
      {"MeshCollider", "mesh", FieldKind::Resource},  {"MeshCollider", "center", FieldKind::Vec3},
      {"RigidBody", "velocity", FieldKind::Vec3},     {"RigidBody", "isKinematic", FieldKind::Bool},
      {"RigidBody", "useGravity", FieldKind::Bool},   {"RigidBody", "mass", FieldKind::Float},
      {"RigidBody", "freezeRotation", FieldKind::Bool},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = findType(c.type);
    // A failed assertion leaves the whole test, so the null pointer is never dereferenced below
    // and later cases go unchecked.
    ASSERT_NE(t, nullptr) << c.type;
    EXPECT_TRUE(t->creatable()) << c.type;
    const FieldInfo* f = t->findField(c.field);
    ASSERT_NE(f, nullptr) << c.type << "." << c.field;
    EXPECT_EQ(f->type->kind, c.kind) << c.type << "." << c.field;
  }
  // These chained lookups have no null checks of their own; they rely on the loop having already
  // found both types and the mesh field.
  EXPECT_STREQ(findType("MeshCollider")->findField("mesh")->type->resourceKind, "TriangleMesh");
  EXPECT_NE(findType("RigidBody")->findOp("setKinematic"), nullptr);
}

TEST(PhysicsRegistryTest, FieldsSetBeforeTheObjectLivesShapeTheCollider) {
  // The way a scene loader builds an object: create by type name, set
  // fields by name, then bring the object to life.
  test::TestWorld tw;
  auto& o = tw->createObject("loaded", nullptr, false);
  o.node().setPosition({0, 0, 6});
  const TypeInfo* t = findType("BoxCollider");
  ASSERT_NE(t, nullptr);
  // The casts below are unchecked, so each must name the field's real type, as the kinds in the
  // table above do.
  Component* c = o.addComponent(t->create(), *t);
  *static_cast<Vec3*>(t->findField("size")->in(c)) = {1, 1, 4};
  *static_cast<bool*>(t->findField("isTrigger")->in(c)) = false;
  // Fields written before this call need no refreshShape().
  tw->bringToLife(o);
  auto hit = test::physicsOf(tw).raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  // Depth 4 centred on z 6 spans 4 to 8; the default depth of 1 would give 5.5.
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace kelto
