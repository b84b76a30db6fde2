/*
 * Builds a WAV file in memory. The samples are packed first, because two size fields in the header
 * in front of them depend on their byte count.
 */
#include "tests/support/wav_bytes.h"

#include <cstring>

namespace kelto::test {
namespace {

// Low byte first, as RIFF wants on any host: 0x1234 is stored as 34 12.
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v & 0xffff));
  put16(s, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string pcmWav(int rate, int channels, int bits, int frames, uint16_t format) {
  std::string data;
  int bytesPer = bits / 8;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      // 8-bit samples are unsigned with silence at 128, so this ramp starts there.
      if (bits == 8)
        data.push_back(static_cast<char>(128 + (f % 64)));
      else if (bits == 16)
        put16(data, static_cast<uint16_t>(static_cast<int16_t>(f * 100)));
      else if (bits == 32) {
        float v = 0.5f;
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put32(data, u);
      }
    }
  std::string s = "RIFF";
  // Size of what follows this field: the 44 header bytes less the first 8, plus the samples.
  put32(s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, format);
  put16(s, static_cast<uint16_t>(channels));
  put32(s, static_cast<uint32_t>(rate));
  put32(s, static_cast<uint32_t>(rate * channels * bytesPer));
  put16(s, static_cast<uint16_t>(channels * bytesPer));
  put16(s, static_cast<uint16_t>(bits));
  s += "data";
  put32(s, static_cast<uint32_t>(data.size()));
  return s + data;
}

}  // namespace kelto::test
