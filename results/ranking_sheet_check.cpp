/*
 * Checks the text of a ranking sheet and ties each problem to a line. The parsed JSON shows what
 * is wrong, but the entries' lines are not taken from it, so LineWalker goes over the same text
 * again and records where keys and entries stand. checkRankingSheet then joins the two by entry
 * index. Parsing has to come first, because the walker reports no errors of its own. A static
 * registration at the end hands the check to the engine under a resource name.
 */
#include "results/ranking_sheet_check.h"

#include <map>
#include <string_view>

#include <fmt/format.h>

#include "engine/json/json_reader.h"
#include "results/rank_table.h"

namespace kelto {
namespace {

// Where the parts of a sheet sit in its text: the line of the "ranks" key, of
// each entry, and of each key inside an entry. It walks text that the JSON
// reader has already accepted, so it only has to follow the same shapes.
struct SheetLines {
  // Stays 1 when the sheet has no "ranks" key, so the problem still gets a line.
  int ranksKey = 1;
  std::vector<int> entries;
  // Runs parallel to entries: entryKeys[i] belongs to entries[i] and stays an empty map when that
  // entry is not an object.
  std::vector<std::map<std::string, int>> entryKeys;
};

class LineWalker {
 public:
  explicit LineWalker(std::string_view text) : s_(text) {}

  SheetLines walk() {
    SheetLines out;
    space();
    if (peek() != '{') return out;
    members(0, [&](const std::string& key, int line) {
      if (key != "ranks") return false;
      out.ranksKey = line;
      if (peek() != '[') return false;
      elements([&](int entryLine) {
        out.entries.push_back(entryLine);
        out.entryKeys.emplace_back();
        if (peek() != '{') return false;
        members(1, [&](const std::string& k, int l) {
          out.entryKeys.back().emplace(k, l);
          return false;
        });
        return true;
      });
      return true;
    });
    return out;
  }

 private:
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  // Every move of the position goes through here, which keeps line_ right; changing i_ directly
  // would lose newlines.
  void advance() {
    if (peek() == '\n') ++line_;
    ++i_;
  }
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) advance();
  }
  std::string string() {
    std::string out;
    advance();  // the opening quote
    while (i_ < s_.size() && peek() != '"') {
      // Steps over the backslash and takes the next character as it stands, so an escaped quote
      // does not end the string. Escapes are not decoded: a backslash and n yield the letter n.
      if (peek() == '\\') advance();
      out += peek();
      advance();
    }
    advance();
    return out;
  }
  // Keys may stand without quotes; such a key ends at the colon or at white space.
  std::string key() {
    if (peek() == '"') return string();
    std::string out;
    while (i_ < s_.size() && peek() != ':' && peek() != ' ' && peek() != '\t' && peek() != '\r' && peek() != '\n') {
      out += peek();
      advance();
    }
    return out;
  }
  // Calls onMember(key, line) with the position at the member's value; when
  // it returns false the value is skipped here, otherwise it consumed it.
  template <class F>
  void members(int depth, F onMember) {
    advance();  // {
    space();
    while (i_ < s_.size() && peek() != '}') {
      // Taken before the position moves on, so it is the key's line even when the value starts
      // further down.
      int line = line_;
      std::string k = key();
      space();
      advance();  // :
      space();
      if (!onMember(k, line)) skipValue(depth + 1);
      space();
      if (peek() == ',') advance();
      space();
    }
    advance();
  }
  template <class F>
  void elements(F onElement) {
    advance();  // [
    space();
    while (i_ < s_.size() && peek() != ']') {
      if (!onElement(line_)) skipValue(2);
      space();
      if (peek() == ',') advance();
      space();
    }
    advance();
  }
  // Passes over one value of any kind. Nested values come back here with a higher depth, which
  // bounds the recursion.
  void skipValue(int depth) {
    space();
    if (depth > kJsonMaxDepth) return;
    if (peek() == '{') {
      members(depth, [](const std::string&, int) { return false; });
    } else if (peek() == '[') {
      elements([this, depth](int) {
        skipValue(depth + 1);
        return true;
      });
    } else if (peek() == '"') {
      string();
    } else {
      while (i_ < s_.size() && peek() != ',' && peek() != '}' && peek() != ']' && peek() != ' ' && peek() != '\n' &&
             peek() != '\t' && peek() != '\r')
        advance();
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<ContentProblem> checkRankingSheet(const std::string& text) {
  std::vector<ContentProblem> problems;
  JsonParseResult parsed = parseJson(text);
  if (!parsed.ok()) {
    problems.push_back({parsed.error->line, "ranking sheet does not read as JSON (column " +
                                                std::to_string(parsed.error->column) + "): " + parsed.error->message});
    return problems;
  }
  const JsonValue& ranks = parsed.value["ranks"];
  SheetLines lines = LineWalker(text).walk();
  if (!ranks.isArray()) {
    problems.push_back({lines.ranksKey, "ranking sheet has no \"ranks\" array of entries (S, A, B, C)"});
    return problems;
  }
  auto entryLine = [&](size_t i) { return i < lines.entries.size() ? lines.entries[i] : lines.ranksKey; };
  // Does not return, so the thresholds of an overlong sheet are still checked below.
  if (ranks.size() > 4)
    problems.push_back({entryLine(4), fmt::format("\"ranks\" holds {} entries; a ranking sheet has at most four "
                                                  "(S, A, B, C)",
                                                  ranks.size())});
  for (const RankCategory& cat : kRankCategories) {
    int carried = 0;
    for (size_t i = 0; i < ranks.size(); ++i) {
      if (!thresholdPresent(ranks[static_cast<int>(i)], cat.threshold)) continue;
      // Three misses lead from 0 (S) to 3 (C), and a fourth would pass the end of kRankLetters.
      // Reporting only at the fourth carrier gives one problem per category: if five entries hold
      // the key, the line is in the entry at index 3 and the total is 5.
      if (++carried != 4) continue;
      int line = entryLine(i);
      if (i < lines.entryKeys.size())
        if (auto it = lines.entryKeys[i].find(cat.threshold); it != lines.entryKeys[i].end()) line = it->second;
      int total = 0;
      for (size_t j = 0; j < ranks.size(); ++j) total += thresholdPresent(ranks[static_cast<int>(j)], cat.threshold);
      problems.push_back({line, fmt::format("\"{}\" is a threshold in {} entries, so a run can miss it four or more "
                                            "times and rank past C; leave it out of the C entry",
                                            cat.threshold, total)});
    }
  }
  return problems;
}

namespace {
// The constant exists for its initialiser, which makes the registration run during static
// initialisation.
const bool registered = registerTextResourceCheck("KeltoLevelManager.rankingSheet", checkRankingSheet);
}  // namespace

}  // namespace kelto
