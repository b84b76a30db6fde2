#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include <string>
#include <vector>

#include "engine/json/json.h"

namespace kelto {
namespace {

struct RoundTrip {
  std::string input;
  std::string written;
};

// Lenient input on the left, the compact writer's text on the right.
TEST(JsonReader, ReadsAndWritesCompact) {
  const std::vector<RoundTrip> cases = {
      {"{}", "{}"},
      {"[]", "[]"},
      {" \t\r\n{ \"a\" : 1 , \"b\" : [ true , false , null ] }\n", "{\"a\":1,\"b\":[true,false,null]}"},
      {"{stages:[0,0,],}", "{\"stages\":[0,0]}"},
      {"{a:1,b_2:2,$c:3,_d:4,}", "{\"a\":1,\"b_2\":2,\"$c\":3,\"_d\":4}"},
      {"[1,]", "[1]"},
      {"[[],[[]],{},]", "[[],[[]],{}]"},
      {"\"plain\"", "\"plain\""},
      {"-12.5", "-12.5"},
      {"1e3", "1000"},
      {"1.5E-3", "0.0015"},
      {"-0", "0"},
      {"0.1", "0.1"},
      {"123456789012345678", "123456789012345680"},
      {"1e21", "1000000000000000000000"},
      {"{\"z\":1,\"a\":2,\"m\":3}", "{\"z\":1,\"a\":2,\"m\":3}"},
      // A repeated key keeps its first place and takes the later value.
      {"{a:1,b:2,a:3}", "{\"a\":3,\"b\":2}"},
      {"\xEF\xBB\xBF [1]", "[1]"},  // a byte-order mark before the value
  };
  for (const auto& c : cases) {
    auto r = parseJson(c.input);
    ASSERT_TRUE(r.ok()) << c.input << " -> " << r.error->toString();
    EXPECT_EQ(r.value.write(), c.written) << c.input;
  }
}

TEST(JsonReader, Escapes) {
  struct Case {
    std::string input;
    std::string text;
  };
  const std::vector<Case> cases = {
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},           // surrogate pair
      {R"("\ud83dx")", "\xEF\xBF\xBDx"},                   // lone high surrogate
      {R"("\ude00")", "\xEF\xBF\xBD"},                     // lone low surrogate
      {R"("\ud83d\u0041")", "\xEF\xBF\xBD" "A"},           // high then not-low
      {"\"caf\xC3\xA9 \xE6\x97\xA5\"", "caf\xC3\xA9 \xE6\x97\xA5"},  // UTF-8 passes through
      {R"("\u0000")", std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    auto r = parseJson(c.input);
    ASSERT_TRUE(r.ok()) << c.input << " -> " << r.error->toString();
    EXPECT_EQ(r.value.asString(), c.text) << c.input;
    // What the writer makes of it reads back to the same text.
    EXPECT_EQ(parseJson(r.value.write()).value.asString(), c.text) << c.input;
  }
  // Long strings, plain runs of every length between escapes of every kind,
  // one after another in a document: each decodes whole, none runs into the next.
  std::mt19937 rng(7);
  const std::vector<std::pair<std::string, std::string>> escapes = {
      {"\\n", "\n"}, {"\\\"", "\""}, {"\\u00e9", "\xC3\xA9"}, {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, {"\\/", "/"}};
  std::string doc = "[", written;
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) {
    std::string input, text;
    const int pieces = 1 + static_cast<int>(rng() % 200);
    for (int k = 0; k < pieces; ++k) {
      const std::string plain(rng() % 40, static_cast<char>('a' + k % 26));
      const auto& e = escapes[rng() % escapes.size()];
      input += plain + e.first;
      text += plain + e.second;
    }
    doc += (i ? ",\"" : "\"") + input + "\"";
    texts.push_back(text);
  }
  doc += "]";
  auto r = parseJson(doc);
  ASSERT_TRUE(r.ok()) << r.error->toString();
  ASSERT_EQ(r.value.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(r.value[i].asString(), texts[i]) << i;
}

TEST(JsonWriter, EscapesStrings) {
  const std::vector<RoundTrip> cases = {
      {std::string("q\"b\\s/"), R"("q\"b\\s/")"},
      {std::string("\n\t\r\b\f"), R"("\n\t\r\b\f")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
      {std::string("\0x", 2), R"("\u0000x")"},
      {std::string("\xC3\xA9\xF0\x9F\x98\x80"), "\"\xC3\xA9\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonValue(c.input).write(), c.written);
    JsonValue o = JsonValue::object();
    o.set(c.input, 1);
    EXPECT_EQ(o.write(), "{" + c.written + ":1}");
  }
}

struct ErrorCase {
  std::string input;
  int line;
  int column;
  std::string message;  // a part of the message
};

TEST(JsonReader, ErrorsGiveLineAndColumn) {
  const std::vector<ErrorCase> cases = {
      {"", 1, 1, "end of input"},
      {"   ", 1, 4, "end of input"},
      {"{", 1, 2, "end of input"},
      {"[1,2", 1, 5, "end of input"},
      {"[1 2]", 1, 4, "expected ',' or ']'"},
      {"{a 1}", 1, 4, "expected ':'"},
      {"{a:1 b:2}", 1, 6, "expected ',' or '}'"},
      {"{1:2}", 1, 2, "expected a key"},
      {"{\n  \"a\": tru\n}", 2, 8, "unexpected character 't'"},
      {"[1,\n\n   x]", 3, 4, "unexpected character 'x'"},
      {"[,]", 1, 2, "unexpected character ','"},
      {"[1,,2]", 1, 4, "unexpected character ','"},
      {"\"abc", 1, 1, "unterminated string"},
      {"\"a\nb\"", 1, 3, "control character"},
      {"\"\\x\"", 1, 2, "invalid escape"},
      {"\"\\u12G4\"", 1, 2, "\\u escape"},
      {"01", 1, 1, "leading zero"},
      {"1.", 1, 1, "point"},
      {"1e", 1, 1, "exponent"},
      {"-", 1, 1, "invalid number"},
      {"+1", 1, 1, "unexpected character '+'"},
      {"1x", 1, 1, "invalid number"},
      {"{} x", 1, 4, "after the value"},
      {"nul", 1, 1, "unexpected character 'n'"},
      {"\"\xC3\xA9\" x", 1, 5, "after the value"},  // columns count characters, not bytes
  };
  for (const auto& c : cases) {
    auto r = parseJson(c.input);
    ASSERT_FALSE(r.ok()) << c.input;
    EXPECT_TRUE(r.value.isNull());
    EXPECT_EQ(r.error->line, c.line) << c.input;
    EXPECT_EQ(r.error->column, c.column) << c.input;
    EXPECT_NE(r.error->message.find(c.message), std::string::npos) << c.input << " -> " << r.error->message;
  }
}

TEST(JsonReader, DeepNestingFailsCleanly) {
  // 100,000 opening brackets: an error at the first bracket past the limit.
  for (char open : {'[', '{'}) {
    std::string deep(100000, open);
    if (open == '{') {
      // Objects need keys to nest: {a:{a:{a:...
      deep.clear();
      for (int i = 0; i < 100000; ++i) deep += "{a:";
    }
    auto r = parseJson(deep);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error->message.find("nesting deeper than 512"), std::string::npos);
    EXPECT_EQ(r.error->line, 1);
    EXPECT_EQ(r.error->column, open == '[' ? kJsonMaxDepth + 1 : 3 * kJsonMaxDepth + 1);
  }
  // Exactly at the limit still reads.
  std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
  auto r = parseJson(ok);
  ASSERT_TRUE(r.ok()) << r.error->toString();
  EXPECT_EQ(r.value.write(), ok);
  EXPECT_FALSE(parseJson("[" + ok + "]").ok());
}

TEST(JsonReader, ResetTemplate) {
  auto r = parseJson(
      "{stages:[0,0,0,0,0,0,0,0,0,0,],files:[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,],"
      "powers:[0,0,0,0,0,0,0,0,0,0,],}");
  ASSERT_TRUE(r.ok()) << r.error->toString();
  const JsonValue& v = r.value;
  ASSERT_TRUE(v.isObject());
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"stages", "files", "powers"}));
  EXPECT_EQ(v["stages"].size(), 10u);
  EXPECT_EQ(v["files"].size(), 32u);
  EXPECT_EQ(v["powers"].size(), 10u);
  for (const auto& e : v["files"].elements()) {
    EXPECT_TRUE(e.isNumber());
    EXPECT_EQ(e.asInt(), 0);
  }
}

TEST(JsonReader, LargeObjectsAndDuplicateKeys) {
  // Enough keys for the hash index; every lookup and replacement must agree
  // with insertion order.
  std::string text = "{";
  for (int i = 0; i < 5000; ++i) text += fmt::format("k{}:{},", i, i);
  text += "k17:-1,k4999:-2}";
  auto r = parseJson(text);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value.size(), 5000u);
  EXPECT_EQ(r.value["k17"].asInt(), -1);
  EXPECT_EQ(r.value["k4999"].asInt(), -2);
  EXPECT_EQ(r.value["k2500"].asInt(), 2500);
  EXPECT_EQ(r.value.keys()[17], "k17");
  EXPECT_FALSE(r.value.has("k5000"));
  JsonValue copy = r.value;
  EXPECT_TRUE(copy.remove("k0"));
  EXPECT_EQ(copy["k1"].asInt(), 1);
  EXPECT_EQ(copy["k0"].asInt(), 0);
  EXPECT_FALSE(copy.has("k0"));
  EXPECT_EQ(copy.size(), 4999u);
  EXPECT_EQ(r.value.size(), 5000u);
}

// Repeated keys in every form a key can take: short and long, quoted and
// bare, written with escapes, three times over, among many keys, and keys that
// only look alike (one byte apart, or a prefix of another).
TEST(JsonReader, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
  const std::string longKey = "a key longer than a value holds";
  const std::vector<RoundTrip> cases = {
      {"{a:1,\"a\":2}", "{\"a\":2}"},
      {"{\"ab\":1,\"a\\u0062\":2,c:3}", "{\"ab\":2,\"c\":3}"},
      {"{x:1,y:2,x:3,z:4,x:5,y:6}", "{\"x\":5,\"y\":6,\"z\":4}"},
      {"{\"" + longKey + "\":1,b:2,\"" + longKey + "\":[3]}", "{\"" + longKey + "\":[3],\"b\":2}"},
      {"{\"" + longKey + "\":1,\"" + longKey + "!\":2,\"" + longKey.substr(0, 15) + "\":3}",
       "{\"" + longKey + "\":1,\"" + longKey + "!\":2,\"" + longKey.substr(0, 15) + "\":3}"},
      {"{ab:1,ac:2,abc:3,a:4,b:5}", "{\"ab\":1,\"ac\":2,\"abc\":3,\"a\":4,\"b\":5}"},
      {"{o:{k:1,k:2},p:[{k:3,j:0,k:4}],o:{k:5}}", "{\"o\":{\"k\":5},\"p\":[{\"k\":4,\"j\":0}]}"},
      {"{\"\":1,\"\":2}", "{\"\":2}"},
      // Long keys written plainly, with an escape and bare are one key.
      {"{\"" + longKey + "\":1,\"a \\u006bey longer than a value holds\":2}", "{\"" + longKey + "\":2}"},
      {"{aLongBareKeyOfManyLetters:1,\"aLongBareKeyOfManyLetters\":2}", "{\"aLongBareKeyOfManyLetters\":2}"},
  };
  for (const auto& c : cases) {
    auto r = parseJson(c.input);
    ASSERT_TRUE(r.ok()) << c.input << " -> " << r.error->toString();
    EXPECT_EQ(r.value.write(), c.written) << c.input;
  }
  // Many distinct keys, short and long, with every tenth one written again
  // later: the ones in between keep their order and values. Objects of
  // every size around those that settle repeats differently.
  for (int count : {5, 16, 17, 40, 64, 65, 300}) {
    auto keyOf = [](int i) { return i % 3 ? fmt::format("key{}", i) : fmt::format("a rather longer key {}", i); };
    std::string text = "{", written = "{";
    for (int i = 0; i < count; ++i) text += fmt::format("\"{}\":{},", keyOf(i), i);
    for (int i = 0; i < count; i += 10) text += fmt::format("\"{}\":-{},", keyOf(i), i);
    text += "}";
    for (int i = 0; i < count; ++i) written += fmt::format("{}\"{}\":{}", i ? "," : "", keyOf(i), i % 10 ? i : -i);
    written += "}";
    auto r = parseJson(text);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value.write(), written) << count;
  }
}

TEST(JsonCommandErrors, ToStringFormat) {
  JsonError e{3, 7, "expected ':'"};
  EXPECT_EQ(e.toString(), "3:7: expected ':'");
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// The reader's quick number paths must give exactly what a correctly rounded
// conversion gives: integers, 17-digit coordinates, long fractions, values
// near halfway between two doubles, exponents at the edges of the quick paths.
TEST(JsonReader, NumbersReadExactly) {
  std::vector<std::string> texts = {
      "0", "-0", "7", "-7", "123456789012345", "1234567890123456", "12345678901234567", "9007199254740993",
      "18446744073709551615", "18446744073709551616", "99999999999999999999", "0.1", "0.3", "2.5e-7",
      "-65.613616999999977", "43.420273000000009", "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308",
      "9007199254740992.5", "9007199254740993.5", "1e22", "1e23", "1e27", "1e28", "1.5e-22", "1.5e-27", "1.5e-28",
      "0.000000000000000000001", "123456789.123456789", "0.99999999999999999", "1.00000000000000011102230246251565",
  };
  // Random decimals of every digit count the quick paths take, with short exponents.
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 20000; ++i) {
    uint64_t digits = rng() % 10000000000000000000ull;
    int point = static_cast<int>(rng() % 21);
    std::string d = std::to_string(digits);
    if (point > 0 && point < static_cast<int>(d.size())) {
      size_t cut = d.size() - static_cast<size_t>(point);
      d = fmt::format("{}.{}", d.substr(0, cut), d.substr(cut));
    }
    if (rng() % 3 == 0) d += fmt::format("e{}", static_cast<int>(rng() % 56) - 28);
    texts.push_back((rng() & 1) ? fmt::format("-{}", d) : d);
  }
  // Exponents across the whole range of doubles, into subnormals and past the largest.
  for (int i = 0; i < 20000; ++i) {
    std::string d = std::to_string(rng() % 10000000000000000000ull);
    d.resize(1 + rng() % d.size());
    if (d.size() > 1 && d[0] == '0') d[0] = '1';
    d += fmt::format("e{}", static_cast<int>(rng() % 680) - 350);
    texts.push_back(d);
  }
  // Integers at and beside the halfway point between two doubles above 2^53.
  for (int i = 0; i < 5000; ++i) {
    uint64_t mantissa = (rng() >> 11) | (uint64_t{1} << 52);
    int shift = 1 + static_cast<int>(rng() % 11);
    uint64_t halfway = (mantissa << shift) + (uint64_t{1} << (shift - 1));
    for (uint64_t v : {halfway - 1, halfway, halfway + 1}) texts.push_back(std::to_string(v));
  }
  // Random doubles as they are usually written: all 17 digits, and the
  // shortest text that reads back the same.
  for (int i = 0; i < 20000; ++i) {
    double v;
    if (i % 2 == 0) {
      const uint64_t bits = (rng() & ~(uint64_t{0x7FF} << 52)) | (uint64_t{1023 + rng() % 120 - 60} << 52);
      v = std::bit_cast<double>(bits);
    } else {
      v = std::bit_cast<double>(rng());
      if (!std::isfinite(v)) continue;
    }
    texts.push_back(fmt::format("{:.17g}", v));
    char shortest[64];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, v).ptr;
    texts.emplace_back(shortest, end);
  }
  // Digit counts and exponent lengths at the edges of what is read eight digits at a time.
  for (const char* t : {"12345678", "123456789", "1234567812345678", "123456781234567812", "1234567890123456789",
                        "12345678901234567890", "0.12345678", "0.1234567812345678", "0.12345678123456781",
                        "12.12345678123456", "123.1234567812345678", "1.5e0001", "1.5E-0001", "1e+00001", "0e5",
                        "-0.0", "0.000000012345678", "9999999999999999999", "-9223372036854775808"})
    texts.push_back(t);
  // Every text is read on its own, as the value of an array, and with enough
  // text after it that it is read without looking for the end of the input.
  const std::string padding(48, ' ');
  for (const std::string& t : texts) {
    double expected = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), expected);
    if (r.ec == std::errc::result_out_of_range) continue;  // read as 0 or infinity, tested on its own
    ASSERT_EQ(r.ec, std::errc()) << t;
    for (const std::string& text : {t, "[" + t + "]", t + padding, "[" + t + "," + padding + "0]"}) {
      auto parsed = parseJson(text);
      ASSERT_TRUE(parsed.ok()) << text;
      const JsonValue& v = parsed.value.isArray() ? parsed.value[0] : parsed.value;
      double got = v.asNumber();
      ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " read " << got << ", expected " << expected;
    }
  }
}

// true, false and null read the same (and words that only look like them
// fail the same) at the end of the text or with plenty of text after them.
TEST(JsonReader, WordsReadTheSameEverywhere) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"true", "true"},   {"false", "false"}, {"null", "null"},
      {"truex", ""},      {"true_", ""},      {"true1", ""},   {"tru", ""},    {"True", ""},
      {"falsey", ""},     {"fals", ""},       {"falsE", ""},   {"nullnull", ""}, {"nul", ""},
  };
  const std::string padding(24, ' ');
  for (const auto& [word, written] : cases) {
    for (const std::string& after : {std::string(), "," + padding + "0", padding}) {
      for (const std::string& before : {std::string("["), std::string("{k:")}) {
        const bool object = before[0] == '{';
        const std::string text = before + word + (object && !after.empty() && after[0] == ',' ? "," + padding + "j:0" : after) +
                                 (object ? "}" : "]");
        auto r = parseJson(text);
        if (written.empty()) {
          ASSERT_FALSE(r.ok()) << text;
          EXPECT_EQ(r.error->column, static_cast<int>(before.size()) + 1) << text;
          EXPECT_NE(r.error->message.find(std::string("unexpected character '") + word[0] + "'"), std::string::npos)
              << text << " -> " << r.error->message;
        } else {
          ASSERT_TRUE(r.ok()) << text << " -> " << r.error->toString();
          const JsonValue& v = object ? r.value["k"] : r.value[0];
          EXPECT_EQ(v.write(), written) << text;
        }
      }
    }
  }
}

// Bad numbers give the same message and place wherever they stand, at the
// end of the text or with plenty of text after them.
TEST(JsonReader, BadNumbersFailTheSameEverywhere) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"01", "leading zero"},      {"-01", "leading zero"},       {"00.5", "leading zero"},
      {"1.", "point"},             {"1.e5", "point"},             {"-.5", "invalid number"},
      {"1e", "exponent"},          {"1e+", "exponent"},           {"1.5E-x", "exponent"},
      {"-", "invalid number"},     {"-x", "invalid number"},      {"1x", "invalid number"},
      {"1.5.3", "invalid number"}, {"1e5.0", "invalid number"},   {"0x10", "invalid number"},
      {"12345678_", "invalid number"}, {"1.25e3e", "invalid number"}, {"123456789012345678901a", "invalid number"},
  };
  const std::string padding(48, ' ');
  for (const auto& [number, message] : cases) {
    for (const std::string& before : {std::string(), std::string("[")}) {
      for (const std::string& after : {std::string(), "," + padding + "0]", padding}) {
        const std::string text = before + number + after;
        auto r = parseJson(text);
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_EQ(r.error->line, 1) << text;
        EXPECT_EQ(r.error->column, static_cast<int>(before.size()) + 1) << text;
        EXPECT_NE(r.error->message.find(message), std::string::npos) << text << " -> " << r.error->message;
      }
    }
  }
}

// Strings are stored inside the value up to 15 bytes and in a block beyond:
// every length reads, copies, compares and edits the same way.
TEST(JsonValue, StringsOfEveryLength) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    JsonValue v(text);
    EXPECT_EQ(v.asString(), text);
    JsonValue doc = parseJson("{\"" + text + "\":\"" + text + "\",x:[\"" + text + "\"]}").value;
    EXPECT_EQ(doc.keys().front(), text);
    EXPECT_EQ(doc[text].asString(), text);
    EXPECT_EQ(doc["x"][0], v);
    JsonValue copy = doc;
    EXPECT_EQ(copy, doc);
    // A key read with plenty of text after it and again at the very end is
    // the same key (a repeat), and a string value there the same string.
    const std::string far(20, ' ');
    JsonValue repeated = parseJson("{\"" + text + "\":[\"" + text + "\"]," + far + "\"" + text + "\":\"" + text + "\"}").value;
    ASSERT_EQ(repeated.size(), 1u) << text;
    EXPECT_EQ(repeated[text].asString(), text);
    EXPECT_EQ(parseJson("[\"" + text + "\"," + far + "\"" + text + "\"]").value.write(),
              "[\"" + text + "\",\"" + text + "\"]");
    // Edits through the mutable accessors may give a plain array a string of its own.
    JsonValue numbers = parseJson("[1,2,3]").value;
    *numbers.findAt(1) = JsonValue(text);
    numbers.setAt(0, text);
    numbers.push(text);
    EXPECT_EQ(numbers.write(), "[\"" + text + "\",\"" + text + "\",3,\"" + text + "\"]");
    JsonValue flags = parseJson("{a:1,b:2}").value;
    *flags.find("a") = JsonValue(text);
    flags.set("b", text);
    flags.set(text, text);
    EXPECT_EQ(flags["a"].asString(), text);
    EXPECT_EQ(flags[text].asString(), text);
  }
}

TEST(JsonValue, MovingAChildIntoItsParent) {
  JsonValue doc = parseJson("{a:{b:[1,\"a string longer than fifteen\"]},c:2}").value;
  doc = std::move(*doc.find("a"));
  EXPECT_EQ(doc.write(), "{\"b\":[1,\"a string longer than fifteen\"]}");
  JsonValue list = parseJson("[[\"a string longer than fifteen\"],0]").value;
  list = std::move(*list.findAt(0));
  EXPECT_EQ(list.write(), "[\"a string longer than fifteen\"]");
}

}  // namespace
}  // namespace kelto
