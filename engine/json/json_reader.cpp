#include "engine/json/json_reader.h"

#include "engine/json/json_blocks.h"
#include "engine/json/json_powers.h"
#include "engine/json/json_reps.h"
#include "engine/json/json_scan.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace kelto {
namespace {

// Bytes of bare keys: 1 where one may start, 2 where one may go on.
constexpr auto kIdentBytes = [] {
  struct Table {
    uint8_t bits[256] = {};
  } t;
  for (int c = 0; c < 256; ++c) {
    bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    t.bits[c] = static_cast<uint8_t>((start ? 1 : 0) | (start || (c >= '0' && c <= '9') ? 2 : 0));
  }
  return t;
}();
bool isIdentStart(char c) { return kIdentBytes.bits[static_cast<unsigned char>(c)] & 1; }
bool isIdentPart(char c) { return kIdentBytes.bits[static_cast<unsigned char>(c)] & 2; }
bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Writes the UTF-8 bytes of cp (1 to 4) at out; returns how many.
size_t putUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// Values and members of the arrays and objects being read, as plain words,
// copied into each one's block when it closes, so a container is allocated
// once, at its final size. Kept per thread between documents.
template <class T>
struct RawStack {
  static_assert(std::is_trivially_copyable_v<T>);
  T* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  RawStack() = default;
  RawStack(const RawStack&) = delete;
  RawStack& operator=(const RawStack&) = delete;
  ~RawStack() { std::free(data); }
  [[gnu::always_inline]] void push(const T& v) {
    if (size == capacity) [[unlikely]] grow();
    data[size++] = v;
  }
  [[gnu::noinline]] void grow() {
    size_t next = capacity ? capacity * 2 : 256;
    T* d = static_cast<T*>(std::malloc(next * sizeof(T)));
    if (!d) throw std::bad_alloc();
    if (size) std::memcpy(static_cast<void*>(d), static_cast<const void*>(data), size * sizeof(T));
    std::free(data);
    data = d;
    capacity = next;
  }
};

using Bits = JsonValue::Bits;
using MemberBits = JsonValue::MemberBits;

struct Scratch {
  RawStack<Bits> values;
  RawStack<MemberBits> members;
  RawStack<uint64_t> hashes;  // of the members' keys
  std::vector<uint32_t> table;  // for merging repeated keys
  std::string text;           // a string with escapes, decoded
};

__extension__ using Wide = unsigned __int128;

double pow10Exact(int e) {
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return kPowers[e];
}

class Reader {
 public:
  Reader(std::string_view text, Scratch& scratch)
      : s_(text.data()), n_(text.size()), scratch_(scratch), valuesBase_(scratch.values.size),
        membersBase_(scratch.members.size) {}
  ~Reader() {
    // After a failure (or an exception) the partly read containers are still
    // here; they own nothing outside the arena.
    scratch_.values.size = valuesBase_;
    scratch_.members.size = membersBase_;
    scratch_.hashes.size = membersBase_;
    // Still here only when the text did not parse: those values were the arena's.
    json_detail::Arena::destroy(arena_);
  }

  JsonParseResult run() {
    JsonParseResult r;
    // Some editors start UTF-8 files with a byte-order mark.
    if (n_ >= 3 && std::memcmp(s_, "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    // Made up front: nearly every document needs it, and the hot paths then
    // never ask whether it exists.
    arena_ = json_detail::Arena::create();
    skipSpace();
    const Bits top = parseValue(0);
    if (failed(top)) return fail(std::move(r));
    skipSpace();
    if (pos_ < n_) {
      error("unexpected text after the value");
      return fail(std::move(r));
    }
    // The document's blocks go with its top value.
    r.value = JsonValue::adoptDocument(top, arena_);
    arena_ = nullptr;
    return r;
  }

 private:
  JsonParseResult fail(JsonParseResult r) {
    r.value = JsonValue();
    JsonError e;
    e.message = std::move(message_);
    // Line and column are worked out once, only on failure.
    size_t end = std::min(errorPos_, n_);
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
    if (pos_ >= n_) return error("unexpected end of input");
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (c >= 0x21 && c < 0x7F) return error(std::string("unexpected character '") + s_[pos_] + "'");
    return error("unexpected character");
  }

  void skipSpace() { pos_ = spaceFrom(s_, pos_, n_); }

  // Values come back in registers; a failed read returns kFailed (a tag no
  // value has) after noting the error.
  static constexpr Bits kFailed{0xFF, 0};
  static bool failed(const Bits& b) { return b.head == kFailed.head; }

  Bits parseValue(int depth) {
    if (pos_ >= n_) {
      error("unexpected end of input");
      return kFailed;
    }
    char c = s_[pos_];
    switch (c) {
      case '{': return parseObject(depth + 1);
      case '[': return parseArray(depth + 1);
      case '"': {
        std::string_view str;
        if (!parseString(str)) return kFailed;
        return JsonValue::stringBits(str, arena());
      }
      case 't': return parseWord("true", JsonValue::boolBits(true));
      case 'f': return parseWord("false", JsonValue::boolBits(false));
      case 'n': return parseWord("null", JsonValue::nullBits());
      default:
        if (c == '-' || isDigit(c)) {
          double d;
          if (!parseNumber(d)) return kFailed;
          return JsonValue::numberBits(d);
        }
        unexpected();
        return kFailed;
    }
  }

  // The array and object loops keep their place in a local cursor `p` (the
  // reader's pos_ is set from it before any call that reads on, and taken
  // back after), so the text, its end and the place stay in registers.
  [[gnu::always_inline]] static size_t spaceFrom(const char* s, size_t p, size_t n) {
    // Most values are followed straight by a comma or a bracket, and most
    // colons by one space.
    if (p < n && static_cast<unsigned char>(s[p]) > ' ') return p;
    if (p + 1 < n && s[p] == ' ' && static_cast<unsigned char>(s[p + 1]) > ' ') return p + 1;
    return json_detail::spaceEnd(s, p, n);
  }

  // A value inside an array or object: plain strings and numbers (most of
  // them) are read in place, without the call that the rest take.
  [[gnu::always_inline]] Bits readElement(const char* s, size_t n, size_t& p, int depth) {
    if (p < n) {
      const char c = s[p];
      if (c == '"') {
        const size_t end = json_detail::plainTextEnd(s, p + 1, n);
        if (end < n && s[end] == '"') [[likely]] {
          // Sixteen bytes from the text's start lie within the input when
          // at least that many follow its closing quote's place.
          const Bits b = n - end >= 16 ? JsonValue::paddedStringBits(s + p + 1, end - p - 1, arena_)
                                       : JsonValue::stringBits(std::string_view(s + p + 1, end - p - 1), arena_);
          p = end + 1;
          return b;
        }
      } else if (c == '-' || isDigit(c)) {
        double d;
        if (n - p >= kQuickNumberReach) [[likely]] {
          // A lone digit (a save document's zeros and flags): the place moves
          // on by one without waiting for the digit count, so a run of them
          // in an array is not one long chain of loads.
          const char next = s[p + 1];
          if (isDigit(c) && !isIdentPart(next) && next != '.') {
            ++p;
            return JsonValue::numberBits(c - '0');
          }
          if (quickNumber(s, p, d)) return JsonValue::numberBits(d);
        }
        pos_ = p;
        if (!parseNumberChecked(d)) return kFailed;
        p = pos_;
        return JsonValue::numberBits(d);
      } else if (c == '[' || c == '{') {
        // Nested containers go straight to their reader.
        pos_ = p;
        const Bits v = c == '[' ? parseArray(depth + 1) : parseObject(depth + 1);
        p = pos_;
        return v;
      } else if (n - p >= 8) {
        // true, false and null, read as one word (with the byte after them,
        // which must not go on a bare word).
        uint32_t w;
        std::memcpy(&w, s + p, 4);
        auto word = [](const char* t) {
          uint32_t v;
          std::memcpy(&v, t, 4);
          return v;
        };
        if (w == word("true") && !isIdentPart(s[p + 4])) {
          p += 4;
          return JsonValue::boolBits(true);
        }
        if (w == word("null") && !isIdentPart(s[p + 4])) {
          p += 4;
          return JsonValue::nullBits();
        }
        if (w == word("fals") && s[p + 4] == 'e' && !isIdentPart(s[p + 5])) {
          p += 5;
          return JsonValue::boolBits(false);
        }
      }
    }
    pos_ = p;
    const Bits v = parseValue(depth);
    p = pos_;
    return v;
  }

  Bits parseWord(std::string_view word, Bits value) {
    if (n_ - pos_ < word.size() || std::memcmp(s_ + pos_, word.data(), word.size()) != 0 ||
        (pos_ + word.size() < n_ && isIdentPart(s_[pos_ + word.size()]))) {
      unexpected();
      return kFailed;
    }
    pos_ += word.size();
    return value;
  }

  bool tooDeep(int depth) {
    if (depth <= kJsonMaxDepth) [[likely]] return false;
    return tooDeepError();
  }
  [[gnu::noinline]] bool tooDeepError() {
    return !error("nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
  }

  Bits parseArray(int depth) {
    if (tooDeep(depth)) return kFailed;
    const char* const s = s_;
    const size_t n = n_;
    RawStack<Bits>& values = scratch_.values;
    const size_t start = values.size;
    size_t p = spaceFrom(s, pos_ + 1, n);  // past '['
    while (true) {
      if (p < n && s[p] == ']') {
        ++p;
        break;
      }
      const Bits v = readElement(s, n, p, depth);
      if (failed(v)) return kFailed;
      values.push(v);
      if (p < n && s[p] == ',') [[likely]] {  // a comma straight after the value
        p = spaceFrom(s, p + 1, n);
        continue;
      }
      p = spaceFrom(s, p, n);
      if (p < n && s[p] == ',') {
        p = spaceFrom(s, p + 1, n);
        continue;  // a closing bracket may follow the comma
      }
      if (p < n && s[p] == ']') {
        ++p;
        break;
      }
      pos_ = p;
      error(p >= n ? "unexpected end of input: expected ',' or ']'" : "expected ',' or ']'");
      return kFailed;
    }
    pos_ = p;
    const Bits out = JsonValue::elementsBits(values.data + start, values.size - start, arena_);
    values.size = start;
    return out;
  }

  bool parseKey(std::string_view& key) {
    if (pos_ >= n_) return error("unexpected end of input: expected a key");
    if (s_[pos_] == '"') return parseString(key);
    if (!isIdentStart(s_[pos_])) return error("expected a key");
    size_t start = pos_;
    while (pos_ < n_ && isIdentPart(s_[pos_])) ++pos_;
    key = std::string_view(s_ + start, pos_ - start);
    return true;
  }

  // A key that occurs twice keeps its first place and takes the later value.
  // Each key's hash is taken as it is read and kept beside the members;
  // repeats are settled once an object is closed: a mask of the hashes
  // clears most objects at once (no two keys share a bit); only when two do
  // are keys compared, through a table, so even huge objects take linear time.
  // A short key's words are its text, packed the same way for equal texts,
  // so they are hashed as they are; a longer key by its text.
  static uint64_t shortKeyHash(const Bits& key) {
    const uint64_t h = key.head * 0x9E3779B97F4A7C15ull ^ key.bits * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 29);
  }
  static uint64_t longKeyHash(std::string_view k) {  // 16 bytes or more
    uint64_t a, b;
    std::memcpy(&a, k.data(), 8);
    std::memcpy(&b, k.data() + k.size() - 8, 8);
    const uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + k.size()) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 29);
  }
  static uint64_t keyHashOf(const Bits& key, std::string_view text) {
    return text.size() <= 15 ? shortKeyHash(key) : longKeyHash(text);
  }
  static bool sameKey(const Bits& a, const Bits& b) {
    if (a.head == b.head && a.bits == b.bits) return true;
    return !JsonValue::isInlineString(a) && !JsonValue::isInlineString(b) &&
           JsonValue::stringViewOf(a) == JsonValue::stringViewOf(b);
  }

  // The number of members left once repeated keys are merged. Up to 64
  // members, a key whose mask bit is taken already is compared with the
  // hashes before it; larger objects go through the table. The mask has 256
  // bits, or 1,024 past 16 members, so that a bit is seldom shared.
  static constexpr size_t kMaskedUpTo = 64;
  size_t dropRepeats(MemberBits* m, const uint64_t* hashes, size_t n) {
    if (n < 2) return n;
    if (n > kMaskedUpTo) return mergeRepeats(m, hashes, n);
    // Cleared with fixed-size stores (a loop of variable length would become
    // a string instruction, slow to start).
    uint64_t mask[16];
    std::memset(mask, 0, 4 * sizeof(uint64_t));
    size_t words = 4;
    if (n > 16) {
      std::memset(mask + 4, 0, 12 * sizeof(uint64_t));
      words = 16;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint64_t h = hashes[i];
      uint64_t& word = mask[(h >> 6) & (words - 1)];
      const uint64_t bit = uint64_t{1} << (h & 63);
      if (word & bit) [[unlikely]] {
        for (size_t j = 0; j < i; ++j)
          if (hashes[j] == h && sameKey(m[j].key, m[i].key)) return mergeRepeats(m, hashes, n);
      }
      word |= bit;
    }
    return n;
  }

  [[gnu::noinline]] size_t mergeRepeats(MemberBits* m, const uint64_t* hashes, size_t n) {
    std::vector<uint32_t>& table = scratch_.table;  // kept member's position + 1, or 0
    size_t slots = 16;
    while (slots < n * 2) slots *= 2;
    table.assign(slots, 0);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      size_t s = hashes[i] & (slots - 1);
      bool repeat = false;
      for (; uint32_t slot = table[s]; s = (s + 1) & (slots - 1)) {
        if (sameKey(m[slot - 1].key, m[i].key)) {
          m[slot - 1].value = m[i].value;
          repeat = true;
          break;
        }
      }
      if (repeat) continue;
      m[kept] = m[i];
      table[s] = static_cast<uint32_t>(kept + 1);
      ++kept;
    }
    return kept;
  }

  Bits parseObject(int depth) {
    if (tooDeep(depth)) return kFailed;
    const char* const s = s_;
    const size_t n = n_;
    RawStack<MemberBits>& members = scratch_.members;
    RawStack<uint64_t>& hashes = scratch_.hashes;  // one per member, in step
    const size_t start = members.size;
    size_t p = spaceFrom(s, pos_ + 1, n);  // past '{'
    while (true) {
      if (p < n && s[p] == '}') {
        ++p;
        break;
      }
      Bits key;
      uint64_t hash;
      const size_t end = p < n && s[p] == '"' ? json_detail::plainTextEnd(s, p + 1, n) : n;
      if (end < n && s[end] == '"') [[likely]] {
        const std::string_view text(s + p + 1, end - p - 1);
        if (text.size() <= 15) {
          key = n - end >= 16 ? JsonValue::paddedStringBits(text.data(), text.size(), arena_)
                              : JsonValue::stringBits(text, arena_);
          hash = shortKeyHash(key);
        } else {
          key = JsonValue::stringBits(text, arena_);
          hash = longKeyHash(text);
        }
        p = end + 1;
      } else {
        // A bare key, one with escapes, or none.
        pos_ = p;
        std::string_view keyText;
        if (!parseKey(keyText)) return kFailed;
        key = JsonValue::stringBits(keyText, arena_);
        hash = keyHashOf(key, keyText);
        p = pos_;
      }
      if (n - p >= 3 && s[p] == ':' && s[p + 1] == ' ' && static_cast<unsigned char>(s[p + 2]) > ' ') [[likely]] {
        p += 2;  // the usual ": " between a key and its value
      } else {
        p = spaceFrom(s, p, n);
        if (!(p < n && s[p] == ':')) {
          pos_ = p;
          error(p >= n ? "unexpected end of input: expected ':'" : "expected ':' after the key");
          return kFailed;
        }
        p = spaceFrom(s, p + 1, n);
      }
      const Bits value = readElement(s, n, p, depth);
      if (failed(value)) return kFailed;
      members.push({key, value});
      hashes.push(hash);
      if (p < n && s[p] == ',') [[likely]] {  // a comma straight after the value
        p = spaceFrom(s, p + 1, n);
        continue;
      }
      p = spaceFrom(s, p, n);
      if (p < n && s[p] == ',') {
        p = spaceFrom(s, p + 1, n);
        continue;
      }
      if (p < n && s[p] == '}') {
        ++p;
        break;
      }
      pos_ = p;
      error(p >= n ? "unexpected end of input: expected ',' or '}'" : "expected ',' or '}'");
      return kFailed;
    }
    pos_ = p;
    const size_t count = dropRepeats(members.data + start, hashes.data + start, members.size - start);
    const Bits out = JsonValue::membersBits(members.data + start, count, arena_);
    members.size = start;
    hashes.size = start;
    return out;
  }

  bool hex4(size_t at, uint32_t& cp) {
    if (at + 4 > n_) return false;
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

  // Moves pos_ to the next quote, backslash or control character (or the end).
  [[gnu::always_inline]] void skipPlainText() { pos_ = json_detail::plainTextEnd(s_, pos_, n_); }

  // The text of the string at pos_: a view of the input when it has no
  // escapes, else of the decoded copy in the scratch (valid until the next string).
  [[gnu::always_inline]] bool parseString(std::string_view& result) {
    const size_t run = pos_ + 1;  // past '"'
    pos_ = json_detail::plainTextEnd(s_, run, n_);
    if (pos_ < n_ && s_[pos_] == '"') [[likely]] {
      result = std::string_view(s_ + run, pos_ - run);
      ++pos_;
      return true;
    }
    return parseEscapedString(run - 1, run, result);
  }

  // The rest of a string from pos_ on, which holds an escape, a control
  // character or the end of the input; [run, pos_) is plain text before it.
  [[gnu::noinline]] bool parseEscapedString(size_t open, size_t run, std::string_view& result) {
    // Decoded into the scratch text, which only grows (its size is room, the
    // decoded length is `len`): no per-character appends.
    std::string& buf = scratch_.text;
    size_t len = 0;
    while (true) {
      // The plain run, and room for what one escape decodes to (at most 4 bytes).
      const size_t plain = pos_ - run;
      if (len + plain + 4 > buf.size()) buf.resize(std::max(buf.size() * 2, len + plain + 64));
      char* out = buf.data();
      std::memcpy(out + len, s_ + run, plain);
      len += plain;
      if (pos_ >= n_) return error("unterminated string", open);
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        result = std::string_view(out, len);
        return true;
      }
      if (c != '\\') return error("control character in a string");
      if (pos_ + 1 >= n_) return error("unterminated string", open);
      char e = s_[pos_ + 1];
      switch (e) {
        case '"': out[len++] = '"'; break;
        case '\\': out[len++] = '\\'; break;
        case '/': out[len++] = '/'; break;
        case 'b': out[len++] = '\b'; break;
        case 'f': out[len++] = '\f'; break;
        case 'n': out[len++] = '\n'; break;
        case 'r': out[len++] = '\r'; break;
        case 't': out[len++] = '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!hex4(pos_ + 2, cp)) return error("invalid \\u escape");
          size_t next = pos_ + 6;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low;
            if (next + 1 < n_ && s_[next] == '\\' && s_[next + 1] == 'u' && hex4(next + 2, low) && low >= 0xDC00 &&
                low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
              next += 6;
            } else {
              cp = 0xFFFD;  // a lone high surrogate has no character
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          len += putUtf8(cp, out + len);
          pos_ = next;
          run = pos_;
          skipPlainText();
          continue;
        }
        default: return error("invalid escape in a string");
      }
      pos_ += 2;
      run = pos_;
      skipPlainText();
    }
  }

  // Exact results without the general conversion. Small significands times
  // the powers of ten a double holds exactly are rounded once by the
  // hardware. Otherwise the significand is multiplied by a 128-bit power of
  // five (the power of two goes into the exponent): when the bits below the
  // kept 54 show which way to round, that is the correctly rounded result;
  // when they cannot (a halfway point, a subnormal or an overflow), the
  // general conversion decides.
  [[gnu::always_inline]] static bool quickDecimal(uint64_t digits, int exp10, double& d) {
    if (digits == 0) {
      d = 0;
      return true;
    }
    if (digits <= (uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
      d = exp10 >= 0 ? static_cast<double>(digits) * pow10Exact(exp10)
                     : static_cast<double>(digits) / pow10Exact(-exp10);
      return true;
    }
    if (exp10 < json_detail::kFirstPowerOfTen || exp10 > json_detail::kLastPowerOfTen) return false;
    const uint64_t* power = json_detail::kPowersOfFive[exp10 - json_detail::kFirstPowerOfTen];
    int shift = std::countl_zero(digits);
    const uint64_t w = digits << shift;
    Wide product = static_cast<Wide>(w) * power[0];
    uint64_t low = static_cast<uint64_t>(product), high = static_cast<uint64_t>(product >> 64);
    if ((high & 0x1FF) == 0x1FF && low + w < low) {
      // The truncated power may have cost a carry: take its low half too.
      Wide more = static_cast<Wide>(w) * power[1];
      uint64_t moreLow = static_cast<uint64_t>(more), moreHigh = static_cast<uint64_t>(more >> 64);
      uint64_t middle = low + moreHigh;
      if (middle < low) ++high;
      if (middle + 1 == 0 && (high & 0x1FF) == 0x1FF && moreLow + w < moreLow) return false;
      low = middle;
    }
    const uint64_t upperBit = high >> 63;
    uint64_t mantissa = high >> (upperBit + 9);
    shift += static_cast<int>(1 ^ upperBit);
    if (low == 0 && (high & 0x1FF) == 0 && (mantissa & 3) == 1) return false;  // halfway
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if (mantissa >= (uint64_t{1} << 53)) {
      mantissa = uint64_t{1} << 52;
      --shift;
    }
    mantissa &= ~(uint64_t{1} << 52);
    // floor(log2(10^q)) + 63 + the double's exponent bias.
    const int64_t exponent = ((int64_t{152170 + 65536} * exp10) >> 16) + 1024 + 63 - shift;
    if (exponent < 1 || exponent > 2046) return false;
    const uint64_t bits = mantissa | (static_cast<uint64_t>(exponent) << 52);
    d = std::bit_cast<double>(bits);
    return true;
  }

  static uint32_t eightDigits(uint64_t v) {
    v = (v & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
    v = (v & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    return static_cast<uint32_t>((v & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32);
  }

  // Reads the digits from p on into a significand of at most 19 digits
  // (zeros before its first digit do not count); `exact` goes false when more
  // digits follow than it holds. Returns the end of the digits. Eight bytes
  // at a time: the first byte that is not a digit ends the run, and the
  // digits before it are read in one go with '0's filled in ahead of them.
  [[gnu::always_inline]] size_t readDigits(size_t p, uint64_t& digits, size_t& significant, bool& exact) const {
    if (digits == 0)
      while (p < n_ && s_[p] == '0') ++p;
    if constexpr (std::endian::native == std::endian::little) {
      static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
      constexpr uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0ull, zeros = 0x3030303030303030ull;
      while (p + 8 <= n_) {
        uint64_t w;
        std::memcpy(&w, s_ + p, 8);
        // A byte is nonzero here unless it is '0' to '9'. A carry out of a
        // byte only reaches the bytes after it, past the end of the run.
        const uint64_t notDigit = ((w & highNibbles) ^ zeros) | (((w + 0x0606060606060606ull) & highNibbles) ^ zeros);
        const unsigned run = notDigit ? static_cast<unsigned>(std::countr_zero(notDigit)) / 8 : 8;
        if (significant + run > 19) break;
        if (run == 8) {
          digits = digits * 100000000 + eightDigits(w);
          significant += 8;
          p += 8;
          continue;
        }
        if (run > 0) {
          const uint64_t aligned = (w << (8 * (8 - run))) | (zeros >> (8 * run));
          digits = digits * kScale[run] + eightDigits(aligned);
          significant += run;
          p += run;
        }
        return p;
      }
    }
    for (; p < n_ && isDigit(s_[p]); ++p) {
      if (significant < 19) {
        digits = digits * 10 + static_cast<uint64_t>(s_[p] - '0');
        ++significant;
      } else {
        exact = false;
      }
    }
    return p;
  }

  // quickNumber is taken only when this many bytes of text lie ahead.
  static constexpr size_t kQuickNumberReach = 40;

  // A byte of the result is nonzero where w's byte is not '0' to '9'. A
  // carry out of a byte only reaches the bytes after it, so the lowest
  // nonzero byte is always a true one.
  [[gnu::always_inline]] static uint64_t notDigits(uint64_t w) {
    constexpr uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0ull, zeros = 0x3030303030303030ull;
    return ((w & highNibbles) ^ zeros) | (((w + 0x0606060606060606ull) & highNibbles) ^ zeros);
  }
  // How many digits lead w, given its notDigits (nonzero).
  [[gnu::always_inline]] static unsigned digitsLeading(uint64_t notDigit) {
    return static_cast<unsigned>(std::countr_zero(notDigit)) / 8;
  }
  // The value of the first `run` bytes of w (digits, run < 8), read in one go
  // with '0's filled in ahead of them.
  [[gnu::always_inline]] static uint64_t leadingValue(uint64_t w, unsigned run) {
    constexpr uint64_t zeros = 0x3030303030303030ull;
    // Two shifts: one by 8 * (8 - run) would be a full word at run 0.
    return eightDigits(((w << 1) << (8 * (7 - run) + 7)) | (zeros >> (8 * run)));
  }

  // The usual number (at most 19 digits in all, a point and an exponent of at
  // most four digits), read with no bounds checks: the caller makes sure that
  // kQuickNumberReach bytes from s + p on are text (no read reaches s + p + 37).
  // Digits are read eight at a time, the fraction's first sixteen as two words
  // at once. Returns false, having moved nothing, for anything else (errors
  // included): the checked reader then takes it from the start.
  [[gnu::always_inline]] static bool quickNumber(const char* s, size_t& p, double& result) {
    if constexpr (std::endian::native != std::endian::little) {
      return false;
    } else {
      static constexpr uint64_t kPow10[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000};
      const char* q = s + p;
      const bool negative = *q == '-';
      q += negative;
      auto withSign = [negative](double d) {
        // d is not negative: the sign goes in as a bit, without a branch.
        return std::bit_cast<double>(std::bit_cast<uint64_t>(d) | uint64_t{negative} << 63);
      };
      uint64_t w;
      std::memcpy(&w, q, 8);
      uint64_t nd = notDigits(w);
      uint64_t digits;
      unsigned count;  // digits in `digits`, zeros leading it included
      if (nd != 0) [[likely]] {
        count = digitsLeading(nd);
        // No digit, or a zero with digits after it: the checked reader says which.
        if (count == 0 || (*q == '0' && count > 1)) return false;
        // A lone digit (a save document's zeros and flags) is common enough
        // to skip the word's conversion.
        digits = count == 1 ? static_cast<uint64_t>(*q - '0') : leadingValue(w, count);
        q += count;
      } else {
        if (*q == '0') return false;
        digits = eightDigits(w);
        count = 8;
        q += 8;
        while (true) {
          std::memcpy(&w, q, 8);
          nd = notDigits(w);
          if (nd == 0) {
            if (count + 8 > 19) return false;
            digits = digits * 100000000 + eightDigits(w);
            count += 8;
            q += 8;
            continue;
          }
          const unsigned run = digitsLeading(nd);
          if (count + run > 19) return false;
          digits = digits * kPow10[run] + leadingValue(w, run);
          count += run;
          q += run;
          break;
        }
      }
      int exp10 = 0;
      if (*q != '.' && !isIdentPart(*q)) {
        // An integer of up to 19 digits: converting it rounds it correctly.
        result = withSign(static_cast<double>(digits));
        p = static_cast<size_t>(q - s);
        return true;
      }
      if (*q == '.') {
        ++q;
        uint64_t a, b;
        std::memcpy(&a, q, 8);
        std::memcpy(&b, q + 8, 8);
        const uint64_t na = notDigits(a), nb = notDigits(b);
        unsigned fraction;
        if (na == 0) [[likely]] {
          if (nb == 0) return false;  // sixteen or more
          const unsigned run = digitsLeading(nb);
          fraction = 8 + run;
          if (count + fraction > 19) return false;
          digits = digits * kPow10[fraction] + eightDigits(a) * kPow10[run] + leadingValue(b, run);
        } else {
          fraction = digitsLeading(na);
          if (fraction == 0 || count + fraction > 19) return false;
          digits = digits * kPow10[fraction] + leadingValue(a, fraction);
        }
        q += fraction;
        exp10 = -static_cast<int>(fraction);
      }
      if ((*q | 0x20) == 'e') {
        ++q;
        const bool expNegative = *q == '-';
        q += (*q == '-' || *q == '+');
        if (!isDigit(*q)) return false;
        int exponent = 0;
        int expDigits = 0;
        for (; isDigit(*q); ++q) {
          if (++expDigits > 4) return false;
          exponent = exponent * 10 + (*q - '0');
        }
        exp10 += expNegative ? -exponent : exponent;
      }
      if (isIdentPart(*q) || *q == '.') return false;
      double d;
      if (!quickDecimal(digits, exp10, d)) return false;
      result = withSign(d);
      p = static_cast<size_t>(q - s);
      return true;
    }
  }

  // The general conversion of the number text [intStart, end), out of line:
  // long significands, halfway points, subnormals and overflows.
  [[gnu::noinline]] bool slowDecimal(size_t start, size_t intStart, size_t intEnd, size_t fracStart, size_t fracEnd,
                                     long exponent, size_t end, double& d) {
    auto r = std::from_chars(s_ + intStart, s_ + end, d);
    if (r.ec == std::errc::result_out_of_range) {
      // Digits before the point, or zeros leading the fraction, tell an
      // overflow from an underflow.
      long magnitude = static_cast<long>(intEnd - intStart);
      if (s_[intStart] == '0') {
        magnitude = 0;
        for (size_t i = fracStart; i < fracEnd && s_[i] == '0'; ++i) --magnitude;
      }
      d = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (r.ec != std::errc() || r.ptr != s_ + end) {
      return error("invalid number", start);
    }
    return true;
  }

  bool parseNumber(double& result) {
    if (n_ - pos_ >= kQuickNumberReach && quickNumber(s_, pos_, result)) return true;
    return parseNumberChecked(result);
  }

  // Any number text, with every check and every error message.
  [[gnu::noinline]] bool parseNumberChecked(double& result) {
    // A lone digit (the save document's zeros and flags) needs none of the rest.
    if (pos_ + 1 < n_ && isDigit(s_[pos_])) {
      const char next = s_[pos_ + 1];
      if (!isDigit(next) && next != '.' && !isIdentPart(next)) {
        result = s_[pos_] - '0';
        ++pos_;
        return true;
      }
    }
    const size_t start = pos_;
    size_t p = pos_;
    const bool negative = s_[p] == '-';
    if (negative) ++p;
    if (p >= n_ || !isDigit(s_[p])) return error("invalid number", start);
    const size_t intStart = p;
    uint64_t digits = 0;
    size_t significant = 0;
    bool exact = true;  // every digit is in `digits`
    if (s_[p] == '0') {
      ++p;
      if (p < n_ && isDigit(s_[p])) return error("invalid number: leading zero", start);
    } else {
      p = readDigits(p, digits, significant, exact);
    }
    const size_t intEnd = p;
    size_t fracStart = p, fracEnd = p;
    if (p < n_ && s_[p] == '.') {
      ++p;
      if (p >= n_ || !isDigit(s_[p])) return error("invalid number: digits must follow the point", start);
      fracStart = p;
      p = readDigits(p, digits, significant, exact);
      fracEnd = p;
    }
    long exponent = 0;
    if (p < n_ && (s_[p] == 'e' || s_[p] == 'E')) {
      ++p;
      bool expNegative = false;
      if (p < n_ && (s_[p] == '+' || s_[p] == '-')) expNegative = s_[p++] == '-';
      if (p >= n_ || !isDigit(s_[p])) return error("invalid number: digits must follow the exponent", start);
      while (p < n_ && isDigit(s_[p])) {
        if (exponent < 100000) exponent = exponent * 10 + (s_[p] - '0');
        ++p;
      }
      if (expNegative) exponent = -exponent;
    }
    if (p < n_ && (isIdentPart(s_[p]) || s_[p] == '.')) return error("invalid number", start);
    long long scale = static_cast<long long>(exponent) - static_cast<long long>(fracEnd - fracStart);
    int exp10 = static_cast<int>(std::clamp(scale, -1000000LL, 1000000LL));
    double d = 0;
    if (!exact || !quickDecimal(digits, exp10, d)) {
      if (!slowDecimal(start, intStart, intEnd, fracStart, fracEnd, exponent, p, d)) return false;
    }
    pos_ = p;
    result = negative ? -d : d;
    return true;
  }

  const char* s_;
  size_t n_;
  size_t pos_ = 0;
  Scratch& scratch_;
  size_t valuesBase_;
  size_t membersBase_;
  std::string message_;
  size_t errorPos_ = 0;
  json_detail::Arena* arena_ = nullptr;
  json_detail::Arena* arena() const { return arena_; }
};

Scratch& threadScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

}  // namespace

std::string JsonError::toString() const { return std::to_string(line) + ":" + std::to_string(column) + ": " + message; }

JsonParseResult parseJson(std::string_view text) { return Reader(text, threadScratch()).run(); }

JsonValue parseJsonOrNull(std::string_view text) { return parseJson(text).value; }

}  // namespace kelto
