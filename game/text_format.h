// Fills numbered placeholders ({0}, {1}, ...) of a text-bank format; unknown
// or malformed placeholders are left as they are.
#pragma once

#include <string>
#include <vector>

namespace kelto {

std::string formatPlaceholders(const std::string& format, const std::vector<std::string>& args);

}  // namespace kelto
