/*
 * Turns GLSL source into a linked program and holds the shader texts the world is drawn with. A
 * build compiles both stages, links them and keeps the program only if every step succeeds;
 * failures are logged with the driver's text. Uniform locations are then looked up once per name
 * and remembered. All of it needs a current GL context, the destructor included.
 */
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
    // The reported length counts the terminating zero; at least one char is kept so an empty log
    // still prints as a string.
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
  // Both stages are compiled before this check, so one build reports errors in either; a stage
  // that did compile is freed here.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion and go away with the program.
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
  // A name the program lacks gives -1, which is cached too; GL ignores uniform writes to -1.
  GLint loc = glGetUniformLocation(program_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

namespace shaders {

const char* const kBatchVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

// The colour comes lit from the vertices; untextured geometry samples a
// white texel, which leaves it as it is.
const char* const kLitFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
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
