#include "engine/json/json_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kelto {
namespace {

bool isIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool isIdentPart(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  JsonParseResult run() {
    JsonParseResult r;
    // Some editors start UTF-8 files with a byte-order mark.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    skipSpace();
    if (!parseValue(r.value, 0)) return fail(std::move(r));
    skipSpace();
    if (pos_ < s_.size()) {
      error("unexpected text after the value");
      return fail(std::move(r));
    }
    return r;
  }

 private:
  JsonParseResult fail(JsonParseResult r) {
    r.value = JsonValue();
    JsonError e;
    e.message = std::move(message_);
    // Line and column are worked out once, only on failure.
    size_t end = std::min(errorPos_, s_.size());
    for (size_t i = 0; i < end; ++i) {
      char c = s_[i];
      if (c == '\n') {
        ++e.line;
        e.column = 1;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++e.column;
      }
    }
    r.error = std::move(e);
    return r;
  }

  bool error(std::string message, size_t at) {
    message_ = std::move(message);
    errorPos_ = at;
    return false;
  }
  bool error(std::string message) { return error(std::move(message), pos_); }

  bool unexpected() {
    if (pos_ >= s_.size()) return error("unexpected end of input");
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (c >= 0x21 && c < 0x7F) return error(std::string("unexpected character '") + s_[pos_] + "'");
    return error("unexpected character");
  }

  void skipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  bool parseValue(JsonValue& out, int depth) {
    if (pos_ >= s_.size()) return error("unexpected end of input");
    char c = s_[pos_];
    switch (c) {
      case '{': return parseObject(out, depth + 1);
      case '[': return parseArray(out, depth + 1);
      case '"': {
        std::string str;
        if (!parseString(str)) return false;
        out = JsonValue(std::move(str));
        return true;
      }
      case 't': return parseWord("true", JsonValue(true), out);
      case 'f': return parseWord("false", JsonValue(false), out);
      case 'n': return parseWord("null", JsonValue(), out);
      default:
        if (c == '-' || isDigit(c)) return parseNumber(out);
        return unexpected();
    }
  }

  bool parseWord(std::string_view word, JsonValue value, JsonValue& out) {
    if (s_.substr(pos_, word.size()) != word || (pos_ + word.size() < s_.size() && isIdentPart(s_[pos_ + word.size()]))) {
      return unexpected();
    }
    pos_ += word.size();
    out = std::move(value);
    return true;
  }

  bool tooDeep(int depth) {
    if (depth <= kJsonMaxDepth) return false;
    return !error("nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
  }

  bool parseArray(JsonValue& out, int depth) {
    if (tooDeep(depth)) return false;
    ++pos_;  // '['
    JsonValue::Array items;
    skipSpace();
    while (true) {
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        break;
      }
      items.emplace_back();
      if (!parseValue(items.back(), depth)) return false;
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        skipSpace();
        continue;  // a closing bracket may follow the comma
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        break;
      }
      if (pos_ >= s_.size()) return error("unexpected end of input: expected ',' or ']'");
      return error("expected ',' or ']'");
    }
    out = JsonValue(std::move(items));
    return true;
  }

  bool parseKey(std::string& key) {
    if (pos_ >= s_.size()) return error("unexpected end of input: expected a key");
    if (s_[pos_] == '"') return parseString(key);
    if (!isIdentStart(s_[pos_])) return error("expected a key");
    size_t start = pos_;
    while (pos_ < s_.size() && isIdentPart(s_[pos_])) ++pos_;
    key.assign(s_.substr(start, pos_ - start));
    return true;
  }

  bool parseObject(JsonValue& out, int depth) {
    if (tooDeep(depth)) return false;
    ++pos_;  // '{'
    JsonValue::Object obj;
    skipSpace();
    while (true) {
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        break;
      }
      std::string key;
      if (!parseKey(key)) return false;
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') {
        return error(pos_ >= s_.size() ? "unexpected end of input: expected ':'" : "expected ':' after the key");
      }
      ++pos_;
      skipSpace();
      JsonValue value;
      if (!parseValue(value, depth)) return false;
      obj.set(std::move(key), std::move(value));
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        skipSpace();
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        break;
      }
      if (pos_ >= s_.size()) return error("unexpected end of input: expected ',' or '}'");
      return error("expected ',' or '}'");
    }
    out = JsonValue(std::move(obj));
    return true;
  }

  bool hex4(size_t at, uint32_t& cp) {
    if (at + 4 > s_.size()) return false;
    cp = 0;
    for (size_t i = at; i < at + 4; ++i) {
      char c = s_[i];
      cp <<= 4;
      if (c >= '0' && c <= '9') cp |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') cp |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') cp |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool parseString(std::string& out) {
    size_t open = pos_;
    ++pos_;  // '"'
    while (true) {
      size_t run = pos_;
      while (pos_ < s_.size()) {
        unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++pos_;
      }
      out.append(s_.data() + run, pos_ - run);
      if (pos_ >= s_.size()) return error("unterminated string", open);
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c != '\\') return error("control character in a string");
      if (pos_ + 1 >= s_.size()) return error("unterminated string", open);
      char e = s_[pos_ + 1];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!hex4(pos_ + 2, cp)) return error("invalid \\u escape");
          size_t next = pos_ + 6;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low;
            if (next + 1 < s_.size() && s_[next] == '\\' && s_[next + 1] == 'u' && hex4(next + 2, low) &&
                low >= 0xDC00 && low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
              next += 6;
            } else {
              cp = 0xFFFD;  // a lone high surrogate has no character
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          appendUtf8(cp, out);
          pos_ = next;
          continue;
        }
        default: return error("invalid escape in a string");
      }
      pos_ += 2;
    }
  }

  bool parseNumber(JsonValue& out) {
    size_t start = pos_;
    size_t p = pos_;
    bool negative = false;
    if (s_[p] == '-') {
      negative = true;
      ++p;
    }
    if (p >= s_.size() || !isDigit(s_[p])) return error("invalid number", start);
    // Digits before the point, past leading zeros, and zeros leading the
    // fraction tell an overflow from an underflow when from_chars gives up.
    long magnitude = 0;
    if (s_[p] == '0') {
      ++p;
      if (p < s_.size() && isDigit(s_[p])) return error("invalid number: leading zero", start);
    } else {
      while (p < s_.size() && isDigit(s_[p])) {
        ++p;
        ++magnitude;
      }
    }
    if (p < s_.size() && s_[p] == '.') {
      ++p;
      if (p >= s_.size() || !isDigit(s_[p])) return error("invalid number: digits must follow the point", start);
      bool leading = magnitude == 0;
      while (p < s_.size() && isDigit(s_[p])) {
        if (leading && s_[p] == '0') --magnitude;
        else leading = false;
        ++p;
      }
    }
    long exponent = 0;
    if (p < s_.size() && (s_[p] == 'e' || s_[p] == 'E')) {
      ++p;
      bool expNegative = false;
      if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) expNegative = s_[p++] == '-';
      if (p >= s_.size() || !isDigit(s_[p])) return error("invalid number: digits must follow the exponent", start);
      while (p < s_.size() && isDigit(s_[p])) {
        if (exponent < 100000) exponent = exponent * 10 + (s_[p] - '0');
        ++p;
      }
      if (expNegative) exponent = -exponent;
    }
    if (p < s_.size() && (isIdentPart(s_[p]) || s_[p] == '.')) return error("invalid number", start);
    double d = 0;
    auto r = std::from_chars(s_.data() + start, s_.data() + p, d);
    if (r.ec == std::errc::result_out_of_range) {
      d = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
      if (negative) d = -d;
    } else if (r.ec != std::errc() || r.ptr != s_.data() + p) {
      return error("invalid number", start);
    }
    pos_ = p;
    out = JsonValue(d);
    return true;
  }

  std::string_view s_;
  size_t pos_ = 0;
  std::string message_;
  size_t errorPos_ = 0;
};

}  // namespace

std::string JsonError::toString() const { return std::to_string(line) + ":" + std::to_string(column) + ": " + message; }

JsonParseResult parseJson(std::string_view text) { return Reader(text).run(); }

JsonValue parseJsonOrNull(std::string_view text) { return parseJson(text).value; }

}  // namespace kelto
