/*
 * Turns script text into a sorted list of timed events and replays that list into Input. Parsing
 * goes line by line: the words of a line fill one event or add one error, and a bad line does not
 * stop the lines after it, so one pass collects errors from the whole text. The player then splits
 * the events into a frame queue and a time queue, each with a cursor that moves forward only, so
 * apply() needs frame numbers and times that do not go backwards.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace kelto {
namespace {

// The words are views into the caller's text and must not outlive it. A '#' starts a comment only
// where a word would start: "tap A # x" gives two words, while "A#1" stays one. Counting '\r' as a
// blank lets files with CRLF line ends parse the same.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;  // the rest is a comment
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word has to be the number, so "1.5x" gives nothing. from_chars does not take a leading
// '+', hence the strip; a lone "+" is then empty and fails there. For unsigned types "-1" fails
// too.
template <class T>
std::optional<T> number(std::string_view s) {
  T v{};
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan". A NaN would also slip through the range checks of the
  // callers, since every comparison with it is false.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Lives for one line; errors go straight into the script's own list. A null knownAxes lets any
// axis name through.
struct LineParser {
  const std::vector<std::string>* knownAxes;
  std::vector<InputScriptError>& errors;
  int line;

  // Returns false so that a caller can report and leave in one statement.
  bool fail(std::string msg) {
    errors.push_back({line, std::move(msg)});
    return false;
  }

  // The count n includes the time word, so "tap <KeyName>" needs 3. With too many words, w[n] is
  // the first extra one: "5 quit now" names 'now'.
  bool needCount(const std::vector<std::string_view>& w, size_t n, std::string_view usage) {
    if (w.size() < n) return fail(fmt::format("missing fields: expected '{}'", usage));
    if (w.size() > n) return fail(fmt::format("unexpected '{}' after '{}'", w[n], usage));
    return true;
  }

  // Needs at least one word; splitWords yields no empty ones, so the first character of w[0]
  // exists. When this returns false, e may be half filled and has to be dropped.
  bool parse(const std::vector<std::string_view>& w, InputScriptEvent& e) {
    e.line = line;
    std::string_view when = w[0];
    if (when.front() == '@') {
      auto s = number<double>(when.substr(1));
      if (!s || *s < 0) return fail(fmt::format("'{}' is not a time: expected @ and seconds, such as @1.5", when));
      e.seconds = *s;
    } else {
      auto f = number<uint64_t>(when);
      if (!f) return fail(fmt::format("'{}' is not a frame number or @seconds", when));
      e.frame = *f;
    }
    if (w.size() < 2) return fail("missing command after the time (down, up, tap, axis, pointer or quit)");
    std::string_view cmd = w[1];
    if (cmd == "down" || cmd == "up" || cmd == "tap") {
      e.kind = cmd == "down" ? InputScriptEvent::Kind::Down
               : cmd == "up" ? InputScriptEvent::Kind::Up
                             : InputScriptEvent::Kind::Tap;
      if (!needCount(w, 3, fmt::format("{} <KeyName>", cmd))) return false;
      auto k = keyFromName(w[2]);
      // A name that resolves to the default KeyId is refused like an unknown one.
      if (!k || *k == KeyId{}) return fail(fmt::format("unknown key '{}'", w[2]));
      e.key = *k;
      return true;
    }
    if (cmd == "axis") {
      e.kind = InputScriptEvent::Kind::Axis;
      if (!needCount(w, 4, "axis <AxisName> <value>")) return false;
      e.axis = std::string(w[2]);
      if (knownAxes && std::find(knownAxes->begin(), knownAxes->end(), e.axis) == knownAxes->end())
        return fail(fmt::format("unknown axis '{}'", w[2]));
      auto v = number<float>(w[3]);
      // Both ends are allowed: -1 and 1 pass, 1.01 does not.
      if (!v || *v < -1 || *v > 1) return fail(fmt::format("axis value '{}' is not a number from -1 to 1", w[3]));
      e.value = *v;
      return true;
    }
    if (cmd == "pointer") {
      if (!needCount(w, 5, "pointer <x> <y> down|up|move")) return false;
      auto x = number<float>(w[2]);
      auto y = number<float>(w[3]);
      if (!x || !y) return fail(fmt::format("pointer position '{} {}' is not two numbers", w[2], w[3]));
      e.position = {*x, *y};
      if (w[4] == "down") e.kind = InputScriptEvent::Kind::PointerDown;
      else if (w[4] == "up") e.kind = InputScriptEvent::Kind::PointerUp;
      else if (w[4] == "move") e.kind = InputScriptEvent::Kind::PointerMove;
      else return fail(fmt::format("pointer action '{}' is not down, up or move", w[4]));
      return true;
    }
    if (cmd == "quit") {
      e.kind = InputScriptEvent::Kind::Quit;
      return needCount(w, 2, "quit");
    }
    return fail(fmt::format("unknown command '{}' (down, up, tap, axis, pointer or quit)", cmd));
  }
};

}  // namespace

InputScript InputScript::parse(std::string_view text, std::string fileName, const std::vector<std::string>* knownAxes) {
  InputScript s;
  s.fileName_ = std::move(fileName);
  int lineNo = 0;
  size_t pos = 0;
  // The <= ends the loop after the last line, where pos becomes size + 1. Text ending in '\n'
  // gives one more, empty line, which holds no words and is skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    ++lineNo;
    pos = end + 1;
    auto words = splitWords(line);
    if (words.empty()) continue;
    InputScriptEvent e;
    LineParser p{knownAxes, s.errors_, lineNo};
    if (p.parse(words, e)) s.events_.push_back(std::move(e));
  }
  // Comparing has_value() first means both events have the same kind of time below, so the
  // dereferenced optional is filled. Lines timed @0.5, 30 and 10 end up as 10, 30, @0.5. The sort
  // must be stable to keep file order among equal times.
  std::stable_sort(s.events_.begin(), s.events_.end(), [](const InputScriptEvent& a, const InputScriptEvent& b) {
    if (a.frame.has_value() != b.frame.has_value()) return a.frame.has_value();
    if (a.frame) return *a.frame < *b.frame;
    return *a.seconds < *b.seconds;
  });
  return s;
}

InputScript InputScript::load(const std::string& path, const std::vector<std::string>* knownAxes) {
  auto failed = [&](const char* why) {
    InputScript s;
    s.fileName_ = path;
    s.errors_.push_back({0, why});
    return s;
  };
  // A folder opens as a stream on Linux and reads as empty: that would play
  // nothing and pass for a good script.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return failed("cannot read the input script: it is a folder");
  std::ifstream f(path, std::ios::binary);
  if (!f) return failed("cannot read the input script");
  std::stringstream ss;
  ss << f.rdbuf();
  if (f.bad()) return failed("cannot read the input script");
  return parse(ss.str(), path, knownAxes);
}

std::string InputScript::errorText() const {
  std::string out;
  for (auto& e : errors_) {
    if (!out.empty()) out += '\n';
    out += e.line > 0 ? fmt::format("{}:{}: {}", fileName_, e.line, e.message) : fmt::format("{}: {}", fileName_, e.message);
  }
  return out;
}

// ---------------------------------------------------------------- playback

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {
  const auto& ev = script_.events();
  // Both index lists inherit the sorted order, which lets apply() stop at the first event that is
  // not yet due.
  for (size_t i = 0; i < ev.size(); ++i) (ev[i].frame ? byFrame_ : byTime_).push_back(i);
}

bool InputScriptPlayer::finished() const {
  return nextFrame_ >= byFrame_.size() && nextTime_ >= byTime_.size() && tapReleases_.empty();
}

void InputScriptPlayer::run(const InputScriptEvent& e, uint64_t frame, Input& input, World* world) {
  using K = InputScriptEvent::Kind;
  switch (e.kind) {
    case K::Down: input.setKey(e.key, true); break;
    case K::Up: input.setKey(e.key, false); break;
    case K::Tap:
      input.setKey(e.key, true);
      // Counted from the frame being applied, not the one in the script: a tap meant for frame 10
      // but applied on 12 is released on 13, so the key stays down between the two calls.
      tapReleases_.emplace_back(frame + 1, e.key);
      break;
    case K::Axis: input.setAxisOverride(e.axis, e.value); break;
    case K::PointerDown: input.setPointerButton(0, true, inPixels(e.position)); break;
    case K::PointerUp: input.setPointerButton(0, false, inPixels(e.position)); break;
    case K::PointerMove: input.movePointer(inPixels(e.position)); break;
    case K::Quit:
      // Without a world the quit event is used up and has no effect.
      if (world) world->requestQuit();
      break;
  }
}

void InputScriptPlayer::apply(uint64_t frame, double time, Input& input, World* world) {
  // Releases of earlier taps come first, so "tap A" on consecutive frames
  // gives a fresh press each time.
  for (auto it = tapReleases_.begin(); it != tapReleases_.end();) {
    // With <= a release still happens when the frame number jumps past it.
    if (it->first <= frame) {
      input.setKey(it->second, false);
      it = tapReleases_.erase(it);
    } else {
      ++it;
    }
  }
  const auto& ev = script_.events();
  // Catches up on everything due: after a jump from frame 9 to 12, events for 10 and 12 both run
  // now, in order. Frame events run before the timed ones of the same call, whatever their order
  // in the file.
  while (nextFrame_ < byFrame_.size() && *ev[byFrame_[nextFrame_]].frame <= frame)
    run(ev[byFrame_[nextFrame_++]], frame, input, world);
  // Frames are timed in float deltas; a hair of tolerance keeps @0.5 on frame 30 at 60 Hz.
  constexpr double eps = 1e-6;
  while (nextTime_ < byTime_.size() && *ev[byTime_[nextTime_]].seconds <= time + eps)
    run(ev[byTime_[nextTime_++]], frame, input, world);
}

}  // namespace kelto
