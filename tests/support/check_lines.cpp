/*
 * Captures the scene check's output in memory and filters it line by line, so an empty result
 * means no problem line was printed.
 */
#include "tests/support/check_lines.h"

#include <sstream>

#include "engine/scene/scene_check.h"

namespace kelto::test {

std::vector<std::string> checkLines(const std::filesystem::path& assets, const std::string& scene) {
  std::ostringstream out;
  runSceneCheck(assets.string(), {scene}, out);
  std::string prefix = assets.string() + "/";
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("kelto check:", 0) == 0) continue;
    // Removes every occurrence, since a message may name several files: with assets at /tmp/a,
    // "/tmp/a/S.yaml:3" becomes "S.yaml:3".
    for (size_t at = l.find(prefix); at != std::string::npos; at = l.find(prefix)) l.erase(at, prefix.size());
    lines.push_back(l);
  }
  return lines;
}

int lineOf(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  int n = 0;
  for (std::string l; std::getline(in, l);) {
    ++n;
    if (l.find(needle) != std::string::npos) return n;
  }
  return 0;
}

}  // namespace kelto::test
