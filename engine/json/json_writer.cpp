/*
 * Appends compact JSON for a value tree to the caller's string, keeping what is already in it. The
 * writer recurses, so call depth follows the nesting of arrays and objects. Keys and string values
 * share one escaping routine, and the string-returning forms run the appending ones on an empty
 * string, so both give the same text.
 */
#include "engine/json/json_writer.h"

#include <charconv>
#include <cmath>

namespace kelto {

void appendJsonNumber(double d, std::string& out) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // Also catches -0.0, which equals 0 but would keep its sign in to_chars.
  if (d == 0) {
    out += '0';
    return;
  }
  // Fixed notation without a precision gives the fewest digits that read
  // back to the same double. The longest case is the smallest subnormal,
  // "0." followed by 323 more digits.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  // to_chars adds no terminating null; the returned pointer marks the end.
  out.append(buf, r.ptr);
}

std::string formatJsonNumber(double d) {
  std::string s;
  appendJsonNumber(d, s);
  return s;
}

void appendJsonString(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the bytes that need no escaping
  for (size_t i = 0; i < s.size(); ++i) {
    // As a signed char, a byte of 0x80 or more would be negative and fall into the escapes.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Flushes the plain run before the escape: in a"b the quote at index 1 writes a, run becomes
    // 2, and the append after the loop writes b.
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void writeJson(const JsonValue& value, std::string& out) {
  switch (value.type()) {
    case JsonValue::Type::Null: out += "null"; return;
    case JsonValue::Type::Bool: out += value.asBool() ? "true" : "false"; return;
    case JsonValue::Type::Number: appendJsonNumber(value.asNumber(), out); return;
    case JsonValue::Type::String: appendJsonString(value.stringView(), out); return;
    case JsonValue::Type::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : value.elements()) {
        if (!first) out += ',';
        first = false;
        writeJson(e, out);
      }
      out += ']';
      return;
    }
    case JsonValue::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& m : value.members()) {
        if (!first) out += ',';
        first = false;
        appendJsonString(m.key.view(), out);
        out += ':';
        writeJson(m.value, out);
      }
      out += '}';
      return;
    }
  }
}

std::string writeJson(const JsonValue& value) {
  std::string out;
  writeJson(value, out);
  return out;
}

}  // namespace kelto
