// A dialogue box's text measured the way typing counts it: in 16-bit text
// units, so a character outside the basic plane takes two positions, while the
// text itself stays UTF-8 for the UI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

class TypedText {
 public:
  TypedText() = default;
  explicit TypedText(std::string text);

  const std::string& text() const { return text_; }
  // How many 16-bit units the text has.
  int32_t length() const { return static_cast<int32_t>(units_.size()); }
  // The 16-bit unit at a position (0 outside the text).
  char16_t unitAt(int32_t i) const;
  // The first `count` units (clamped to the text) as UTF-8. A count that
  // falls between the two halves of a pair stops before that character.
  std::string_view prefix(int32_t count) const;

 private:
  std::string text_;
  std::vector<char16_t> units_;
  // Byte offset at which the first i units end, for i from 0 to length().
  std::vector<uint32_t> ends_;
};

}  // namespace kelto
