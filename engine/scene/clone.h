// Copies a scene object with its children and components, field by field
// through the type registry; references into the copied tree are remapped to
// the copy, references elsewhere are kept.
#pragma once

#include "engine/core/math.h"

namespace kelto {

class World;
class SceneObject;
class Node;

// The copy is a root of the active scene (or a child of `parent`), placed at
// the given world position and rotation, and comes to life once it is wired.
// It is not persistent even when the source is: the caller (or a script on the
// copy, on load) marks it. Ids are not copied, since an id names one object.
SceneObject& cloneObject(World& world, SceneObject& source, Vec3 position, Quat rotation, Node* parent = nullptr);
// At the source's own world position and rotation.
SceneObject& cloneObject(World& world, SceneObject& source, Node* parent = nullptr);

}  // namespace kelto
