/*
 * Turns the ground under a node into a footstep sound. A call to checkSurface casts a ray straight
 * down, reads a surface number from the name of the object hit, and uses it as an index into
 * m_surfaceTypes. One clip of that entry is drawn at random and played once on the source.
 */
#include "presentation/kelto_fs_system.h"

#include <cctype>
#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/reflect/register.h"

namespace kelto {

int32_t KeltoFSSystem::surfaceNumberOf(const std::string& objectName) {
  // A name shorter than two characters counts as unnumbered, which also keeps the subtraction
  // below from wrapping.
  if (objectName.size() < 2) return 0;
  std::string tail = objectName.substr(objectName.size() - 2);
  // A whole decimal number, optionally signed and padded with blanks ("07", " 3", "-1").
  size_t b = 0, e = tail.size();
  while (b < e && std::isspace(static_cast<unsigned char>(tail[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(tail[e - 1]))) --e;
  std::string core = tail.substr(b, e - b);
  // A sign is skipped for the digit check only, so "-1" comes out as -1, while "k3" from "Rock3"
  // fails the check and gives 0.
  size_t digitsFrom = (!core.empty() && (core[0] == '+' || core[0] == '-')) ? 1 : 0;
  if (core.size() <= digitsFrom) return 0;
  for (size_t i = digitsFrom; i < core.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(core[i]))) return 0;
  return static_cast<int32_t>(std::strtol(core.c_str(), nullptr, 10));
}

void KeltoFSSystem::checkSurface() {
  auto hit = Physics::of(world()).raycast(node().position(), {0, -1, 0}, Physics::kUnlimited, layerMask);
  int32_t surface = hit && hit->object ? surfaceNumberOf(hit->object->name()) : 0;
  // Surfaces the level has no sounds for fall back to the default surface.
  if (surface < 0 || static_cast<size_t>(surface) >= m_surfaceTypes.size()) surface = 0;
  // With no surfaces at all, even 0 is not a valid index.
  if (m_surfaceTypes.empty()) return;
  const auto& sounds = m_surfaceTypes[static_cast<size_t>(surface)].soundEffects;
  if (sounds.empty()) return;
  // Both bounds are inclusive, so the last index is size - 1; the empty check above keeps that
  // from wrapping.
  std::uniform_int_distribution<size_t> pick(0, sounds.size() - 1);
  if (AudioSource* s = source.get()) s->playOneShot(sounds[pick(rng_)]);
}

KELTO_RECORD_NAMED(KeltoFSSystem::surfaceTypes, "surfaceTypes", KeltoFSSystem_surfaceTypes) {
  t.field("name", &KeltoFSSystem::surfaceTypes::name, "the surface's name, for the designer");
  t.field("soundEffects", &KeltoFSSystem::surfaceTypes::soundEffects, "the steps on this surface, one picked at random each time");
}

KELTO_COMPONENT(KeltoFSSystem, Script) {
  t.field("source", &KeltoFSSystem::source, "the audio source that plays the steps");
  t.field("m_surfaceTypes", &KeltoFSSystem::m_surfaceTypes, "the surfaces by number: a ground object whose name ends in a two-digit number picks that entry (0 for others)");
  t.field("layerMask", &KeltoFSSystem::layerMask, "the layers the ground under the walker is looked for on");
  t.op("checkSurface", &KeltoFSSystem::checkSurface);
}

}  // namespace kelto
