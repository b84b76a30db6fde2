// A parsed document keeps its values in blocks that go back together when it
// is dropped. These tests take values out of documents in every way a caller
// can (copy, move after an edit, hand the whole document on) and check that
// what was taken stays intact after the document is gone and its memory has
// been used again by later documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/json.h"

namespace kelto {
namespace {

const std::string kLong = "a string longer than fifteen bytes";

std::string docText() {
  // Long strings and keys (in blocks), nested containers, and an object large
  // enough to be looked up through an index.
  std::string s = "{\"" + kLong + "\": [1, \"" + kLong + "\", {\"deep\": [\"" + kLong + "\"]}], \"big\": {";
  for (int i = 0; i < 40; ++i) s += (i ? "," : "") + std::string("\"key number ") + std::to_string(i) + " of many\": " + std::to_string(i);
  return s + "}, \"n\": 3}";
}

// Parses other documents of the same shape so that memory a dropped document
// gave back is written over.
void churn() {
  for (int i = 0; i < 8; ++i) {
    std::string other = docText();
    for (char& c : other)
      if (c == 'a') c = 'Z';
    JsonValue v = parseJson(other).value;
    ASSERT_TRUE(v.isObject());
  }
}

std::string expectedFirst() { return "[1,\"" + kLong + "\",{\"deep\":[\"" + kLong + "\"]}]"; }

TEST(JsonDocument, ValuesTakenOutOutliveTheDocument) {
  struct Way {
    const char* name;
    JsonValue (*take)(JsonValue& doc);
  };
  const std::vector<Way> ways = {
      {"copy of a child", [](JsonValue& doc) { return JsonValue(doc[kLong]); }},
      {"copy assigned", [](JsonValue& doc) {
         JsonValue v;
         v = doc[kLong];
         return v;
       }},
      {"moved out after find", [](JsonValue& doc) { return JsonValue(std::move(*doc.find(kLong))); }},
      {"copied, then the copy moved", [](JsonValue& doc) {
         JsonValue list = doc[kLong];
         return JsonValue(std::move(list));
       }},
      {"whole document moved", [](JsonValue& doc) {
         JsonValue all = std::move(doc);
         return JsonValue(std::move(*all.find(kLong)));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    JsonValue taken;
    {
      JsonValue doc = parseJson(docText()).value;
      ASSERT_TRUE(doc.isObject());
      taken = way.take(doc);
    }
    churn();
    EXPECT_EQ(taken.write(), expectedFirst());
    // And it edits as an ordinary value.
    taken.push(kLong);
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[3].stringView(), kLong);
  }
}

TEST(JsonDocument, EditsLeaveCopiesAndEarlierReadsAlone) {
  JsonValue doc = parseJson(docText()).value;
  const JsonValue copy = doc;
  // Editing with a key that is the document's own text.
  std::string_view ownKey = doc.members()[0].key.view();
  doc.set(ownKey, JsonValue(7));
  EXPECT_EQ(doc[kLong].asInt(), 7);
  EXPECT_EQ(doc.members()[0].key.view(), kLong) << "the key keeps its place";
  doc.find("big")->set("key number 3 of many", JsonValue(kLong));
  EXPECT_TRUE(doc.remove("n"));
  churn();
  EXPECT_EQ(copy[kLong].write(), expectedFirst());
  EXPECT_EQ(copy["big"]["key number 3 of many"].asInt(), 3);
  EXPECT_EQ(copy["n"].asInt(), 3);
  EXPECT_EQ(doc["big"]["key number 3 of many"].stringView(), kLong);
  EXPECT_EQ(doc["big"]["key number 39 of many"].asInt(), 39);
  EXPECT_FALSE(doc.has("n"));
}

TEST(JsonDocument, DocumentsHeldInsideOtherValues) {
  JsonValue holder = JsonValue::object();
  holder.set("first", parseJson(docText()).value);
  JsonValue list = JsonValue::array();
  list.push(parseJson("[\"" + kLong + "\"]").value);
  list.push(parseJson("\"" + kLong + "\"").value);
  // Growing the holders moves the documents bytewise.
  for (int i = 0; i < 20; ++i) {
    holder.set("k" + std::to_string(i), JsonValue(i));
    list.push(JsonValue(i));
  }
  churn();
  EXPECT_EQ(holder["first"][kLong].write(), expectedFirst());
  EXPECT_EQ(holder["first"]["big"]["key number 17 of many"].asInt(), 17);
  EXPECT_EQ(list[0][0].stringView(), kLong);
  EXPECT_EQ(list[1].stringView(), kLong);
  // Editing a document through its holder.
  holder.find("first")->find("big")->set("added", JsonValue(kLong));
  EXPECT_EQ(holder["first"]["big"]["added"].stringView(), kLong);
  EXPECT_EQ(holder["first"]["big"].size(), 41u);
  list.removeAt(0);
  EXPECT_EQ(list[0].stringView(), kLong);
}

TEST(JsonDocument, RepeatedKeysAndFailedReads) {
  JsonValue doc = parseJson("{\"" + kLong + "\": \"" + kLong + " first\", \"" + kLong + "\": [\"" + kLong + "\"]}").value;
  EXPECT_EQ(doc.size(), 1u);
  EXPECT_EQ(doc[kLong].write(), "[\"" + kLong + "\"]");
  // A text that breaks off after many blocks were made gives null and keeps nothing.
  std::string broken = docText();
  broken.resize(broken.size() - 8);
  JsonParseResult r = parseJson(broken);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.value.isNull());
  churn();
  EXPECT_EQ(doc[kLong][0].stringView(), kLong);
}

}  // namespace
}  // namespace kelto
