// The OpenGL 3.3 back end of rendering, made only when a window with a GL
// context exists. Each frame it draws every camera into an offscreen picture
// (opaque geometry near to far, then sprites by sorting order and distance,
// then debug lines; what the camera cannot see is left out and neighbours
// that share a texture are drawn together), runs the overlay passes (UI,
// developer overlay), copies the picture to the window and presents it. The picture of the last frame stays
// readable for screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/render_surface.h"
#include "engine/render/rendering.h"
#include "engine/render/sprite.h"

namespace kelto {

class Renderer : public Service, public RenderBackend {
 public:
  using OverlayPass = std::function<void(int width, int height)>;

  // Needs the GL context current. Installs the renderer as the world's
  // Renderer service and drawing back end; null (with an error in the log)
  // when the context cannot do GL 3.3 or the shaders fail.
  static Renderer* create(World& world, std::unique_ptr<RenderSurface> surface);
  ~Renderer() override;

  // Passes draw after the world into the same picture: lower layers first,
  // and passes of one layer in the order added. The game's UI draws on layer
  // 0; developer tools go on kDeveloperLayer, over everything the game shows.
  static constexpr int kDeveloperLayer = 100;
  int addOverlayPass(OverlayPass pass, int layer = 0);
  void removeOverlayPass(int id);

  // Whether frames are drawn into an offscreen picture that stays readable
  // after presenting (the default), or straight into the window, which saves
  // copying every pixel once a frame. Set it before a frame to keep that one.
  void setKeepsFrames(bool on) { keepsFrames_ = on; }
  bool keepsFrames() const { return keepsFrames_; }

  // Writes the last frame's picture as PNG (window size); false, with an
  // error in the log, when no frame was kept or the file cannot be written.
  bool captureScreenshot(const std::string& path);
  // The last frame's picture as RGBA8, top row first.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  // The GL texture of a sprite, uploaded on first use (UI drawing uses it too).
  uint32_t textureFor(const std::shared_ptr<Sprite>& sprite);
  Vec2i frameSize() const { return {width_, height_}; }
  uint64_t framesDrawn() const { return framesDrawn_; }

  // Draw calls of the last finished frame: the world's, the overlay passes'
  // (which report theirs here) and the debug lines'.
  int lastFrameDrawCalls() const { return lastFrameDrawCalls_; }
  void countDrawCalls(int n) { drawCalls_ += n; }

  // RenderBackend
  void beginFrame() override;
  void renderCamera(Camera& camera, bool firstCamera) override;
  void endFrame() override;

  struct Impl;

 private:
  Renderer(World& world, std::unique_ptr<RenderSurface> surface);
  bool init();

  World& world_;
  std::unique_ptr<RenderSurface> surface_;
  std::unique_ptr<Impl> impl_;
  int width_ = 0, height_ = 0;
  uint64_t framesDrawn_ = 0;
  int drawCalls_ = 0;
  int lastFrameDrawCalls_ = 0;
  bool keepsFrames_ = true;
  bool frameKept_ = true;    // the frame being drawn goes to the offscreen picture
  uint64_t keptFrames_ = 0;  // framesDrawn_ after the last kept frame
  // The framebuffer this frame draws into.
  unsigned target() const;
  struct Pass {
    int id;
    OverlayPass fn;
    int layer;
  };
  std::vector<Pass> passes_;
  int nextPassId_ = 1;
};

// For the app's --screenshot: false (logged) when the world has no renderer.
bool captureScreenshot(World& world, const std::string& path);

}  // namespace kelto
