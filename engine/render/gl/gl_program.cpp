#include "engine/render/gl/gl_program.h"

#include <vector>

namespace kelto {
namespace {

GLuint compile(GLenum type, const char* source, const char* name, Log& log) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log.errorf("Renderer: the {} shader of \"{}\" does not compile: {}",
               type == GL_VERTEX_SHADER ? "vertex" : "fragment", name, text.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* name, const char* vs, const char* fs, Log& log) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, name, log);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, name, log);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(p, sizeof text, nullptr, text);
    log.errorf("Renderer: the program \"{}\" does not link: {}", name, text);
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

GLint GlProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

namespace shaders {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
uniform vec2 uUvScale;
// 1: texture coordinates from the shape's world size (boxes and planes on the
// unit shapes), one repeat every uTileSize units, starting at a corner.
uniform int uUvMode;
uniform vec3 uUvSize;
uniform float uTileSize;
out vec3 vNormal;
out vec2 vUv;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
  vNormal = uNormalMatrix * aNormal;
  if (uUvMode == 1) {
    vec3 p = (aPos + 0.5) * uUvSize;
    vec3 n = abs(aNormal);
    vec2 w;
    if (n.x > 0.5) w = vec2(aNormal.x > 0.0 ? p.z : uUvSize.z - p.z, p.y);
    else if (n.y > 0.5) w = vec2(p.x, aNormal.y > 0.0 ? p.z : uUvSize.z - p.z);
    else w = vec2(aNormal.z > 0.0 ? uUvSize.x - p.x : p.x, p.y);
    vUv = w / uTileSize;
  } else {
    vUv = aUv * uUvScale;
  }
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uUseTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 base = uColor;
  if (uUseTexture != 0) base *= texture(uTexture, vUv);
  float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
  fragColor = vec4(base.rgb * min(uAmbient + uLightColor * diffuse, vec3(1.0)), base.a);
}
)";

const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
  gl_Position = uViewProjection * vec4(aPos, 1.0);
  vUv = aUv;
}
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * uColor;
  // Fully clear texels would only cost blending work.
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPos, 1.0);
  vColor = aColor;
}
)";

const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace shaders
}  // namespace kelto
