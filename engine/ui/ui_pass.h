// Puts the UI's drawing pass on the world's GL renderer as an overlay, as soon
// as both a renderer and a canvas exist, and takes it off again at the end.
#pragma once

#include "engine/core/world.h"

namespace kelto {

class Renderer;

class UIPass : public Service {
 public:
  explicit UIPass(World& world) : world_(world) {}
  ~UIPass() override;
  UIPass(const UIPass&) = delete;
  UIPass& operator=(const UIPass&) = delete;

  // Installs the pass when the world has a Renderer and it is not on yet.
  // Cheap enough to call every frame.
  static void ensure(World& world);
  bool installed() const { return renderer_ != nullptr; }

 private:
  World& world_;
  Renderer* renderer_ = nullptr;
  int id_ = 0;
};

}  // namespace kelto
