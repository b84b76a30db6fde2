/*
 * Checks the two parsers the typer relies on: one turns a box's events entry into a list of events
 * with optional members, the other splits a box's text into the units that typing counts. Both
 * take plain strings, so no world is needed. Event positions and text prefixes both count from 0,
 * and the cases fix how odd or broken input reads.
 */
#include <gtest/gtest.h>

#include "dialogue/inline_events.h"
#include "dialogue/typed_text.h"

namespace kelto {
namespace {

TEST(InlineEvents, MembersCountAsGivenByWhatTheyReadAs) {
  struct Case {
    const char* entry;
    bool given;
    double number;
  };
  // A string counts by its trimmed content: empty or "false" in any letter case is not given, and
  // other text is given, with 0 when it is no decimal number. Arrays and objects are never given.
  // An explicit 0 is given, which differs from a missing member.
  const Case cases[] = {
      {"{b: 0}", true, 0},          {"{b: 2.5}", true, 2.5},       {"{b: true}", true, 1},
      {"{b: \"1.5\"}", true, 1.5},  {"{b: \" 3 \"}", true, 3},     {"{b: \"soon\"}", true, 0},
      {"{b: \"0x10\"}", true, 0},   {"{b: false}", false, 0},      {"{b: null}", false, 0},
      {"{b: \"\"}", false, 0},      {"{b: \"false\"}", false, 0},  {"{b: \" FaLsE \"}", false, 0},
      {"{b: [1]}", false, 0},       {"{b: {x: 1}}", false, 0},     {"{}", false, 0},
  };
  for (const Case& c : cases) {
    InlineEventList list = parseInlineEvents(c.entry);
    ASSERT_TRUE(list.ok()) << c.entry;
    ASSERT_EQ(list.events.size(), 1u) << c.entry;
    EXPECT_EQ(list.events[0].b.has_value(), c.given) << c.entry;
    if (c.given) {
      EXPECT_FLOAT_EQ(*list.events[0].b, static_cast<float>(c.number)) << c.entry;
    }
  }
}

TEST(InlineEvents, IntegerMembersDropTheirFractionTowardZero) {
  // Rounding down would turn -1.7 into -2, so the negative value tells truncation from floor. The
  // last position is the largest c of the list, here 2 from the first event.
  InlineEventList list = parseInlineEvents("{c: 2.9, v: -1.7, e: \"3.99\", ea: 1e12}, {s: 7.25}, {}");
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.events.size(), 3u);
  const InlineEvent& a = list.events[0];
  EXPECT_EQ(a.c, 2);
  EXPECT_EQ(a.v, -1);
  EXPECT_EQ(a.e, 3);
  EXPECT_EQ(a.ea, INT32_MAX) << "out of range clamps";
  EXPECT_FALSE(a.b.has_value());
  EXPECT_FLOAT_EQ(*list.events[1].s, 7.25f) << "speeds keep their fraction";
  EXPECT_EQ(list.events[2].c, 0) << "an event without c is at position 0";
  EXPECT_EQ(list.events[2].ea, 0);
  EXPECT_EQ(list.lastPosition, 2);
}

TEST(InlineEvents, EmptyEntriesHaveNoEventsAndBrokenOnesSayWhere) {
  for (const char* empty : {"", "  ", "{c: 1},"}) {
    InlineEventList list = parseInlineEvents(empty);
    EXPECT_TRUE(list.ok()) << empty;
  }
  EXPECT_TRUE(parseInlineEvents("").events.empty());
  InlineEventList broken = parseInlineEvents("{c: 1, b: }");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error->line, 1);
  // Columns count from 1, and the eleventh character is the closing brace found where a value
  // should be. The event list stays empty although c had already been read.
  EXPECT_EQ(broken.error->column, 11) << "counted from the entry's start: " << broken.error->toString();
  EXPECT_TRUE(broken.events.empty());
  // An entry cannot reach outside its own array.
  EXPECT_FALSE(parseInlineEvents("]}, {events: [{e: 1}").ok());
}

TEST(TypedText, CountsSixteenBitUnitsAndNeverSplitsACharacter) {
  TypedText t("a\xC3\xA9 \xF0\x9F\x98\x80!");  // a, e-acute, space, an emoji (two units), !
  // The text takes nine bytes in UTF-8 but six units: one each for a, the accented e, the space
  // and the exclamation mark, and two for the emoji.
  EXPECT_EQ(t.length(), 6);
  EXPECT_EQ(t.unitAt(2), u' ');
  EXPECT_EQ(t.prefix(2), "a\xC3\xA9");
  EXPECT_EQ(t.prefix(4), "a\xC3\xA9 ") << "half of a pair shows nothing of it";
  EXPECT_EQ(t.prefix(5), "a\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(t.prefix(99), t.text());
  EXPECT_EQ(t.prefix(-1), "");
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  TypedText broken("a\xFF" "b");
  EXPECT_EQ(broken.length(), 3) << "a stray byte still types as one character";
}

}  // namespace
}  // namespace kelto
