#include "engine/render/gl/renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/fan_renderer.h"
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
  float p[3], uv[2];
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

GLuint makeLitVao(const void* data, size_t bytes, GLuint& vbo, GLenum usage = GL_STATIC_DRAW) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  return vao;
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

}  // namespace

struct Renderer::Impl {
  GlProgram lit, sprite, line;
  GLuint cubeVao = 0, cubeVbo = 0, planeVao = 0, planeVbo = 0;
  GLuint spriteVao = 0, spriteVbo = 0, lineVao = 0, lineVbo = 0;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  GLuint whiteTexture = 0;
  GLsizei cubeCount = 0, planeCount = 0;
  struct Uploaded {
    std::weak_ptr<Sprite> sprite;
    GLuint texture;
  };
  struct UploadedMesh {
    std::weak_ptr<Mesh> mesh;
    GLuint vao, vbo;
  };
  std::vector<Uploaded> textures;
  std::vector<UploadedMesh> meshes;

  GLuint meshVao(const std::shared_ptr<Mesh>& m) {
    if (m->vertexArray) return m->vertexArray;
    std::vector<LitVertex> v;
    v.reserve(m->vertices.size());
    for (auto& x : m->vertices)
      v.push_back({{x.position.x, x.position.y, x.position.z}, {x.normal.x, x.normal.y, x.normal.z}, {x.uv.x, x.uv.y}});
    GLuint vbo = 0;
    GLuint vao = makeLitVao(v.data(), v.size() * sizeof(LitVertex), vbo);
    m->vertexArray = vao;
    m->vertexBuffer = vbo;
    meshes.push_back({m, vao, vbo});
    return vao;
  }

  // Frees the GPU copies of resources nobody holds any more.
  void collectGarbage() {
    for (auto& t : textures)
      if (t.sprite.expired() && t.texture) {
        glDeleteTextures(1, &t.texture);
        t.texture = 0;
      }
    std::erase_if(textures, [](const Uploaded& t) { return t.texture == 0; });
    for (auto& m : meshes)
      if (m.mesh.expired() && m.vao) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        m.vao = 0;
      }
    std::erase_if(meshes, [](const UploadedMesh& m) { return m.vao == 0; });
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
  if (!impl_->lit.build("lit", shaders::kLitVertex, shaders::kLitFragment, log) ||
      !impl_->sprite.build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, log) ||
      !impl_->line.build("line", shaders::kLineVertex, shaders::kLineFragment, log))
    return false;
  auto cube = unitCube();
  impl_->cubeVao = makeLitVao(cube.data(), cube.size() * sizeof(LitVertex), impl_->cubeVbo);
  impl_->cubeCount = static_cast<GLsizei>(cube.size());
  auto plane = unitPlane();
  impl_->planeVao = makeLitVao(plane.data(), plane.size() * sizeof(LitVertex), impl_->planeVbo);
  impl_->planeCount = static_cast<GLsizei>(plane.size());

  glGenVertexArrays(1, &impl_->spriteVao);
  glGenBuffers(1, &impl_->spriteVbo);
  glBindVertexArray(impl_->spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->spriteVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(SpriteVertex) * 4, nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(3 * sizeof(float)));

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
  for (auto& m : impl_->meshes) {
    if (auto mesh = m.mesh.lock()) mesh->vertexArray = mesh->vertexBuffer = 0;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  GLuint vaos[] = {impl_->cubeVao, impl_->planeVao, impl_->spriteVao, impl_->lineVao};
  GLuint vbos[] = {impl_->cubeVbo, impl_->planeVbo, impl_->spriteVbo, impl_->lineVbo};
  glDeleteVertexArrays(4, vaos);
  glDeleteBuffers(4, vbos);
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
  // Crisp pixels up close, no shimmer far away; repeat for tiled floors.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  sprite->textureId = tex;
  impl_->textures.push_back({sprite, tex});
  return tex;
}

void Renderer::beginFrame() {
  Vec2i size = surface_->drawableSize();
  int w = std::max(1, size.x), h = std::max(1, size.y);
  if (w != width_ || h != height_ || !impl_->fbo) {
    impl_->resize(w, h);
    width_ = w;
    height_ = h;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::renderCamera(Camera& camera, bool firstCamera) {
  Impl& im = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, im.fbo);
  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  if (firstCamera || camera.clearColorBuffer) {
    Rgba c = camera.clearColor;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  Mat4 viewProj = camera.projectionMatrix(static_cast<float>(width_) / static_cast<float>(height_)) * camera.viewMatrix();

  std::vector<BoxRenderer*> boxes;
  std::vector<PlaneRenderer*> planes;
  std::vector<MeshRenderer*> meshes;
  std::vector<SpriteRenderer*> sprites;
  std::vector<FanRenderer*> fans;
  DirectionalLight* light = nullptr;
  for (Component* c : world_.activeComponents()) {
    if (auto* b = dynamic_cast<BoxRenderer*>(c)) boxes.push_back(b);
    else if (auto* p = dynamic_cast<PlaneRenderer*>(c)) planes.push_back(p);
    else if (auto* m = dynamic_cast<MeshRenderer*>(c)) meshes.push_back(m);
    else if (auto* s = dynamic_cast<SpriteRenderer*>(c)) sprites.push_back(s);
    else if (auto* f = dynamic_cast<FanRenderer*>(c)) fans.push_back(f);
    else if (auto* l = dynamic_cast<DirectionalLight*>(c); l && !light) light = l;
  }

  // --- opaque geometry
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  im.lit.use();
  Vec3 toLight = Vec3{-0.35f, 1.0f, -0.55f}.normalized();
  Vec3 lightColor{0.66f, 0.64f, 0.6f};
  Vec3 ambient{0.38f, 0.4f, 0.46f};
  if (light) {
    toLight = -light->node().forward();
    lightColor = Vec3{light->color.r, light->color.g, light->color.b} * light->intensity;
    ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
  }
  glUniform3f(im.lit.uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  glUniform3f(im.lit.uniform("uLightColor"), lightColor.x, lightColor.y, lightColor.z);
  glUniform3f(im.lit.uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
  glUniform1i(im.lit.uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);

  // tileSize > 0: the texture repeats every tileSize world units over the
  // shape, whatever its size; otherwise its own uv times uvScale.
  auto drawLit = [&](GLuint vao, GLsizei count, const Node& n, Vec3 extraScale, Rgba color,
                     const std::shared_ptr<Sprite>& tex, Vec2 uvScale, float tileSize = 0) {
    Vec3 s = scale(n.lossyScale(), extraScale);
    glUniform1i(im.lit.uniform("uUvMode"), tileSize > 0 ? 1 : 0);
    if (tileSize > 0) {
      glUniform3f(im.lit.uniform("uUvSize"), std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
      glUniform1f(im.lit.uniform("uTileSize"), tileSize);
    }
    Mat4 model = Mat4::trs(n.position(), n.rotation(), s);
    Mat4 mvp = viewProj * model;
    float nm[9];
    normalMatrix(n.rotation(), s, nm);
    glUniformMatrix4fv(im.lit.uniform("uMvp"), 1, GL_FALSE, mvp.data());
    glUniformMatrix3fv(im.lit.uniform("uNormalMatrix"), 1, GL_FALSE, nm);
    glUniform2f(im.lit.uniform("uUvScale"), uvScale.x, uvScale.y);
    glUniform4f(im.lit.uniform("uColor"), color.r, color.g, color.b, color.a);
    glUniform1i(im.lit.uniform("uUseTexture"), tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, textureFor(tex));
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, count);
  };
  for (auto* b : boxes)
    drawLit(im.cubeVao, im.cubeCount, b->node(), b->size, b->color, b->texture, {1, 1}, b->tileSize);
  for (auto* p : planes)
    drawLit(im.planeVao, im.planeCount, p->node(), {p->size.x, 1, p->size.y}, p->color, p->texture, p->tiling,
            p->tileSize);
  for (auto* m : meshes) {
    if (!m->mesh || m->mesh->vertices.empty()) continue;
    drawLit(im.meshVao(m->mesh), static_cast<GLsizei>(m->mesh->vertices.size()), m->node(), Vec3::one(), m->color,
            m->texture, {1, 1});
  }

  // --- fans on the ground: blended over the opaque world, under the sprites
  if (!fans.empty()) {
    std::vector<LineVertex> v;
    for (const FanRenderer* f : fans) {
      const Rgba& a = f->centerColor;
      const Rgba& b = f->rimColor;
      for (size_t i = 0; i + 1 < f->rim.size(); ++i) {
        const Vec3 &p = f->rim[i], &q = f->rim[i + 1];
        v.push_back({{f->center.x, f->center.y, f->center.z}, {a.r, a.g, a.b, a.a}});
        v.push_back({{p.x, p.y, p.z}, {b.r, b.g, b.b, b.a}});
        v.push_back({{q.x, q.y, q.z}, {b.r, b.g, b.b, b.a}});
      }
    }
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
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }

  // --- sprites: behind first, blended, testing depth without writing it
  auto order = collectSprites(sprites, camera.position());
  if (!order.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    im.sprite.use();
    glUniformMatrix4fv(im.sprite.uniform("uViewProjection"), 1, GL_FALSE, viewProj.data());
    glUniform1i(im.sprite.uniform("uTexture"), 0);
    glBindVertexArray(im.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.spriteVbo);
    Vec3 camForward = camera.forward();
    for (const auto& item : order) {
      const SpriteRenderer& r = *item.renderer;
      Vec3 right, up;
      spriteAxes(r, camForward, right, up);
      Vec3 ls = r.node().lossyScale();
      auto c = spriteCorners(*r.sprite, r.node().position(), right, up, {std::fabs(ls.x), ls.y});
      // A mirrored node (negative x scale) flips the picture like flipX does.
      bool flip = r.flipX != (ls.x < 0);
      float u0 = flip ? 1.f : 0.f, u1 = flip ? 0.f : 1.f;
      SpriteVertex v[4] = {{{c[0].x, c[0].y, c[0].z}, {u0, 0}},
                           {{c[1].x, c[1].y, c[1].z}, {u1, 0}},
                           {{c[2].x, c[2].y, c[2].z}, {u1, 1}},
                           {{c[3].x, c[3].y, c[3].z}, {u0, 1}}};
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
      glUniform4f(im.sprite.uniform("uColor"), r.color.r, r.color.g, r.color.b, r.color.a);
      glBindTexture(GL_TEXTURE_2D, textureFor(r.sprite));
      glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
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
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::endFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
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
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glViewport(0, 0, width_, height_);
  }
  glUseProgram(0);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  surface_->swapBuffers();
  ++framesDrawn_;
  if (framesDrawn_ % 240 == 0) impl_->collectGarbage();
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (framesDrawn_ == 0 || !impl_->fbo) return false;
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
    world_.log().errorf("Renderer: no frame has been drawn yet, so no screenshot for {}", path);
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
