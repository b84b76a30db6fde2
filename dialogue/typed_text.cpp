#include "dialogue/typed_text.h"

#include <algorithm>

namespace kelto {
namespace {

// Decodes one UTF-8 sequence at `i`; a malformed byte reads as U+FFFD, one
// byte long, so broken text still types.
char32_t decodeAt(const std::string& s, size_t i, size_t& length) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  length = 1;
  if (b0 < 0x80) return b0;
  size_t need = b0 >= 0xF5 ? 0 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 ? 1 : 0;
  if (need == 0 || i + need >= s.size()) return 0xFFFD;
  char32_t cp = b0 & (0x3F >> need);
  for (size_t k = 1; k <= need; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0xFFFD;
  length = need + 1;
  return cp;
}

}  // namespace

TypedText::TypedText(std::string text) : text_(std::move(text)) {
  ends_.push_back(0);
  size_t i = 0;
  while (i < text_.size()) {
    size_t len = 1;
    char32_t cp = decodeAt(text_, i, len);
    uint32_t end = static_cast<uint32_t>(i + len);
    if (cp >= 0x10000) {
      char32_t v = cp - 0x10000;
      units_.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units_.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
      ends_.push_back(static_cast<uint32_t>(i));  // half a pair shows nothing of it
      ends_.push_back(end);
    } else {
      units_.push_back(static_cast<char16_t>(cp));
      ends_.push_back(end);
    }
    i += len;
  }
}

char16_t TypedText::unitAt(int32_t i) const {
  if (i < 0 || i >= length()) return 0;
  return units_[static_cast<size_t>(i)];
}

std::string_view TypedText::prefix(int32_t count) const {
  int32_t n = std::clamp(count, 0, length());
  return std::string_view(text_).substr(0, ends_[static_cast<size_t>(n)]);
}

}  // namespace kelto
