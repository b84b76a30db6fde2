#include "engine/render/gl/renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/fan_renderer.h"
#include "engine/render/frustum.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_geometry.h"
#include "engine/render/sprite_renderer.h"

namespace kelto {

namespace {

struct LitVertex {
  float p[3], n[3], uv[2];
};
struct SpriteVertex {
  float p[3], uv[2], c[4];
};
// Opaque geometry moved into world space and lit on the CPU, so everything
// that shares a texture is one buffer and one draw, and each pixel costs only
// a texture read.
struct BatchVertex {
  float p[3], uv[2], c[4];
};
struct LineVertex {
  float p[3], c[4];
};

std::vector<LitVertex> unitCube() {
  // Six faces, two triangles each, normals outward, uv 0..1 per face.
  const float faces[6][3][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // +x: normal, u axis, v axis
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  // the face toward the usual camera
  };
  std::vector<LitVertex> v;
  const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (auto& f : faces) {
    for (auto& c : corners) {
      LitVertex lv{};
      for (int k = 0; k < 3; ++k) {
        lv.p[k] = 0.5f * f[0][k] + (c[0] - 0.5f) * f[1][k] + (c[1] - 0.5f) * f[2][k];
        lv.n[k] = f[0][k];
      }
      lv.uv[0] = c[0];
      lv.uv[1] = c[1];
      v.push_back(lv);
    }
  }
  return v;
}

std::vector<LitVertex> unitPlane() {
  const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  std::vector<LitVertex> v;
  for (auto& c : corners) v.push_back({{c[0] - 0.5f, 0, c[1] - 0.5f}, {0, 1, 0}, {c[0], c[1]}});
  return v;
}

// Normal matrix of translation * rotation * scale: rotation * scale^-1.
void normalMatrix(const Quat& q, Vec3 s, float out[9]) {
  Vec3 inv{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
  Vec3 cols[3] = {q.rotate({1, 0, 0}) * inv.x, q.rotate({0, 1, 0}) * inv.y, q.rotate({0, 0, 1}) * inv.z};
  for (int c = 0; c < 3; ++c) {
    out[c * 3 + 0] = cols[c].x;
    out[c * 3 + 1] = cols[c].y;
    out[c * 3 + 2] = cols[c].z;
  }
}

// A plane of opaque geometry as something that hides what lies behind it.
struct PlaneOccluder {
  size_t item;
  Vec3 origin, axisU, axisV, normal;
  float halfU, halfV;
};

// Whether every ray from the eye to the corners of a convex patch crosses the
// occluder's rectangle on its way, a little inside its edges and beyond the
// near clip: then the occluder covers every pixel of the patch and is nearer
// in each, so drawing the patch would change nothing.
bool coveredBy(const PlaneOccluder& o, const Vec3* corners, size_t count, Vec3 eye, Vec3 eyeForward, float nearClip) {
  constexpr float kGap = 0.05f;     // apart from the occluder's plane, so depth tells them apart
  constexpr float kInside = 0.01f;  // inside its edges
  float de = dot(eye - o.origin, o.normal);
  if (std::fabs(de) < kGap) return false;
  for (size_t i = 0; i < count; ++i) {
    Vec3 c = corners[i];
    float dc = dot(c - o.origin, o.normal);
    if ((de > 0) == (dc > 0) || std::fabs(dc) < kGap) return false;  // not behind it
    Vec3 x = eye + (c - eye) * (de / (de - dc));
    if (dot(x - eye, eyeForward) < 2 * nearClip) return false;
    Vec3 r = x - o.origin;
    if (std::fabs(dot(r, o.axisU)) > o.halfU - kInside || std::fabs(dot(r, o.axisV)) > o.halfV - kInside) return false;
  }
  return true;
}

}  // namespace

struct Renderer::Impl {
  GlProgram lit, sprite, line;
  GLuint litVao = 0, litVbo = 0;
  GLuint spriteVao = 0, spriteVbo = 0, lineVao = 0, lineVbo = 0;
  std::vector<LitVertex> cube, plane;  // model-space corners, transformed per frame

  // One frame's work, kept to reuse their memory.
  struct OpaqueItem {
    float distance;
    GLuint texture;
    const Node* node;
    Vec3 scale;
    Vec2 uvScale;
    float tileSize;  // above 0: texture coordinates from the shape's world size
    Rgba color;
    const std::vector<LitVertex>* shape;  // cube or plane
    const Mesh* mesh;
  };
  struct SpriteQuad {
    std::array<Vec3, 4> corners;
    float u0, u1;
    Rgba color;
    GLuint texture;
  };
  std::vector<OpaqueItem> opaque;
  std::vector<size_t> opaqueOrder;
  std::vector<BatchVertex> litVertices;
  std::vector<SpriteDrawItem> spriteItems;
  std::vector<SpriteQuad> spriteQuads;
  std::vector<SpriteVertex> spriteVertices;
  std::vector<uint8_t> cellShown;
  std::vector<Vec3> cellCorners;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  GLuint whiteTexture = 0;
  struct Uploaded {
    std::weak_ptr<Sprite> sprite;
    GLuint texture;
  };
  std::vector<Uploaded> textures;

  // Frees the GPU copies of resources nobody holds any more.
  void collectGarbage() {
    for (auto& t : textures)
      if (t.sprite.expired() && t.texture) {
        glDeleteTextures(1, &t.texture);
        t.texture = 0;
      }
    std::erase_if(textures, [](const Uploaded& t) { return t.texture == 0; });
  }

  void resize(int w, int h) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    glGenRenderbuffers(1, &colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
  }
};

Renderer::Renderer(World& world, std::unique_ptr<RenderSurface> surface)
    : world_(world), surface_(std::move(surface)), impl_(std::make_unique<Impl>()) {}

Renderer* Renderer::create(World& world, std::unique_ptr<RenderSurface> surface) {
  if (!surface) {
    world.log().error("Renderer: no window to draw into");
    return nullptr;
  }
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    world.log().errorf("Renderer: OpenGL 3.3 is needed, the context offers {}.{}", epoxy_gl_version() / 10,
                       epoxy_gl_version() % 10);
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer(world, std::move(surface)));
  if (!r->init()) return nullptr;
  Renderer& ref = world.setService(std::move(r));
  Rendering::of(world).setBackend(&ref);
  return &ref;
}

bool Renderer::init() {
  Log& log = world_.log();
  if (!impl_->lit.build("lit", shaders::kBatchVertex, shaders::kLitFragment, log) ||
      !impl_->sprite.build("sprite", shaders::kBatchVertex, shaders::kSpriteFragment, log) ||
      !impl_->line.build("line", shaders::kLineVertex, shaders::kLineFragment, log))
    return false;
  impl_->cube = unitCube();
  impl_->plane = unitPlane();

  glGenVertexArrays(1, &impl_->litVao);
  glGenBuffers(1, &impl_->litVbo);
  glBindVertexArray(impl_->litVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->litVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, c)));

  glGenVertexArrays(1, &impl_->spriteVao);
  glGenBuffers(1, &impl_->spriteVbo);
  glBindVertexArray(impl_->spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, c)));

  glGenVertexArrays(1, &impl_->lineVao);
  glGenBuffers(1, &impl_->lineVbo);
  glBindVertexArray(impl_->lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &impl_->whiteTexture);
  glBindTexture(GL_TEXTURE_2D, impl_->whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log.errorf("Renderer: setting up GL failed (error 0x{:x})", err);
    return false;
  }
  return true;
}

Renderer::~Renderer() {
  if (auto* r = world_.service<Rendering>(); r && r->backend() == this) r->setBackend(nullptr);
  for (auto& t : impl_->textures) {
    if (auto s = t.sprite.lock()) s->textureId = 0;
    glDeleteTextures(1, &t.texture);
  }
  GLuint vaos[] = {impl_->litVao, impl_->spriteVao, impl_->lineVao};
  GLuint vbos[] = {impl_->litVbo, impl_->spriteVbo, impl_->lineVbo};
  glDeleteVertexArrays(3, vaos);
  glDeleteBuffers(3, vbos);
  glDeleteTextures(1, &impl_->whiteTexture);
  if (impl_->colorRb) glDeleteRenderbuffers(1, &impl_->colorRb);
  if (impl_->depthRb) glDeleteRenderbuffers(1, &impl_->depthRb);
  if (impl_->fbo) glDeleteFramebuffers(1, &impl_->fbo);
}

int Renderer::addOverlayPass(OverlayPass pass, int layer) {
  int id = nextPassId_++;
  auto at = std::find_if(passes_.begin(), passes_.end(), [layer](const Pass& p) { return p.layer > layer; });
  passes_.insert(at, {id, std::move(pass), layer});
  return id;
}

void Renderer::removeOverlayPass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

uint32_t Renderer::textureFor(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return impl_->whiteTexture;
  if (sprite->textureId) return sprite->textureId;
  size_t expected = static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4;
  if (sprite->width <= 0 || sprite->height <= 0 || sprite->pixels.size() < expected) return impl_->whiteTexture;
  // Sprites keep row 0 at the top; GL's v runs upward, so upload bottom first.
  std::vector<uint8_t> flipped(expected);
  size_t row = static_cast<size_t>(sprite->width) * 4;
  for (int y = 0; y < sprite->height; ++y)
    std::copy_n(sprite->pixels.data() + static_cast<size_t>(sprite->height - 1 - y) * row, row,
                flipped.data() + static_cast<size_t>(y) * row);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // Crisp pixels up close, no shimmer far away (one mipmap level read
  // bilinearly: blending two levels doubles the texture reads of every pixel
  // for a difference of a few levels of brightness); repeat for tiled floors.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  sprite->textureId = tex;
  impl_->textures.push_back({sprite, tex});
  return tex;
}

void Renderer::beginFrame() {
  Vec2i size = surface_->drawableSize();
  int w = std::max(1, size.x), h = std::max(1, size.y);
  if (keepsFrames_ && (w != width_ || h != height_ || !impl_->fbo)) impl_->resize(w, h);
  width_ = w;
  height_ = h;
  drawCalls_ = 0;
  frameKept_ = keepsFrames_;
  glBindFramebuffer(GL_FRAMEBUFFER, target());
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 1);
  // Nothing draws with the stencil, but clearing it with the depth lets the
  // depth buffer be filled whole instead of word by word around the stencil.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

unsigned Renderer::target() const { return frameKept_ ? impl_->fbo : 0; }

void Renderer::renderCamera(Camera& camera, bool firstCamera) {
  Impl& im = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, target());
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  if (firstCamera || camera.clearColorBuffer) {
    Rgba c = camera.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  Mat4 viewProj = camera.projectionMatrix(static_cast<float>(width_) / static_cast<float>(height_)) * camera.viewMatrix();

  const Vec3 camPos = camera.position();
  const Frustum frustum(viewProj);
  const RenderList& list = Rendering::of(world_).renderables();
  DirectionalLight* light = list.first<DirectionalLight>();

  // --- opaque geometry: what the camera can see, near to far, so hidden
  // surfaces fail the depth test before they are shaded; one draw per texture.
  im.opaque.clear();
  auto addOpaque = [&](const Node& n, Vec3 size, const std::vector<LitVertex>* shape, const Mesh* mesh, Vec3 center,
                       float radius, Rgba color, const std::shared_ptr<Sprite>& tex, Vec2 uvScale, float tileSize) {
    if (!frustum.sphereVisible(center, radius)) return;
    im.opaque.push_back({distance(center, camPos) + radius, textureFor(tex), &n, scale(n.lossyScale(), size), uvScale,
                         tileSize, color, shape, mesh});
  };
  list.forEach<BoxRenderer>([&](BoxRenderer& b) {
    const Node& n = b.node();
    Vec3 s = scale(n.lossyScale(), b.size);
    addOpaque(n, b.size, &im.cube, nullptr, n.position(), 0.5f * s.length(), b.color, b.texture, {1, 1}, b.tileSize);
  });
  list.forEach<PlaneRenderer>([&](PlaneRenderer& p) {
    const Node& n = p.node();
    Vec3 size{p.size.x, 1, p.size.y};
    Vec3 s = scale(n.lossyScale(), size);
    addOpaque(n, size, &im.plane, nullptr, n.position(), 0.5f * Vec3{s.x, 0, s.z}.length(), p.color, p.texture,
              p.tiling, p.tileSize);
  });
  list.forEach<MeshRenderer>([&](MeshRenderer& m) {
    if (!m.mesh || m.mesh->vertices.empty()) return;
    const Node& n = m.node();
    Vec3 ls = n.lossyScale();
    Vec3 mid = (m.mesh->boundsMin + m.mesh->boundsMax) * 0.5f;
    Vec3 center = n.position() + n.rotation().rotate(scale(ls, mid));
    Vec3 half = scale(m.mesh->boundsMax - m.mesh->boundsMin, ls) * 0.5f;
    addOpaque(n, Vec3::one(), nullptr, m.mesh.get(), center, half.length(), m.color, m.texture, {1, 1}, 0);
  });
  // Near first, by the far side of each bound, so that large surfaces behind
  // everything (the ground) come after what stands on them; equal distances
  // keep the order they were listed in.
  im.opaqueOrder.resize(im.opaque.size());
  for (size_t i = 0; i < im.opaqueOrder.size(); ++i) im.opaqueOrder[i] = i;
  std::stable_sort(im.opaqueOrder.begin(), im.opaqueOrder.end(),
                   [&](size_t a, size_t b) { return im.opaque[a].distance < im.opaque[b].distance; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (!im.opaque.empty()) {
    // Outside faces wind counter-clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    im.lit.use();
    Vec3 toLight = Vec3{-0.35f, 1.0f, -0.55f}.normalized();
    Vec3 lightColor{0.66f, 0.64f, 0.6f};
    Vec3 ambient{0.38f, 0.4f, 0.46f};
    if (light) {
      toLight = -light->node().forward();
      lightColor = Vec3{light->color.r, light->color.g, light->color.b} * light->intensity;
      ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
    }
    glUniformMatrix4fv(im.lit.uniform("uViewProjection"), 1, GL_FALSE, viewProj.data());
    glUniform1i(im.lit.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);

    // Textures in the order their nearest item comes; each texture's items near to far.
    std::vector<std::pair<GLuint, size_t>> runs;  // texture, first vertex
    std::vector<GLuint> textures;
    for (size_t i : im.opaqueOrder)
      if (std::find(textures.begin(), textures.end(), im.opaque[i].texture) == textures.end())
        textures.push_back(im.opaque[i].texture);
    // Planes are looked at in cells, so the parts under other planes (a
    // street beneath the yards laid over it) are left out rather than
    // depth-tested pixel by pixel.
    std::vector<PlaneOccluder> occluders;
    for (size_t i = 0; i < im.opaque.size(); ++i) {
      const Impl::OpaqueItem& it = im.opaque[i];
      if (it.shape != &im.plane) continue;
      Quat rot = it.node->rotation();
      occluders.push_back({i, it.node->position(), rot.rotate({1, 0, 0}), rot.rotate({0, 0, 1}), rot.rotate({0, 1, 0}),
                           0.5f * std::fabs(it.scale.x), 0.5f * std::fabs(it.scale.z)});
    }
    const Vec3 camForward = camera.forward();
    im.litVertices.clear();
    for (GLuint tex : textures) {
      runs.push_back({tex, im.litVertices.size()});
      for (size_t i : im.opaqueOrder) {
        const Impl::OpaqueItem& it = im.opaque[i];
        if (it.texture != tex) continue;
        Vec3 pos = it.node->position();
        Quat rot = it.node->rotation();
        float nm[9];
        normalMatrix(rot, it.scale, nm);
        // The unit shape's axes in the world, scaled: one rotation per item,
        // not one per corner.
        const Vec3 axisX = rot.rotate({1, 0, 0}) * it.scale.x, axisY = rot.rotate({0, 1, 0}) * it.scale.y,
                   axisZ = rot.rotate({0, 0, 1}) * it.scale.z;
        auto place = [&](Vec3 p) { return pos + axisX * p.x + axisY * p.y + axisZ * p.z; };
        bool litOnce = false;
        Vec3 litNormal;
        float litColor[4];
        auto emit = [&](Vec3 p, Vec3 nrm, Vec2 uv) {
          Vec3 at = place(p);
          BatchVertex v{};
          v.p[0] = at.x;
          v.p[1] = at.y;
          v.p[2] = at.z;
          if (it.tileSize > 0 && it.shape) {
            // One repeat every tileSize world units over each face, from a
            // corner: the unit shape's corner scaled to the shape's size.
            Vec3 size{std::fabs(it.scale.x), std::fabs(it.scale.y), std::fabs(it.scale.z)};
            Vec3 q = scale(p + Vec3{0.5f, 0.5f, 0.5f}, size);
            Vec2 face;
            if (std::fabs(nrm.x) > 0.5f) face = {nrm.x > 0 ? q.z : size.z - q.z, q.y};
            else if (std::fabs(nrm.y) > 0.5f) face = {q.x, nrm.y > 0 ? q.z : size.z - q.z};
            else face = {nrm.z > 0 ? size.x - q.x : q.x, q.y};
            v.uv[0] = face.x / it.tileSize;
            v.uv[1] = face.y / it.tileSize;
          } else {
            v.uv[0] = uv.x * it.uvScale.x;
            v.uv[1] = uv.y * it.uvScale.y;
          }
          // Sunlight on the face: ambient plus the light along the normal,
          // capped so lit faces keep their colour. Flat faces get exactly
          // what lighting each pixel would; curved meshes blend it across.
          // The corners of a face share its normal: light it once.
          if (!litOnce || nrm.x != litNormal.x || nrm.y != litNormal.y || nrm.z != litNormal.z) {
            Vec3 n{nm[0] * nrm.x + nm[3] * nrm.y + nm[6] * nrm.z, nm[1] * nrm.x + nm[4] * nrm.y + nm[7] * nrm.z,
                   nm[2] * nrm.x + nm[5] * nrm.y + nm[8] * nrm.z};
            float len = n.length();
            float diffuse = len > 0 ? std::max(dot(n * (1 / len), toLight), 0.0f) : 0.0f;
            litColor[0] = it.color.r * std::min(ambient.x + lightColor.x * diffuse, 1.0f);
            litColor[1] = it.color.g * std::min(ambient.y + lightColor.y * diffuse, 1.0f);
            litColor[2] = it.color.b * std::min(ambient.z + lightColor.z * diffuse, 1.0f);
            litColor[3] = it.color.a;
            litNormal = nrm;
            litOnce = true;
          }
          std::copy_n(litColor, 4, v.c);
          im.litVertices.push_back(v);
        };
        // Triangles from `first` on once more, turned round (the far side of
        // a plane or mesh): copies of what was just worked out.
        auto turnedRound = [&](size_t first) {
          size_t end = im.litVertices.size();
          for (size_t t = first; t + 2 < end; t += 3) {
            BatchVertex a = im.litVertices[t], b = im.litVertices[t + 1], c = im.litVertices[t + 2];
            im.litVertices.push_back(a);
            im.litVertices.push_back(c);
            im.litVertices.push_back(b);
          }
        };
        auto corner = [&](size_t i) {
          if (it.shape) {
            const LitVertex& lv = (*it.shape)[i];
            emit({lv.p[0], lv.p[1], lv.p[2]}, {lv.n[0], lv.n[1], lv.n[2]}, {lv.uv[0], lv.uv[1]});
          } else {
            const Mesh::Vertex& mv = it.mesh->vertices[i];
            emit(mv.position, mv.normal, mv.uv);
          }
        };
        if (it.shape == &im.plane && occluders.size() > 1) {
          // Which cells of it another plane covers.
          constexpr float kCell = 4;  // world units
          int nu = std::clamp(static_cast<int>(std::ceil(std::fabs(it.scale.x) / kCell)), 1, 64);
          int nv = std::clamp(static_cast<int>(std::ceil(std::fabs(it.scale.z) / kCell)), 1, 64);
          auto local = [](int k, int n) { return -0.5f + static_cast<float>(k) / static_cast<float>(n); };
          // The corners of the cells, shared by neighbours.
          im.cellCorners.clear();
          for (int cv = 0; cv <= nv; ++cv)
            for (int cu = 0; cu <= nu; ++cu) im.cellCorners.push_back(place({local(cu, nu), 0, local(cv, nv)}));
          auto world = [&](int cu, int cv) { return im.cellCorners[static_cast<size_t>(cv * (nu + 1) + cu)]; };
          im.cellShown.assign(static_cast<size_t>(nu) * static_cast<size_t>(nv), 1);
          bool anyHidden = false;
          for (int cv = 0; cv < nv; ++cv)
            for (int cu = 0; cu < nu; ++cu) {
              Vec3 c[4] = {world(cu, cv), world(cu + 1, cv), world(cu + 1, cv + 1), world(cu, cv + 1)};
              // Cells out of view are not looked at: clipping them costs nothing.
              if (!frustum.sphereVisible((c[0] + c[2]) * 0.5f, 0.5f * distance(c[0], c[2]))) continue;
              bool hidden = std::any_of(occluders.begin(), occluders.end(), [&](const PlaneOccluder& o) {
                return o.item != i && coveredBy(o, c, 4, camPos, camForward, camera.nearClip);
              });
              if (!hidden) continue;
              im.cellShown[static_cast<size_t>(cv * nu + cu)] = 0;
              anyHidden = true;
            }
          // A plane with nothing over it stays one piece; one partly covered
          // is drawn cell by cell, corners shared, so no seam can open.
          if (!anyHidden) nu = nv = 1;
          for (int cv = 0; cv < nv; ++cv)
            for (int cu = 0; cu < nu; ++cu) {
              if (anyHidden && !im.cellShown[static_cast<size_t>(cv * nu + cu)]) continue;
              float a0 = local(cu, nu), a1 = local(cu + 1, nu), b0 = local(cv, nv), b1 = local(cv + 1, nv);
              // The unit plane's two triangles over the cell, then turned round.
              const float quad[6][2] = {{a0, b0}, {a1, b0}, {a1, b1}, {a0, b0}, {a1, b1}, {a0, b1}};
              size_t first = im.litVertices.size();
              for (const auto& q : quad) emit({q[0], 0, q[1]}, {0, 1, 0}, {q[0] + 0.5f, q[1] + 0.5f});
              turnedRound(first);
            }
          continue;
        }
        size_t corners = it.shape ? it.shape->size() : it.mesh->vertices.size();
        corners -= corners % 3;
        // Faces turned away from the camera are left out. A box is closed, so
        // what they would have drawn is always covered by its near side; a
        // mirrored box (an odd number of negative scales) has its corners the
        // other way round, so they are turned back. Planes and meshes can be
        // seen from behind too and go in both ways round.
        bool closed = it.shape == &im.cube;
        bool mirrored = it.scale.x * it.scale.y * it.scale.z < 0;
        size_t first = im.litVertices.size();
        if (!closed || !mirrored)
          for (size_t i = 0; i < corners; ++i) corner(i);
        if (!closed)
          turnedRound(first);
        else if (mirrored)
          for (size_t t = 0; t < corners; t += 3) {
            corner(t);
            corner(t + 2);
            corner(t + 1);
          }
      }
    }
    glBindVertexArray(im.litVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.litVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(im.litVertices.size() * sizeof(BatchVertex)),
                 im.litVertices.data(), GL_STREAM_DRAW);
    for (size_t r = 0; r < runs.size(); ++r) {
      size_t end = r + 1 < runs.size() ? runs[r + 1].second : im.litVertices.size();
      glBindTexture(GL_TEXTURE_2D, runs[r].first);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs[r].second), static_cast<GLsizei>(end - runs[r].second));
      ++drawCalls_;
    }
    glDisable(GL_CULL_FACE);
  }

  // --- fans on the ground: blended over the opaque world, under the sprites;
  // all of them in one draw.
  {
    std::vector<LineVertex> v;
    list.forEach<FanRenderer>([&](FanRenderer& f) {
      if (f.rim.size() < 2) return;
      float reach = 0;
      for (const Vec3& p : f.rim) reach = std::max(reach, distance(p, f.center));
      if (!frustum.sphereVisible(f.center, reach)) return;
      const Rgba& a = f.centerColor;
      const Rgba& b = f.rimColor;
      for (size_t i = 0; i + 1 < f.rim.size(); ++i) {
        const Vec3 &p = f.rim[i], &q = f.rim[i + 1];
        v.push_back({{f.center.x, f.center.y, f.center.z}, {a.r, a.g, a.b, a.a}});
        v.push_back({{p.x, p.y, p.z}, {b.r, b.g, b.b, b.a}});
        v.push_back({{q.x, q.y, q.z}, {b.r, b.g, b.b, b.a}});
      }
    });
    if (!v.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      im.line.use();
      glUniformMatrix4fv(im.line.uniform("uViewProjection"), 1, GL_FALSE, viewProj.data());
      glBindVertexArray(im.lineVao);
      glBindBuffer(GL_ARRAY_BUFFER, im.lineVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
      ++drawCalls_;
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }

  // --- sprites: behind first, blended, testing depth without writing it.
  // The drawing order is sorting order, then distance; neighbours in that
  // order that share a texture go into one draw, which paints exactly what
  // drawing them one by one would.
  im.spriteItems.clear();
  im.spriteQuads.clear();
  Vec3 camForward = camera.forward();
  list.forEach<SpriteRenderer>([&](SpriteRenderer& r) {
    if (!r.sprite) return;
    Vec3 right, up;
    spriteAxes(r, camForward, right, up);
    Vec3 ls = r.node().lossyScale();
    Vec3 pos = r.node().position();
    auto c = spriteCorners(*r.sprite, pos, right, up, {std::fabs(ls.x), ls.y});
    if (!frustum.anyVisible(c.data(), c.size())) return;
    // A mirrored node (negative x scale) flips the picture like flipX does.
    bool flip = r.flipX != (ls.x < 0);
    SpriteDrawItem item;
    item.renderer = &r;
    item.sortingOrder = r.sortingOrder;
    item.distance = distance(pos, camPos);
    item.submitted = im.spriteQuads.size();
    im.spriteItems.push_back(item);
    im.spriteQuads.push_back({c, flip ? 1.f : 0.f, flip ? 0.f : 1.f, r.color, textureFor(r.sprite)});
  });
  sortForDrawing(im.spriteItems);
  if (!im.spriteItems.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    im.sprite.use();
    glUniformMatrix4fv(im.sprite.uniform("uViewProjection"), 1, GL_FALSE, viewProj.data());
    glUniform1i(im.sprite.uniform("uTexture"), 0);
    im.spriteVertices.clear();
    std::vector<std::pair<GLuint, size_t>> runs;  // texture, first vertex
    for (const SpriteDrawItem& item : im.spriteItems) {
      const Impl::SpriteQuad& q = im.spriteQuads[item.submitted];
      if (runs.empty() || runs.back().first != q.texture) runs.push_back({q.texture, im.spriteVertices.size()});
      auto vertex = [&](int k, float u, float v) {
        const Vec3& p = q.corners[static_cast<size_t>(k)];
        im.spriteVertices.push_back({{p.x, p.y, p.z}, {u, v}, {q.color.r, q.color.g, q.color.b, q.color.a}});
      };
      // The fan 0-1-2-3 as two triangles with the same diagonal.
      vertex(0, q.u0, 0);
      vertex(1, q.u1, 0);
      vertex(2, q.u1, 1);
      vertex(0, q.u0, 0);
      vertex(2, q.u1, 1);
      vertex(3, q.u0, 1);
    }
    glBindVertexArray(im.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(im.spriteVertices.size() * sizeof(SpriteVertex)),
                 im.spriteVertices.data(), GL_STREAM_DRAW);
    for (size_t r = 0; r < runs.size(); ++r) {
      size_t end = r + 1 < runs.size() ? runs[r + 1].second : im.spriteVertices.size();
      glBindTexture(GL_TEXTURE_2D, runs[r].first);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs[r].second), static_cast<GLsizei>(end - runs[r].second));
      ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
  }

  // --- debug shapes over everything
  if (auto* dd = world_.service<DebugDraw>(); dd && dd->enabled() && !dd->lines().empty()) {
    std::vector<LineVertex> v;
    v.reserve(dd->lines().size() * 2);
    for (auto& l : dd->lines()) {
      v.push_back({{l.a.x, l.a.y, l.a.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
      v.push_back({{l.b.x, l.b.y, l.b.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    im.line.use();
    glUniformMatrix4fv(im.line.uniform("uViewProjection"), 1, GL_FALSE, viewProj.data());
    glBindVertexArray(im.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::endFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, target());
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  std::vector<int> ids;
  for (auto& p : passes_) ids.push_back(p.id);
  for (int id : ids) {
    auto it = std::find_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; });
    if (it == passes_.end()) continue;
    OverlayPass fn = it->fn;
    fn(width_, height_);
    // Passes leave state as they like; the next pass and frame must not care.
    glBindFramebuffer(GL_FRAMEBUFFER, target());
    glViewport(0, 0, width_, height_);
  }
  glUseProgram(0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);

  if (frameKept_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    keptFrames_ = framesDrawn_ + 1;
  }
  surface_->swapBuffers();
  lastFrameDrawCalls_ = drawCalls_;
  ++framesDrawn_;
  if (framesDrawn_ % 240 == 0) impl_->collectGarbage();
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  // Only a kept frame is still there once it has been presented.
  if (framesDrawn_ == 0 || !impl_->fbo || keptFrames_ != framesDrawn_) return false;
  width = width_;
  height = height_;
  size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> raw(row * static_cast<size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  // GL reads bottom row first; pictures are stored top row first.
  rgba.resize(raw.size());
  for (int y = 0; y < height_; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(height_ - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
  return true;
}

bool Renderer::captureScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!readPixels(rgba, w, h)) {
    world_.log().errorf("Renderer: the last frame was not kept (or none was drawn yet), so no screenshot for {}", path);
    return false;
  }
  // Screenshots are opaque, whatever alpha the passes left behind.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    world_.log().errorf("Renderer: cannot write the screenshot {}", path);
    return false;
  }
  world_.log().infof("Renderer: screenshot {} ({}x{})", path, w, h);
  return true;
}

bool captureScreenshot(World& world, const std::string& path) {
  auto* r = world.service<Renderer>();
  if (!r) {
    world.log().errorf("Renderer: no window, so no screenshot for {}", path);
    return false;
  }
  return r->captureScreenshot(path);
}

}  // namespace kelto
