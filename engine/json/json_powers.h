// Powers of ten as 128-bit significands, for reading decimal numbers exactly
// with one or two 64-bit multiplications.
#pragma once

#include <cstdint>

namespace kelto::json_detail {

constexpr int kFirstPowerOfTen = -342;
constexpr int kLastPowerOfTen = 308;

// [q - kFirstPowerOfTen] = {high, low} 64 bits of 5^q, normalised.
extern const uint64_t kPowersOfFive[kLastPowerOfTen - kFirstPowerOfTen + 1][2];

}  // namespace kelto::json_detail
