#include <fmt/format.h>
#include <gtest/gtest.h>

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

TEST(JsonCommandErrors, ToStringFormat) {
  JsonError e{3, 7, "expected ':'"};
  EXPECT_EQ(e.toString(), "3:7: expected ':'");
}

}  // namespace
}  // namespace kelto
