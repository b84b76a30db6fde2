// libFuzzer target for the scene loader (built with -DKELTO_FUZZ=ON and clang):
// any bytes as a scene file must load or fail with errors, never crash. A
// finding is saved as a file: add it to corpus/scene/ so the replay test in
// tests/scene keeps it fixed. The test probe components are compiled in so
// that every kind of field has a type to land in.
#include <cstddef>
#include <cstdint>

#include "engine/scene/scene_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelto::runSceneFuzzInput(data, size, KELTO_SCENE_FUZZ_ASSETS);
  return 0;
}
