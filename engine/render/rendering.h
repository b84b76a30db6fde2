// The headless half of rendering: the active cameras in drawing order, the
// callbacks that run before each camera renders (parallax layers move there)
// and the frame driver at FramePhase::Render. A drawing back end, when there
// is a window, plugs in through RenderBackend; without one the callbacks still
// run, so headless play behaves like windowed play.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/render/render_list.h"

namespace kelto {

class Camera;

// What a window's renderer does with each frame.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame() = 0;
  // Called after the pre-render callbacks of that camera.
  virtual void renderCamera(Camera& camera, bool firstCamera) = 0;
  // After every camera: overlays, then presenting the picture.
  virtual void endFrame() = 0;
};

class Rendering : public Service {
 public:
  using CameraCallback = std::function<void(Camera&)>;

  explicit Rendering(World& world);
  ~Rendering() override;

  // The world's Rendering, created on first use.
  static Rendering& of(World& world);

  // Runs `fn` before each active camera renders; returns an id for removal.
  int onBeforeCameraRenders(CameraCallback fn);
  // Safe to call from inside a callback; unknown ids are ignored.
  void removeBeforeCameraRenders(int id);
  size_t callbackCount() const { return callbacks_.size(); }

  // Active cameras by ascending depth, equal depths in activation order.
  std::vector<Camera*> cameras() const;
  Camera* mainCamera() const;

  void setBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* backend() const { return backend_; }

  // One frame: for each camera, its callbacks then its drawing. Runs at
  // FramePhase::Render; public for tools that render outside World::step.
  void renderFrame();

  // Every active and enabled renderer and light, by type.
  RenderList& renderables() { return renderables_; }
  const RenderList& renderables() const { return renderables_; }

  // Internal, for Camera.
  void cameraActivated(Camera& c);
  void cameraDeactivated(Camera& c);

 private:
  struct Entry {
    int id;
    CameraCallback fn;
  };
  World& world_;
  int hook_ = 0;
  int nextId_ = 1;
  std::vector<Entry> callbacks_;
  std::vector<Handle<Camera>> cameras_;
  RenderBackend* backend_ = nullptr;
  RenderList renderables_;
};

}  // namespace kelto
