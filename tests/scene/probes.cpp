/*
 * Registers the probe types for reflection, so that YAML can create them by type name, set their
 * fields and bind hooks to operations such as `ProbeTarget.hit`. The strings are the names scene
 * files use, so renaming one breaks the YAML that mentions it.
 */
#include "tests/scene/probes.h"

#include "engine/reflect/register.h"

namespace kelto::test {

// hits, loads, flag and the last values are left unregistered: they are results that tests read
// from C++, not input from a scene.
KELTO_COMPONENT(ProbeTarget, Script) {
  t.field("label", &ProbeTarget::label);
  t.field("count", &ProbeTarget::count);
  t.op("hit", &ProbeTarget::hit);
  t.op("setInt", &ProbeTarget::setInt);
  t.op("setFloat", &ProbeTarget::setFloat);
  t.op("setText", &ProbeTarget::setText);
  t.op("setFlag", &ProbeTarget::setFlag);
  t.op("setRef", &ProbeTarget::setRef);
}

KELTO_COMPONENT(ProbeSpecial, ProbeTarget) {}

// A record is a plain value held inside a component, as in the `entries` and `single` fields of
// ProbeLinks.
KELTO_RECORD(ProbeEntry) {
  t.field("label", &ProbeEntry::label);
  t.field("who", &ProbeEntry::who);
  t.field("hook", &ProbeEntry::hook);
}

KELTO_COMPONENT(ProbeLinks, Script) {
  t.field("other", &ProbeLinks::other);
  t.field("node", &ProbeLinks::node);
  t.field("target", &ProbeLinks::target);
  t.field("onFire", &ProbeLinks::onFire);
  t.field("onCount", &ProbeLinks::onCount);
  t.field("list", &ProbeLinks::list);
  t.field("entries", &ProbeLinks::entries);
  t.field("single", &ProbeLinks::single);
  t.field("mask", &ProbeLinks::mask);
  t.field("key", &ProbeLinks::key);
  t.field("tint", &ProbeLinks::tint);
  t.field("offset", &ProbeLinks::offset);
  t.field("size", &ProbeLinks::size);
  t.field("cell", &ProbeLinks::cell);
  t.field("turn", &ProbeLinks::turn);
  t.field("speed", &ProbeLinks::speed);
  t.field("count", &ProbeLinks::count);
  t.field("on", &ProbeLinks::on);
  t.field("text", &ProbeLinks::text);
  t.field("notes", &ProbeLinks::notes);
  t.field("spawn", &ProbeLinks::spawn);
}

KELTO_COMPONENT(ProbeKeeper, Script) {}

}  // namespace kelto::test
