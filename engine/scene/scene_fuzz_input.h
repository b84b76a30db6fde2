// One input of the scene loader's fuzz target (and of its corpus replay in the
// tests): the bytes as a scene file, validated and built dormant into a fresh
// World whose Resources read `assetsDir`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelto {

void runSceneFuzzInput(const uint8_t* data, size_t size, const std::string& assetsDir);

}  // namespace kelto
