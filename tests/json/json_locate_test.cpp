/*
 * Checks that jsonElementLine gives the 1-based line where an array element starts, or 0 when
 * there is none.
 */
#include <gtest/gtest.h>

#include "engine/json/json_locate.h"

namespace kelto {
namespace {

TEST(JsonLocate, FindsTheLineOfAnArrayElementUnderATopLevelKey) {
  // Brackets inside strings and escaped quotes must not upset the nesting.
  const char* text =
      "{\n"
      "  first: [\"a\", {x: [1, \"]\"]}, 3],\n"
      "  \"sec\\\"ond\": 5,\n"
      "  \"lines\": [\n"
      "    \"zero, with a \\\" quote\",\n"
      "    {nested: {deep: [\"}\"]}},\n"
      "    \"two\",\n"
      "  ],\n"
      "}\n";
  struct Case {
    const char* key;
    size_t index;
    int line;
  };
  // "lines" has three elements, as its trailing comma adds none, so index 3 gives 0; the last key
  // holds a number, not an array.
  const Case cases[] = {
      {"first", 0, 2}, {"first", 2, 2}, {"lines", 0, 5}, {"lines", 1, 6}, {"lines", 2, 7},
      {"lines", 3, 0}, {"missing", 0, 0}, {"sec\\\"ond", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonElementLine(text, c.key, c.index), c.line) << c.key << " " << c.index;
  EXPECT_EQ(jsonElementLine("", "a", 0), 0);
  EXPECT_EQ(jsonElementLine("[1, 2]", "a", 0), 0);
  EXPECT_EQ(jsonElementLine("{a: [1,", "a", 5), 0) << "a cut-off text ends the search";
}

}  // namespace
}  // namespace kelto
