#include <gtest/gtest.h>

#include "engine/core/closest_name.h"

namespace kelto {
namespace {

TEST(ClosestName, FindsLikelyTyposAndNothingFarOff) {
  const std::vector<std::string> known = {"defaultSave", "progressionSystem", "speed", "Horizontal", "Vertical"};
  struct Case {
    const char* word;
    const char* expected;
  } cases[] = {
      {"sped", "speed"},                       // one letter missing
      {"Horizntal", "Horizontal"},             // one letter missing in a long word
      {"horizontal", "Horizontal"},            // case alone is not an edit
      {"Vetrical", "Vertical"},                // two letters swapped count once
      {"defaultGameData", ""},                 // a different name, not a typo
      {"x", ""},                               // short words do not match everything
      {"speed", ""},                           // a known name needs no suggestion
  };
  for (const Case& c : cases) EXPECT_EQ(closestName(c.word, known), c.expected) << c.word;
  EXPECT_EQ(didYouMean("sped", known), " (did you mean 'speed'?)");
  EXPECT_EQ(didYouMean("zzz", known), "");
}

}  // namespace
}  // namespace kelto
