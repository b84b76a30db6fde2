/*
 * Drives one frame of camera rendering for a world. The constructor hooks renderFrame to the
 * Render phase; each frame then takes the enabled cameras by depth, runs the registered callbacks
 * for one camera and hands that camera to the back end, if one is set. Cameras enter and leave the
 * list through cameraActivated and cameraDeactivated.
 */
#include "engine/render/rendering.h"

#include <algorithm>

#include "engine/render/camera.h"

namespace kelto {

Rendering::Rendering(World& world) : world_(world) {
  hook_ = world_.addPhaseHook(FramePhase::Render, [this] { renderFrame(); });
}

// The hook captures this, so it must be gone before the object is.
Rendering::~Rendering() { world_.removePhaseHook(hook_); }

Rendering& Rendering::of(World& world) {
  if (auto* r = world.service<Rendering>()) return *r;
  return world.setService(std::make_unique<Rendering>(world));
}

int Rendering::onBeforeCameraRenders(CameraCallback fn) {
  int id = nextId_++;
  callbacks_.push_back({id, std::move(fn)});
  return id;
}

void Rendering::removeBeforeCameraRenders(int id) {
  std::erase_if(callbacks_, [id](const Entry& e) { return e.id == id; });
}

std::vector<Camera*> Rendering::cameras() const {
  std::vector<Camera*> out;
  for (auto& h : cameras_)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep their activation order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

// The camera of lowest depth, which is also drawn first; null when none is enabled.
Camera* Rendering::mainCamera() const {
  auto cams = cameras();
  return cams.empty() ? nullptr : cams.front();
}

void Rendering::cameraActivated(Camera& c) {
  for (auto& h : cameras_)
    if (h.get() == &c) return;
  cameras_.emplace_back(&c);
}

void Rendering::cameraDeactivated(Camera& c) {
  // Handles whose camera has died are swept out in the same pass.
  std::erase_if(cameras_, [&c](const Handle<Camera>& h) { return !h || h.get() == &c; });
}

void Rendering::renderFrame() {
  if (backend_) backend_->beginFrame();
  bool first = true;
  for (Camera* cam : cameras()) {
    Handle<Camera> h(cam);
    // A callback may remove itself or others, or register new ones: walk the
    // ids present now and look each one up again before calling it.
    std::vector<int> ids;
    ids.reserve(callbacks_.size());
    for (auto& e : callbacks_) ids.push_back(e.id);
    for (int id : ids) {
      // A callback may have destroyed the camera, which would leave the reference passed to the
      // next one dangling.
      if (!h) break;
      auto it = std::find_if(callbacks_.begin(), callbacks_.end(), [id](const Entry& e) { return e.id == id; });
      if (it == callbacks_.end()) continue;
      CameraCallback fn = it->fn;  // the entry may go away while it runs
      fn(*cam);
    }
    // A camera switched off by its callbacks is not drawn, and the next one drawn still counts as
    // first.
    if (!h || !h->isActiveAndEnabled()) continue;
    if (backend_) backend_->renderCamera(*cam, first);
    first = false;
  }
  if (backend_) backend_->endFrame();
}

}  // namespace kelto
