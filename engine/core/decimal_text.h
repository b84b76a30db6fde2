// Whether a text spells a plain decimal number (" 2 ", "-1.5", "3e2"), as
// designers type numbers into data. Hexadecimal, "inf" and "nan" do not count.
#pragma once

#include <optional>
#include <string_view>

namespace kelto {

// The number's text without the blanks around it, or nothing when the text
// is not one decimal number.
std::optional<std::string_view> decimalNumberText(std::string_view s);
// The number the text spells, or 0 when it spells none.
double decimalTextAsDouble(std::string_view s);
float decimalTextAsFloat(std::string_view s);

}  // namespace kelto
