/*
 * Both conversions pass through one hand-written grammar check, so strtod and strtof see just the
 * accepted slice; left alone they would also take hexadecimal, "inf" or a number followed by other
 * text.
 */
#include "engine/core/decimal_text.h"

#include <cstdlib>
#include <string>

namespace kelto {

std::optional<std::string_view> decimalNumberText(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  auto digit = [&](size_t i) { return i < e && s[i] >= '0' && s[i] <= '9'; };
  size_t i = b;
  if (i < e && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < e && s[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  // Digits on both sides of the point share one count, so "5." and ".5" pass while "", "+" and "."
  // end here.
  if (digits == 0) return std::nullopt;
  if (i < e && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < e && (s[j] == '+' || s[j] == '-')) ++j;
    if (!digit(j)) return std::nullopt;
    while (digit(j)) ++j;
    i = j;
  }
  if (i != e) return std::nullopt;
  return s.substr(b, e - b);
}

double decimalTextAsDouble(std::string_view s) {
  auto t = decimalNumberText(s);
  return t ? std::strtod(std::string(*t).c_str(), nullptr) : 0.0;
}

float decimalTextAsFloat(std::string_view s) {
  auto t = decimalNumberText(s);
  return t ? std::strtof(std::string(*t).c_str(), nullptr) : 0.0f;
}

}  // namespace kelto
