// "Did you mean": the known name nearest to a misspelt one, for messages that
// name what a file got wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// The candidate closest to `word` (edits counted without regard to case), or
// empty when none is close enough to be a likely typo.
std::string closestName(std::string_view word, const std::vector<std::string>& candidates);

// " (did you mean 'x'?)" for closestName's answer, or empty.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace kelto
