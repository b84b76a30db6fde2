/*
 * Registers the probe's fields and operations by name, so that clip curves can drive
 * AnimProbe.value and clip events can call AnimProbe.hit.
 */
#include "engine/reflect/register.h"
#include "tests/anim/anim_fixture.h"

namespace kelto::test {

KELTO_COMPONENT(AnimProbe, Component) {
  t.field("value", &AnimProbe::value);
  t.field("count", &AnimProbe::count);
  t.field("flag", &AnimProbe::flag);
  t.field("offset", &AnimProbe::offset);
  t.field("tint", &AnimProbe::tint);
  t.field("text", &AnimProbe::text);
  t.op("hit", &AnimProbe::hit);
  t.op("add", &AnimProbe::add);
}

}  // namespace kelto::test
