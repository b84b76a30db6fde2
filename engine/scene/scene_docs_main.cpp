// kelto_scene_docs: the component reference of docs/SCENES.md from the type
// registry of the whole game.
//   kelto_scene_docs              prints the reference
//   kelto_scene_docs MANUAL.md    rewrites the manual's reference in place
//   kelto_scene_docs --check MANUAL.md   exits 1 when the manual's reference is stale
// `cmake --build build --target scene-docs` runs the second form on docs/SCENES.md;
// the test suite runs the third.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/scene/scene_docs.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    kelto::writeComponentReference(std::cout);
    return 0;
  }
  bool checkOnly = std::string(argv[1]) == "--check";
  if (checkOnly && argc < 3) {
    std::cerr << "kelto_scene_docs: --check wants the manual's path\n";
    return 2;
  }
  const char* path = checkOnly ? argv[2] : argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "kelto_scene_docs: cannot read " << path << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  auto updated = kelto::manualWithReference(text.str());
  if (!updated) {
    std::cerr << "kelto_scene_docs: " << path << " has no line \"" << kelto::kReferenceHeading << "\"\n";
    return 1;
  }
  if (*updated == text.str()) {
    std::cout << path << ": the component reference is up to date\n";
    return 0;
  }
  if (checkOnly) {
    // Name the first line that differs, so the failure says what changed.
    std::istringstream a(text.str()), b(*updated);
    std::string la, lb;
    int line = 0;
    while (true) {
      ++line;
      bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
      if (!ga && !gb) break;
      if (!ga || !gb || la != lb) {
        std::cerr << path << ":" << line << ": the component reference differs from the type registry\n"
                  << "  the manual has:   " << (ga ? la : "(end of file)") << "\n"
                  << "  the registry has: " << (gb ? lb : "(end of file)") << "\n";
        break;
      }
    }
    std::cerr << "Regenerate it: cmake --build build --target scene-docs\n";
    return 1;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << *updated;
  if (!out) {
    std::cerr << "kelto_scene_docs: cannot write " << path << "\n";
    return 1;
  }
  std::cout << path << ": component reference regenerated\n";
  return 0;
}
