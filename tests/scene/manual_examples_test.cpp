// Every YAML example of docs/SCENES.md passes `kelto check` against the
// shipped assets, so the manual cannot teach a field, an operation or a file
// that does not exist. An example is a whole file (`# assets/<path>` on its
// first line), a whole scene (`objects:` / `settings:`), or objects (`- `)
// added to the level template, as the manual says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/scene/build_list.h"
#include "tests/support/check_lines.h"
#include "tests/support/test_world.h"

namespace kelto::test {
namespace {

namespace fs = std::filesystem;

struct Example {
  int line = 0;  // of the fence in the manual
  std::string text;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ```yaml blocks before the component reference, each dedented by its fence.
std::vector<Example> examplesOf(const std::string& manual) {
  std::vector<Example> out;
  std::istringstream in(manual);
  const std::regex open(R"(^(\s*)```yaml\s*$)"), close(R"(^\s*```\s*$)");
  std::smatch m;
  std::string line;
  int n = 0;
  std::optional<Example> current;
  size_t indent = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.rfind("## Component reference", 0) == 0) break;
    if (current) {
      if (std::regex_match(line, close)) {
        out.push_back(*current);
        current.reset();
      } else {
        current->text += (line.size() >= indent ? line.substr(indent) : std::string()) + "\n";
      }
    } else if (std::regex_match(line, m, open)) {
      current = Example{n, ""};
      indent = m[1].length();
    }
  }
  return out;
}

// A scratch assets folder that is the shipped one, with the template in its
// build list and room for the manual's own prefabs and scenes.
struct Scratch {
  Scratch() {
    static int made = 0;
    dir = fs::temp_directory_path() / ("kelto_manual_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(fs::canonical(assetsDir()))) {
      std::string name = e.path().filename().string();
      if (name == "Scenes" || name == "Prefabs") {
        fs::create_directories(dir / name);
        for (const auto& c : fs::directory_iterator(e.path())) fs::create_symlink(c.path(), dir / name / c.path().filename());
      } else if (name != "build_list.yaml") {
        fs::create_symlink(e.path(), dir / name);
      }
    }
    std::ofstream(dir / "build_list.yaml") << readFile(fs::path(assetsDir()) / "build_list.yaml") << "- EmptyLevel\n";
  }
  ~Scratch() { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) {
    fs::remove(dir / rel);
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  fs::path dir;
};

// A problem at `rel:L:` of the file an example became, told at the manual's
// own line: the example's first line is the one after its fence, and the
// `skipped` lines before it (the template's) are not the manual's.
std::string atManualLine(const std::string& problem, const std::string& rel, int fence, int skipped) {
  if (problem.rfind(rel + ":", 0) != 0) return problem;
  size_t at = rel.size() + 1, end = problem.find(':', at);
  if (end == std::string::npos || end == at ||
      problem.find_first_not_of("0123456789", at) != end)
    return problem;
  int line = std::stoi(problem.substr(at, end - at));
  if (line <= skipped) return problem;
  return "docs/SCENES.md:" + std::to_string(fence + line - skipped) + problem.substr(end);
}

TEST(SceneManual, EveryExamplePassesTheCheck) {
  std::vector<Example> examples = examplesOf(readFile(fs::path(sourceDir()) / "docs" / "SCENES.md"));
  ASSERT_GE(examples.size(), 10u) << "the examples were not found in docs/SCENES.md";
  Scratch scratch;
  std::string levelTemplate = readFile(fs::path(assetsDir()) / "Scenes" / "EmptyLevel.yaml");
  int scenes = 0;
  std::map<std::string, int> written;  // files written from whole-file examples, by their fence line
  for (const Example& e : examples) {
    SCOPED_TRACE("the example at docs/SCENES.md:" + std::to_string(e.line));
    std::string first = e.text.substr(0, e.text.find('\n'));
    std::vector<std::string> problems;
    if (first.rfind("# assets/", 0) == 0) {
      std::string rel = first.substr(9);
      if (rel == "build_list.yaml") {
        // Read from a folder of its own: the other examples keep the full list.
        Scratch other;
        other.write("build_list.yaml", e.text);
        BuildList list = readBuildList(other.dir.string());
        for (const auto& err : list.errors) problems.push_back(err.text());
        for (const std::string& name : list.names)
          if (!fs::exists(scratch.dir / "Scenes" / (name + ".yaml"))) problems.push_back("no scene " + name);
      } else {
        scratch.write(rel, e.text);
        written[rel] = e.line;
        problems = checkLines(scratch.dir, rel);
      }
    } else if (first.rfind("objects:", 0) == 0 || first.rfind("settings:", 0) == 0) {
      std::string rel = "Scenes/ManualExample" + std::to_string(++scenes) + ".yaml";
      scratch.write(rel, e.text);
      for (const std::string& p : checkLines(scratch.dir, rel)) problems.push_back(atManualLine(p, rel, e.line, 0));
    } else if (first.rfind("- ", 0) == 0) {
      std::string objects;
      std::istringstream in(e.text);
      for (std::string l; std::getline(in, l);) objects += "  " + l + "\n";
      std::string rel = "Scenes/ManualExample" + std::to_string(++scenes) + ".yaml";
      scratch.write(rel, levelTemplate + objects);
      int templateLines = static_cast<int>(std::count(levelTemplate.begin(), levelTemplate.end(), '\n'));
      for (const std::string& p : checkLines(scratch.dir, rel))
        problems.push_back(atManualLine(p, rel, e.line, templateLines));
    } else {
      ADD_FAILURE() << "an example starts with '# assets/<path>', 'objects:', 'settings:' or '- ', not: " << first;
      continue;
    }
    // A file an earlier example wrote (a prefab this scene instances) is told at that example's lines.
    for (std::string& p : problems)
      for (const auto& [file, fence] : written) p = atManualLine(p, file, fence, 0);
    EXPECT_EQ(problems, std::vector<std::string>{}) << e.text;
  }
}

// The component reference (printed from the registry, and kept current by
// SceneManual.ComponentReferenceIsCurrent) says what every field does: a
// field registered without its line shows an empty cell here and in the
// overlay's tooltip.
TEST(SceneManual, EveryFieldSaysWhatItDoes) {
  std::istringstream manual(readFile(fs::path(sourceDir()) / "docs" / "SCENES.md"));
  std::vector<std::string> silent;
  std::string line, type;
  bool inReference = false;
  size_t rows = 0;
  while (std::getline(manual, line)) {
    if (line.rfind("## Component reference", 0) == 0) inReference = true;
    if (!inReference) continue;
    if (line.rfind("### ", 0) == 0) type = line.substr(4);
    if (line.rfind("| `", 0) != 0) continue;
    // | `name` | value | default | what it does |
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    ++rows;
    if (cells.size() < 5 || cells[4].find_first_not_of(' ') == std::string::npos)
      silent.push_back(type + "." + std::regex_replace(cells.size() > 1 ? cells[1] : line, std::regex("[ `]"), ""));
  }
  EXPECT_GT(rows, 400u) << "the reference's field tables were not found in docs/SCENES.md";
  EXPECT_EQ(silent, std::vector<std::string>{}) << "give each of these a line: t.field(name, &T::f, \"what it does\")";
}

}  // namespace
}  // namespace kelto::test
