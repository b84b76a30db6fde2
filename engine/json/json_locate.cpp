/*
 * Walks the text from the top, building no values, until it reaches the wanted element, then
 * counts the newlines before it. find() steps over top-level members to the key and hands over to
 * element(), which steps over the earlier elements; both use skipValue(), and all move the one
 * cursor pos_. Malformed text met on the way gives 0.
 */
#include "engine/json/json_locate.h"

#include <string>

namespace kelto {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {
    // Skips a UTF-8 byte-order mark, which would otherwise hide the opening '{' from find().
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  int find(std::string_view key, size_t index) {
    space();
    if (!eat('{')) return 0;
    while (true) {
      space();
      if (pos_ >= s_.size() || peek() == '}') return 0;
      std::string k = readKey();
      space();
      if (!eat(':')) return 0;
      space();
      if (k == key) return element(index);
      if (!skipValue(0)) return 0;
      space();
      if (!eat(',')) return 0;
    }
  }

 private:
  // NUL at or past the end: an unterminated string can leave pos_ beyond the text, and the next
  // eat() then fails.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  void space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  int lineAt(size_t p) const {
    int line = 1;
    for (size_t i = 0; i < p && i < s_.size(); ++i) line += s_[i] == '\n';
    return line;
  }

  // A quoted string's raw text (escapes kept but skipped over) or a bare word.
  std::string readKey() {
    std::string out;
    if (peek() == '"') {
      ++pos_;
      while (pos_ < s_.size() && s_[pos_] != '"') {
        // Copies the backslash here and the escaped character below, so an escaped quote does not
        // end the key.
        if (s_[pos_] == '\\' && pos_ + 1 < s_.size()) out += s_[pos_++];
        out += s_[pos_++];
      }
      ++pos_;
      return out;
    }
    while (pos_ < s_.size() && s_[pos_] != ':' && s_[pos_] != ' ' && s_[pos_] != '\t' && s_[pos_] != '\n' &&
           s_[pos_] != '\r')
      out += s_[pos_++];
    return out;
  }

  bool skipValue(int depth) {
    if (depth > 512) return false;
    char c = peek();
    if (c == '"') {
      ++pos_;
      while (pos_ < s_.size() && s_[pos_] != '"') pos_ += s_[pos_] == '\\' ? 2 : 1;
      return eat('"');
    }
    if (c == '[' || c == '{') {
      char close = c == '[' ? ']' : '}';
      ++pos_;
      while (true) {
        space();
        if (eat(close)) return true;
        if (pos_ >= s_.size()) return false;
        if (c == '{') {
          readKey();
          space();
          if (!eat(':')) return false;
          space();
        }
        if (!skipValue(depth + 1)) return false;
        space();
        // Without a comma only the closing bracket may follow, which the next turn eats; `[1, 2,]`
        // ends there too.
        if (!eat(',') && peek() != close) return false;
      }
    }
    // A number, true, false or null.
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != ']' && s_[pos_] != '}' && s_[pos_] != ' ' &&
           s_[pos_] != '\n' && s_[pos_] != '\r' && s_[pos_] != '\t')
      ++pos_;
    return pos_ > start;
  }

  int element(size_t index) {
    if (!eat('[')) return 0;
    for (size_t i = 0;; ++i) {
      space();
      if (pos_ >= s_.size() || peek() == ']') return 0;
      if (i == index) return lineAt(pos_);
      if (!skipValue(0)) return 0;
      space();
      if (!eat(',')) return 0;
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

int jsonElementLine(std::string_view text, std::string_view key, size_t index) {
  return Scanner(text).find(key, index);
}

}  // namespace kelto
