/*
 * Computes a camera's view and projection matrices from its node and its fields, and tells the
 * world's Rendering service when the camera becomes active or inactive. The matrices are worked
 * out afresh on each call, so changes to the node or the fields need no update step.
 */
#include "engine/render/camera.h"

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "engine/render/rendering.h"

namespace kelto {

Mat4 Camera::viewMatrix() const {
  const Node& n = node();
  // The world uses +z forward; GL's view space looks down -z, so the camera's
  // local space is mirrored along z after undoing its placement.
  Mat4 place = Mat4::trs(n.position(), n.rotation(), Vec3::one());
  // The inverse applies first, then the mirror: a point 5 units ahead becomes (0, 0, 5) and then
  // (0, 0, -5). The unit scale above keeps the node's own scale out and fits inverseRigid.
  return Mat4::scaling({1, 1, -1}) * place.inverseRigid();
}

// Clamps the inputs, not the fields, so a bad value from scene data still gives a usable matrix. A
// view angle of 200 is used as 179; nearClip 0.3 with farClip 0.1 moves the far plane to 0.301. An
// aspect of zero or less counts as 1.
Mat4 Camera::projectionMatrix(float aspect) const {
  float fov = fieldOfView > 1 ? (fieldOfView < 179 ? fieldOfView : 179) : 1;
  float n = nearClip > 1e-4f ? nearClip : 1e-4f;
  float f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
  return Mat4::perspective(fov, aspect > 0 ? aspect : 1, n, f);
}

Vec3 Camera::position() const { return node().position(); }
Vec3 Camera::forward() const { return node().forward(); }

void Camera::onActivate() { Rendering::of(world()).cameraActivated(*this); }

// Looks the service up instead of calling Rendering::of, and does nothing if the world has none.
void Camera::onDeactivate() {
  if (auto* r = world().service<Rendering>()) r->cameraDeactivated(*this);
}

KELTO_COMPONENT(Camera, Component) {
  t.field("fieldOfView", &Camera::fieldOfView, "the vertical view angle in degrees (1 to 179)");
  t.field("nearClip", &Camera::nearClip, "nothing nearer than this is drawn");
  t.field("farClip", &Camera::farClip, "nothing farther than this is drawn");
  t.field("clearColor", &Camera::clearColor, "the colour behind everything this camera draws");
  t.field("depth", &Camera::depth, "cameras draw in rising depth; a later one draws over an earlier one");
  t.field("clearColorBuffer", &Camera::clearColorBuffer, "clears the picture to clearColor first (off for a camera drawn over another)");
}

}  // namespace kelto
