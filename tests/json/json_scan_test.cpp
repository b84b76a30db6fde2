#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "engine/json/json_scan.h"

namespace kelto {
namespace {

using json_detail::isJsonSpace;

size_t plainTextEndByBytes(const std::string& s, size_t pos) {
  for (; pos < s.size(); ++pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == '"' || c == '\\' || c < 0x20) return pos;
  }
  return s.size();
}

size_t spaceEndByBytes(const std::string& s, size_t pos) {
  while (pos < s.size() && isJsonSpace(static_cast<unsigned char>(s[pos]))) ++pos;
  return pos;
}

// Every build of each scan the reader can be compiled with, so both are
// checked on every machine that has them.
struct Scans {
  const char* name;
  size_t (*plainTextEnd)(const char*, size_t, size_t);
  size_t (*spaceEnd)(const char*, size_t, size_t);
};

std::vector<Scans> allScans() {
  std::vector<Scans> scans = {{"portable", json_detail::plainTextEndPortable, json_detail::spaceEndPortable}};
#ifdef KELTO_JSON_SSE2_SCAN
  scans.push_back({"sse2", json_detail::plainTextEndSse2, json_detail::spaceEndSse2});
#endif
  return scans;
}

// One stopping byte at every place of texts up to 40 long, read from several
// starting points, with plain bytes that sit next to the stopping ones.
TEST(JsonScan, PlainTextStopsAtTheFirstQuoteBackslashOrControlByte) {
  std::vector<char> stops = {'"', '\\'};
  for (int c = 0; c < 0x20; ++c) stops.push_back(static_cast<char>(c));
  const std::vector<char> fillers = {'a', ' ', '!', '#', '[', ']', '\x7F', '\x80', '\xA2', '\xDC', '\xFF'};
  for (const Scans& scan : allScans()) {
    for (char filler : fillers) {
      for (size_t n = 0; n <= 40; ++n) {
        std::string text(n, filler);
        for (size_t start = 0; start <= std::min<size_t>(n, 3); ++start) {
          EXPECT_EQ(scan.plainTextEnd(text.data(), start, n), n) << scan.name << " n=" << n;
          for (char stop : stops) {
            for (size_t at = start; at < n; ++at) {
              std::string t = text;
              t[at] = stop;
              if (at + 1 < n) t[at + 1] = stop;  // a second one after it changes nothing
              ASSERT_EQ(scan.plainTextEnd(t.data(), start, n), at)
                  << scan.name << " stop=" << int(static_cast<unsigned char>(stop)) << " at=" << at << " n=" << n;
            }
          }
        }
      }
    }
  }
}

// Runs of the four whitespace bytes of every length up to 40, ended by each
// of the 256 byte values (those one bit away from a space byte included).
TEST(JsonScan, SpaceEndsAtTheFirstOtherByte) {
  const std::string spaces = " \n\r\t";
  for (const Scans& scan : allScans()) {
    for (size_t run = 0; run <= 40; ++run) {
      std::string text;
      for (size_t i = 0; i < run; ++i) text += spaces[(i * 7 + run) % 4];
      EXPECT_EQ(scan.spaceEnd(text.data(), 0, text.size()), run) << scan.name;
      for (int b = 0; b < 256; ++b) {
        std::string t = text + static_cast<char>(b) + std::string(20, ' ');
        size_t want = isJsonSpace(static_cast<unsigned char>(b)) ? t.size() : run;
        ASSERT_EQ(scan.spaceEnd(t.data(), 0, t.size()), want) << scan.name << " run=" << run << " byte=" << b;
      }
    }
  }
}

TEST(JsonScan, RandomTextAgreesWithByteByByte) {
  std::mt19937 rng(15);
  // Mostly plain text and whitespace, now and then a byte that stops a scan.
  const std::string common = "abc xyz\n\t\r!#01\x80\xE3";
  for (const Scans& scan : allScans()) {
    for (int round = 0; round < 3000; ++round) {
      size_t n = rng() % 70;
      std::string t;
      for (size_t i = 0; i < n; ++i) {
        unsigned r = rng() % 100;
        if (r < 3) t += '"';
        else if (r < 5) t += '\\';
        else if (r < 7) t += static_cast<char>(rng() % 0x20);
        else if (r < 9) t += static_cast<char>(rng() % 256);
        else t += common[rng() % common.size()];
      }
      size_t start = n ? rng() % (n + 1) : 0;
      ASSERT_EQ(scan.plainTextEnd(t.data(), start, n), plainTextEndByBytes(t, start)) << scan.name << " " << round;
      ASSERT_EQ(scan.spaceEnd(t.data(), start, n), spaceEndByBytes(t, start)) << scan.name << " " << round;
    }
  }
}

// The reader around the scans: an escape, a quote or a control byte at every
// offset of a long string, and whitespace runs of every length between tokens.
TEST(JsonReader, StringsAndSpacesAtEveryOffset) {
  for (size_t at = 0; at <= 40; ++at) {
    const std::string before(at, 'x'), after(37 - at % 37, 'y');
    JsonParseResult escaped = parseJson("[\"" + before + "\\n\\u00e9\\\"" + after + "\"]");
    ASSERT_TRUE(escaped.ok()) << at;
    EXPECT_EQ(escaped.value[0].asString(), before + "\n\xC3\xA9\"" + after) << at;

    JsonParseResult control = parseJson("{\"k\":\"" + before + "\x01" + after + "\"}");
    ASSERT_FALSE(control.ok()) << at;
    EXPECT_EQ(control.error->message, "control character in a string");
    EXPECT_EQ(control.error->column, static_cast<int>(at) + 7) << at;

    JsonParseResult open = parseJson("[\"" + before);
    ASSERT_FALSE(open.ok()) << at;
    EXPECT_EQ(open.error->message, "unterminated string");
    EXPECT_EQ(open.error->column, 2);

    std::string gap;
    for (size_t i = 0; i < at; ++i) gap += " \n\t\r"[i % 4];
    JsonParseResult spaced = parseJson(gap + "{" + gap + "\"a\"" + gap + ":" + gap + "[" + gap + "1" + gap + "," + gap +
                                       "\"" + before + "\"" + gap + "]" + gap + "}" + gap);
    ASSERT_TRUE(spaced.ok()) << at;
    EXPECT_EQ(spaced.value.write(), "{\"a\":[1,\"" + before + "\"]}");
    JsonParseResult stray = parseJson("[1" + gap + "!]");
    ASSERT_FALSE(stray.ok()) << at;
    EXPECT_EQ(stray.error->message, "expected ',' or ']'");
  }
}

}  // namespace
}  // namespace kelto
