// Runs `kelto check` on one scene of a scratch assets folder and returns its
// problem lines, the folder's path cut off ("Scenes/Main.yaml:12: ...") and
// the summary line left out, so tests compare what a designer would read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelto::test {

std::vector<std::string> checkLines(const std::filesystem::path& assets, const std::string& scene);

// The 1-based line of the first line of `text` that contains `needle` (0 when none).
int lineOf(const std::string& text, const std::string& needle);

}  // namespace kelto::test
