// The UI's drawing pass: every canvas in order (images with their sprite or
// plain colour and fill, then texts from the glyph atlas), over whatever the
// cameras drew. Needs a current OpenGL 3.3 context.
#pragma once

namespace kelto {

class World;

// Draws every active canvas into the current framebuffer of width x height
// pixels and makes that the size the UI lays itself out in.
void drawCanvases(World& world, int width, int height);

}  // namespace kelto
