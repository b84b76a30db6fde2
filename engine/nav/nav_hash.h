// FNV-1a 64: a small hash that is the same on every run and build, so it can
// name files on disk (std::hash promises neither).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelto {

class Fnv1a64 {
 public:
  void add(const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  void addU64(uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    add(b, 8);
  }
  // Floats by bit pattern; -0 counts as 0 so equal values hash equal.
  void addFloat(float f) {
    if (f == 0.0f) f = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    addU64(bits);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

inline uint64_t fnv1a64(const void* data, size_t size) {
  Fnv1a64 h;
  h.add(data, size);
  return h.value();
}

}  // namespace kelto
