// The bytes of a PCM WAV file, for tests that write sounds into an assets folder.
#pragma once

#include <cstdint>
#include <string>

namespace kelto::test {

// `frames` frames of a ramp (so conversions can be checked); bits 8, 16 or 32
// (32 is float, format 3); `format` is the header's format tag.
std::string pcmWav(int rate, int channels, int bits, int frames, uint16_t format = 1);

}  // namespace kelto::test
