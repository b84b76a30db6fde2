/*
 * Searches the world from its roots for enabled canvases, lists the active objects under each, and
 * sorts the canvases for drawing. findCanvases finds them and hands each to collect, which walks
 * its subtree.
 */
#include "engine/ui/ui_walk.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"

namespace kelto {

namespace {

void collect(SceneObject& o, std::vector<SceneObject*>& out) {
  // Returning here leaves out the whole branch, children included.
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  out.push_back(&o);
  for (Node* c : o.node().children()) collect(c->object(), out);
}

void findCanvases(SceneObject& o, std::vector<CanvasContents>& out) {
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  // A disabled canvas is passed over but its children are still searched, so a canvas inside it
  // can get an entry of its own.
  if (auto* c = o.get<UICanvas>(); c && c->enabled()) {
    CanvasContents cc;
    cc.canvas = c;
    collect(o, cc.objects);
    out.push_back(std::move(cc));
    return;  // canvases inside canvases are parts of it
  }
  for (Node* ch : o.node().children()) findCanvases(ch->object(), out);
}

}  // namespace

std::vector<CanvasContents> canvasesInDrawOrder(World& world) {
  std::vector<CanvasContents> out;
  for (SceneObject* r : world.roots()) findCanvases(*r, out);
  // Must be stable: equal sort orders keep their world order, so 1, 0, 0 comes out as second,
  // third, first.
  std::stable_sort(out.begin(), out.end(),
                   [](const CanvasContents& a, const CanvasContents& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
  return out;
}

}  // namespace kelto
