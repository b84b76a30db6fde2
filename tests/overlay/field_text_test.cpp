/*
 * Checks the text the inspector shows for a field's value, one field kind at a time. OverlayProbe
 * holds a member of each kind and registers it under a name; the test finds the field by that
 * name, gets the member's address from the probe and formats it by its registered type. A first
 * pass reads the initial values, and a second fills the handles and the picture to see their
 * non-empty form.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/overlay/field_text.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "tests/support/test_world.h"

namespace kelto {

// Every kind of field the inspector has to show.
class OverlayProbe : public Script {
 public:
  bool flag = true;
  int32_t count = -7;
  float speed = 2.5f;
  std::string label = "door";
  Vec2 size{1, 2};
  Vec3 offset{0.5f, 0, -1};
  Vec2i cell{3, 4};
  Rgba tint{1, 0, 0.5f, 1};
  LayerSet mask{0x5};
  KeyId key = Key::Space;
  // Handles and the picture start unset, which gives the "(none)" cases before the test assigns
  // them.
  Handle<SceneObject> target;
  Handle<OverlayProbe> peer;
  EventHook onOpen;
  std::shared_ptr<Sprite> picture;
  std::vector<int32_t> steps{1, 2, 3};
};

// The test looks fields up by these strings, so a member left out here cannot be found.
KELTO_COMPONENT(OverlayProbe, Script) {
  t.field("flag", &OverlayProbe::flag);
  t.field("count", &OverlayProbe::count);
  t.field("speed", &OverlayProbe::speed);
  t.field("label", &OverlayProbe::label);
  t.field("size", &OverlayProbe::size);
  t.field("offset", &OverlayProbe::offset);
  t.field("cell", &OverlayProbe::cell);
  t.field("tint", &OverlayProbe::tint);
  t.field("mask", &OverlayProbe::mask);
  t.field("key", &OverlayProbe::key);
  t.field("target", &OverlayProbe::target);
  t.field("peer", &OverlayProbe::peer);
  t.field("onOpen", &OverlayProbe::onOpen);
  t.field("picture", &OverlayProbe::picture);
  t.field("steps", &OverlayProbe::steps);
}

namespace {

TEST(FieldText, EveryKindReadsAsText) {
  test::TestWorld tw;
  SceneObject& room = tw->createObject("Room");
  SceneObject& door = tw->createObject("Door", &room.node());
  auto* probe = door.add<OverlayProbe>();
  // Takes the same route for each kind: type and address both come from the field's registration.
  // An unknown name is recorded as a failure and yields an empty string, so the remaining cases
  // still run.
  auto text = [&](const char* field) {
    const FieldInfo* f = probe->type().findField(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? fieldValueText(*f->type, f->in(probe)) : std::string();
  };
  struct Case {
    const char* field;
    std::string expected;
  };
  // Strings are quoted, the mask is padded to eight hex digits, and lists and events give only
  // their size.
  std::vector<Case> cases = {
      {"flag", "true"},          {"count", "-7"},           {"speed", "2.5"},
      {"label", "\"door\""},     {"size", "(1, 2)"},        {"offset", "(0.5, 0, -1)"},
      {"cell", "(3, 4)"},        {"tint", "rgba(1, 0, 0.5, 1)"},
      {"mask", "0x00000005"},    {"key", "Space"},          {"target", "(none)"},
      {"peer", "(none)"},        {"onOpen", "0 bindings"},  {"picture", "(none)"},
      {"steps", "3 elements"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.field), c.expected) << c.field;

  probe->target.reset(&room);
  probe->peer.reset(probe);
  auto sprite = std::make_shared<Sprite>();
  // Size and path are all the text needs, so the sprite gets no pixels.
  sprite->width = 32;
  sprite->height = 48;
  sprite->setPath("Sprites/Player/idle_0");
  probe->picture = sprite;
  EXPECT_EQ(text("target"), room.path());
  // A component handle adds its type after the object's path, as one object can carry several
  // components.
  EXPECT_EQ(text("peer"), door.path() + " : OverlayProbe");
  EXPECT_EQ(text("picture"), "Sprites/Player/idle_0 (32x48)");
}

}  // namespace
}  // namespace kelto
