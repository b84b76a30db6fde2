// The level designer's check of a ranking sheet (`kelto check` runs it on
// every sheet bound to a level manager): the file reads as JSON, "ranks" is an
// array of at most four entries (S, A, B, C), and no category carries a
// threshold in four or more entries, since a run that misses them all would
// rank past C.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/content_checks.h"

namespace kelto {

std::vector<ContentProblem> checkRankingSheet(const std::string& text);

}  // namespace kelto
