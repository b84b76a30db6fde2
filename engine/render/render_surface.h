// Where the GL renderer's picture goes: the window's drawable size in pixels
// and presenting a finished frame. The platform layer implements it for its
// SDL window; tests use their own window or FunctionSurface.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/math.h"

namespace kelto {

class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  virtual Vec2i drawableSize() const = 0;
  virtual void swapBuffers() = 0;
};

class FunctionSurface : public RenderSurface {
 public:
  FunctionSurface(std::function<Vec2i()> size, std::function<void()> swap)
      : size_(std::move(size)), swap_(std::move(swap)) {}
  Vec2i drawableSize() const override { return size_ ? size_() : Vec2i{}; }
  void swapBuffers() override {
    if (swap_) swap_();
  }

 private:
  std::function<Vec2i()> size_;
  std::function<void()> swap_;
};

}  // namespace kelto
