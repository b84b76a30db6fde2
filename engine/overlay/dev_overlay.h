// The developer overlay: F1 shows the loaded scenes' objects as a tree, the
// selected object's components with their registered fields (live, editable)
// and frame timing; F2 switches the debug-line view. Off by default. It draws
// with Dear ImGui as an overlay pass of the GL renderer; without a window the
// keys still toggle the state, so headless runs behave the same.
#pragma once

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/key_id.h"
#include "engine/core/world.h"

namespace kelto {

class SceneObject;

class DevOverlay : public Service {
 public:
  explicit DevOverlay(World& world);
  ~DevOverlay() override;

  // Installs the overlay once (later calls return the same one). Call after
  // the Renderer exists to get drawing; the keys work either way.
  static DevOverlay& install(World& world);

  bool visible() const { return visible_; }
  void setVisible(bool on);
  void toggle() { setVisible(!visible_); }
  // Mirrors DebugDraw's switch.
  bool debugLines() const;
  void setDebugLines(bool on);

  SceneObject* selected() const { return selected_.get(); }
  void select(SceneObject* o) { selected_.reset(o); }

  static constexpr Key kToggleKey = Key::F1;
  static constexpr Key kDebugLinesKey = Key::F2;

  // Draws the windows into the current ImGui frame (also used by tests with
  // a headless ImGui context).
  void drawWindows();

  struct Gui;

 private:
  void readKeys();
  void drawPass(int width, int height);
  // Starts ImGui once a renderer exists (it may come after the overlay).
  void startGui();

  World& world_;
  int keysHook_ = 0;
  int pass_ = 0;
  bool guiTried_ = false;
  bool visible_ = false;
  Handle<SceneObject> selected_;
  std::unique_ptr<Gui> gui_;
  // Wall-clock frame times for the stats window, in milliseconds (the
  // world's delta may be fixed or clamped; this is what the machine took).
  float frameMs_[120] = {};
  int frameIndex_ = 0;
  double lastFrameStart_ = -1;
};

}  // namespace kelto
