/*
 * Checks the JSON value type from the outside: a text goes through parseJson, the value is read or
 * edited, and write() turns it back into text that is compared exactly. The written form shows
 * member order, nesting and number format at once, so a change to the writer reaches nearly every
 * test here. The tests share no state, only the read() helper, and run in any order. Inputs often
 * leave keys bare, as in {a:1}, which the parser accepts; the writer puts them in quotes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/json/json.h"

namespace kelto {
namespace {

// A failed parse is reported with its text and error, but the test goes on with whatever value the
// result holds. ASSERT_TRUE would not compile here, since it needs a function that returns void.
JsonValue read(const std::string& text) {
  auto r = parseJson(text);
  EXPECT_TRUE(r.ok()) << text << " -> " << (r.error ? r.error->toString() : "");
  return r.value;
}

TEST(JsonValue, MissingReadsAreZeroFalseEmptyAndAddNothing) {
  const JsonValue doc = read("{a:[1,2],o:{x:1},s:\"t\",n:null}");
  const std::string before = doc.write();
  // The addresses are kept past the end of each expression, so a failed lookup must return a
  // reference that stays valid, not a temporary. The list mixes absent keys, indexes past either
  // end, a key on an array or a string, an index on an object, and a chain that goes on below a
  // missing value. "n" is present but null, and reads the same.
  const std::vector<const JsonValue*> missing = {
      &doc["nope"], &doc["a"][2], &doc["a"][-1], &doc["a"]["key"], &doc["o"][0],
      &doc["s"]["x"], &doc["nope"]["deeper"][3], &doc["n"], &doc[0],
  };
  for (const JsonValue* m : missing) {
    EXPECT_TRUE(m->isNull());
    EXPECT_EQ(m->asNumber(), 0.0);
    EXPECT_EQ(m->asInt(), 0);
    EXPECT_FALSE(m->asBool());
    EXPECT_EQ(m->asString(), "");
    EXPECT_EQ(m->size(), 0u);
    EXPECT_EQ(m->write(), "null");
  }
  EXPECT_EQ(doc.write(), before);
  EXPECT_FALSE(doc.has("nope"));

  // The same through a mutable value: reads never add.
  JsonValue mut = doc;
  EXPECT_TRUE(mut["x"]["y"].isNull());
  // find and findAt tell absence apart from a stored null by giving a null pointer. An object has
  // no positions, so findAt(0) finds nothing in it either.
  EXPECT_EQ(mut.find("x"), nullptr);
  EXPECT_EQ(mut.findAt(0), nullptr);
  EXPECT_EQ(mut.find("a")->findAt(5), nullptr);
  EXPECT_EQ(mut.write(), before);
}

TEST(JsonValue, SetKeepsExistingPositionAndAppendsNewKeys) {
  JsonValue doc = read("{b:1,a:2,c:3}");
  doc.set("a", "two");
  doc.set("d", 4);
  // The type may change in place: "b" goes from a number to an array and still comes first.
  doc.set("b", JsonValue::array());
  EXPECT_EQ(doc.write(), "{\"b\":[],\"a\":\"two\",\"c\":3,\"d\":4}");
  EXPECT_EQ(doc.keys(), (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_TRUE(doc.remove("a"));
  EXPECT_FALSE(doc.remove("a"));
  EXPECT_EQ(doc.write(), "{\"b\":[],\"c\":3,\"d\":4}");
  // Set returns the stored child for nested edits.
  doc.set("r", JsonValue::object()).set("time", 12.5);
  EXPECT_EQ(doc["r"]["time"].asNumber(), 12.5);
}

TEST(JsonValue, SetAtOutsideTheArrayAppends) {
  struct Case {
    int index;
    std::string expected;
  };
  // An index equal to the size appends, and so does each index outside the array. Index 10 adds no
  // nulls to fill the hole, and -1 does not count from the end. The two int extremes would expose
  // index arithmetic that wraps.
  const std::vector<Case> cases = {
      {0, "[9,1,2]"}, {2, "[0,1,9]"}, {3, "[0,1,2,9]"}, {10, "[0,1,2,9]"}, {-1, "[0,1,2,9]"},
      {std::numeric_limits<int>::min(), "[0,1,2,9]"}, {std::numeric_limits<int>::max(), "[0,1,2,9]"},
  };
  for (const auto& c : cases) {
    JsonValue a = read("[0,1,2]");
    a.setAt(c.index, 9);
    EXPECT_EQ(a.write(), c.expected) << c.index;
  }
  JsonValue a = JsonValue::array();
  a.push(1);
  // push returns the stored child, so the second push acts on the string "s" inside the array,
  // which turns into [2].
  a.push("s").push(2);  // push on a non-array (the string) makes it one
  EXPECT_EQ(a.write(), "[1,[2]]");
  EXPECT_TRUE(a.removeAt(0));
  EXPECT_FALSE(a.removeAt(5));
  EXPECT_FALSE(a.removeAt(-1));
  EXPECT_EQ(a.write(), "[[2]]");
}

TEST(JsonValue, EditingAValueOfAnotherTypeReplacesIt) {
  JsonValue n;  // null
  n.set("a", 1);
  EXPECT_EQ(n.write(), "{\"a\":1}");
  JsonValue num = 5;
  // The number is dropped for an empty array first, so index 3 lies outside it and "x" lands at
  // position 0.
  num.setAt(3, "x");
  EXPECT_EQ(num.write(), "[\"x\"]");
  JsonValue arr = read("[1]");
  arr.set("k", true);
  EXPECT_EQ(arr.write(), "{\"k\":true}");
}

TEST(JsonValue, NumberText) {
  struct Case {
    double value;
    std::string text;
  };
  // Zero loses its sign, and NaN and the infinities become null because JSON has no form for them.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is already ...992
  // before it is written.
  const std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-7, "-7"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.5e-7, "0.00000025"},
      {123456.789, "123456.789"},
      {1e15, "1000000000000000"},
      {1e22, "10000000000000000000000"},
      {9007199254740993.0, "9007199254740992"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonValue(c.value).write(), c.text) << c.value;
    // A NaN number gives the text "null" here, while a real null value gives no text at all.
    EXPECT_EQ(JsonValue(c.value).asString(), c.text);
  }
  // Extremes stay plain decimal and read back to the very same double.
  for (double d : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), -1e300, 1e-300, 0.1 + 0.2, 1234.5678e-20}) {
    std::string text = JsonValue(d).write();
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(read(text).asNumber(), d) << text;
  }
  // The smallest double is about 5e-324: "0." takes 2 characters, then come 323 zeros and the
  // digit 5, 326 in all.
  EXPECT_EQ(JsonValue(std::numeric_limits<double>::denorm_min()).write().size(), 326u);
}

TEST(JsonValue, OutOfRangeNumbersRead) {
  // Too large a number is not a parse error: it reads as infinity, and too small a one as zero.
  // The long exponent further down would not fit an integer type, yet still ends as infinity,
  // which writes as null.
  EXPECT_TRUE(std::isinf(read("1e400").asNumber()));
  EXPECT_LT(read("-1e400").asNumber(), 0);
  EXPECT_EQ(read("1e-400").asNumber(), 0.0);
  EXPECT_EQ(read("0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000000000000000001")
                .asNumber(),
            0.0);
  EXPECT_EQ(read("1e99999999999999999999999").write(), "null");
}

TEST(JsonValue, Accessors) {
  struct Case {
    std::string json;
    double number;
    int integer;
    std::string text;
    bool flag;
  };
  // asInt cuts toward zero and clamps to the int range. Types do not convert into numbers: "12" in
  // quotes reads as 0 and false, and true has the text "true" but the number 0.
  const std::vector<Case> cases = {
      {"3.9", 3.9, 3, "3.9", true},
      {"-3.9", -3.9, -3, "-3.9", true},
      {"0", 0, 0, "0", false},
      {"1e12", 1e12, std::numeric_limits<int>::max(), "1000000000000", true},
      {"-1e12", -1e12, std::numeric_limits<int>::min(), "-1000000000000", true},
      {"\"12\"", 0, 0, "12", false},
      {"true", 0, 0, "true", true},
      {"false", 0, 0, "false", false},
      {"null", 0, 0, "", false},
      {"[1]", 0, 0, "", false},
      {"{a:1}", 0, 0, "", false},
  };
  for (const auto& c : cases) {
    JsonValue v = read(c.json);
    EXPECT_EQ(v.asNumber(), c.number) << c.json;
    EXPECT_EQ(v.asInt(), c.integer) << c.json;
    EXPECT_EQ(v.asString(), c.text) << c.json;
    EXPECT_EQ(v.asBool(), c.flag) << c.json;
  }
  EXPECT_EQ(JsonValue(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
  EXPECT_EQ(JsonValue(1e30).asInt64(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(JsonValue(-123456789012.7).asInt64(), -123456789012);
}

TEST(JsonValue, TypesAndEquality) {
  JsonValue v = read("{a:[1,\"x\",true,null,{}],b:1}");
  EXPECT_TRUE(v.isObject());
  EXPECT_TRUE(v["a"].isArray());
  EXPECT_TRUE(v["a"][0].isNumber());
  EXPECT_TRUE(v["a"][1].isString());
  EXPECT_TRUE(v["a"][2].isBool());
  EXPECT_TRUE(v["a"][3].isNull());
  EXPECT_TRUE(v["a"][4].isObject());
  EXPECT_EQ(v["a"].size(), 5u);
  EXPECT_EQ(v, read(v.write()));
  EXPECT_NE(v, read("{b:1,a:[1,\"x\",true,null,{}]}"));  // order matters
  EXPECT_NE(read("[1]"), read("[\"1\"]"));
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// Removing from the front, the middle and the end of objects and arrays of
// every size shifts the rest down intact (the blocks overlap as they shift).
TEST(JsonValue, RemovingKeepsTheRestInOrder) {
  for (int n = 1; n <= 20; ++n) {
    for (int gone = 0; gone < n; ++gone) {
      JsonValue o = JsonValue::object(), a = JsonValue::array();
      std::vector<std::string> keys;
      for (int i = 0; i < n; ++i) {
        std::string k = "key number " + std::to_string(i);  // long enough to live in a block
        // Each value equals its key, so a shift that moved keys without their values would show in
        // the lookups below.
        o.set(k, k);
        a.push(k);
        if (i != gone) keys.push_back(k);
      }
      ASSERT_TRUE(o.remove("key number " + std::to_string(gone)));
      ASSERT_TRUE(a.removeAt(gone));
      EXPECT_EQ(o.keys(), keys);
      ASSERT_EQ(a.size(), keys.size());
      for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(o[keys[i]].asString(), keys[i]);
        EXPECT_EQ(a[static_cast<int>(i)].asString(), keys[i]);
      }
    }
  }
}

}  // namespace
}  // namespace kelto
