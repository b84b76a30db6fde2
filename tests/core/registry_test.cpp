/*
 * Registers a small record and a base and a derived component with the reflection macros, then
 * reads them back by name through findType. The registrations list only each type's own members,
 * and the tests check that lookups on the derived type also reach the base ones. The last test
 * goes from metadata to memory, writing and reading values of a live component through its
 * FieldInfo pointers.
 */
#include <gtest/gtest.h>

#include "engine/reflect/register.h"

namespace kelto {
namespace {

struct Pad {
  std::string name;
  KeyId jump = Key::Space;
};
KELTO_RECORD(Pad) {
  t.field("name", &Pad::name);
  t.field("jump", &Pad::jump);
}

struct BaseThing : Script {
  float speed = 2;
  void go() {}
};
KELTO_COMPONENT(BaseThing, Script) {
  t.field("speed", &BaseThing::speed);
  t.op("go", &BaseThing::go);
}

struct Thing : BaseThing {
  std::vector<Pad> pads;
  Handle<BaseThing> other;
  std::string message;
  void setSpeed(float s) { speed = s; }
  void goTo(std::string) {}
};
KELTO_COMPONENT(Thing, BaseThing) {
  t.field("pads", &Thing::pads);
  t.field("other", &Thing::other);
  t.field("message", &Thing::message, "the text shown on arrival").means(meaning::kTextKey);
  t.op("setSpeed", &Thing::setSpeed, "changes the walking speed");
  t.op("goTo", &Thing::goTo).takes(meaning::kSceneName);
}

TEST(Registry, FieldsAndOperationsIncludeBases) {
  const TypeInfo* t = findType("Thing");
  ASSERT_NE(t, nullptr);
  auto fields = t->allFields();
  // Inherited fields come first: speed from BaseThing, then pads, other and message in the order
  // Thing registers them, which the indexes below rely on.
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0]->name, "speed");
  EXPECT_EQ(fields[1]->type->kind, FieldKind::Array);
  EXPECT_EQ(fields[1]->type->element->refType, findType("Pad"));
  EXPECT_EQ(fields[2]->type->refType, findType("BaseThing"));
  EXPECT_NE(t->findOp("go"), nullptr);
  EXPECT_EQ(t->findOp("setSpeed")->arg, ArgKind::Float);
  EXPECT_TRUE(t->isA(*findType("BaseThing")));
}

TEST(Registry, FieldsAndOperationsCarryDescriptionsAndMeanings) {
  const TypeInfo* t = findType("Thing");
  ASSERT_NE(t, nullptr);
  const FieldInfo* message = t->findField("message");
  EXPECT_EQ(message->description, "the text shown on arrival");
  EXPECT_STREQ(message->meaning, meaning::kTextKey);
  const FieldInfo* pads = t->findField("pads");
  // A field registered with a name alone reads back an empty description but a null meaning, so
  // the two need different checks.
  EXPECT_EQ(pads->description, "");
  EXPECT_EQ(pads->meaning, nullptr);
  EXPECT_EQ(t->findOp("setSpeed")->description, "changes the walking speed");
  EXPECT_EQ(t->findOp("setSpeed")->argMeaning, nullptr);
  EXPECT_STREQ(t->findOp("goTo")->argMeaning, meaning::kSceneName);
  EXPECT_EQ(t->findOp("goTo")->arg, ArgKind::String);
}

TEST(Registry, FieldAccessThroughComponentPointer) {
  const TypeInfo* t = findType("Thing");
  auto c = t->create();
  const FieldInfo* speed = t->findField("speed");
  *static_cast<float*>(speed->in(c.get())) = 9;
  EXPECT_EQ(static_cast<Thing*>(c.get())->speed, 9);
  const FieldInfo* pads = t->findField("pads");
  void* arr = pads->in(c.get());
  pads->type->resize(arr, 2);
  auto* pad = static_cast<Pad*>(pads->type->at(arr, 1));
  // The second of the two new elements already holds Key::Space, so resize must run Pad's member
  // initialisers and not just reserve bytes.
  const FieldInfo* jump = findType("Pad")->findField("jump");
  EXPECT_EQ(*static_cast<KeyId*>(jump->inRecord(pad)), KeyId(Key::Space));
}

}  // namespace
}  // namespace kelto
