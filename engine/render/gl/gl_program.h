// A compiled and linked GLSL program with uniform lookup by name. Compile and
// link errors go to the log with the driver's message.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/log.h"

namespace kelto {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool build(const char* name, const char* vertexSource, const char* fragmentSource, Log& log);
  bool ok() const { return program_ != 0; }
  void use() const { glUseProgram(program_); }
  GLint uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

// The shaders the world is drawn with.
namespace shaders {
// Opaque geometry and sprites come in batches of world-space vertices that
// carry their own colour; both pass through the same vertex stage and differ
// in how their fragments are shaded.
extern const char* const kBatchVertex;
extern const char* const kLitFragment;
extern const char* const kSpriteFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
}  // namespace shaders

}  // namespace kelto
