/*
 * Copies the format in one pass, so braces inside an inserted argument are not expanded again.
 */
#include "game/text_format.h"

#include <cctype>

namespace kelto {

std::string formatPlaceholders(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{') {
      size_t j = i + 1;
      size_t n = 0;
      bool digits = false;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
        n = n * 10 + static_cast<size_t>(format[j] - '0');
        digits = true;
        ++j;
        // Keeps a long digit run from overflowing n: "{12345}" stops at 1234, finds no closing
        // brace and stays literal.
        if (n > 1000) break;
      }
      if (digits && j < format.size() && format[j] == '}' && n < args.size()) {
        out += args[n];
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace kelto
