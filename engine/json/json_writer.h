// Compact JSON text: no spaces, keys in double quotes, numbers in plain
// decimal (never an exponent) in the shortest form that reads back the same.
#pragma once

#include <string>

#include "engine/json/json_value.h"

namespace kelto {

std::string writeJson(const JsonValue& value);
void writeJson(const JsonValue& value, std::string& out);
// "3", "-0.5", "100000000000000000000", "0.000001"; NaN and infinities, which
// JSON cannot hold, are "null". Negative zero prints as "0".
std::string formatJsonNumber(double d);
void appendJsonNumber(double d, std::string& out);
// The quoted, escaped form of a string; bytes of 0x80 and up pass through.
void appendJsonString(std::string_view s, std::string& out);

}  // namespace kelto
