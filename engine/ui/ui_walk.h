// The order the UI draws in, which is also the order the pointer searches
// backwards: canvases by sort order (then as they appear in the world), each
// one's active objects depth first, parents before children.
#pragma once

#include <vector>

namespace kelto {

class World;
class SceneObject;
class UICanvas;

struct CanvasContents {
  UICanvas* canvas = nullptr;
  std::vector<SceneObject*> objects;  // the canvas's own object first
};

std::vector<CanvasContents> canvasesInDrawOrder(World& world);

}  // namespace kelto
