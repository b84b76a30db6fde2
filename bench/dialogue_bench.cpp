// One frame of a dialogue box typing at 60 characters a second in 60 frames a
// second (one character a frame), with an event at every position of every
// box, beside the same frame with the events entry empty. A box is 80
// characters; when one is complete the next begins, so every frame types.
// Also: what reading the events entry anew at every character would cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "dialogue/inline_events.h"
#include "dialogue/kelto_text_typer.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/store/resources.h"
#include "engine/ui/ui_text.h"

namespace kelto {
namespace {

constexpr int kBoxLength = 80;
constexpr int kBoxes = 200;

std::string boxText() {
  std::string s = "Take every shard you can carry. Two secret files are hidden in the warehouse...";
  s.resize(kBoxLength, '.');
  return s;
}

// An event at every position: the speed (kept at 60) and a hook with its number.
std::string everyPosition() {
  std::string e;
  for (int c = 0; c < kBoxLength; ++c) {
    if (c) e += ", ";
    e += "{c:" + std::to_string(c) + ", s:60, e:0, ea:" + std::to_string(c) + "}";
  }
  return e;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

class TypingWorld {
 public:
  explicit TypingWorld(bool events) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("kelto-dialogue-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "Text");
    std::string boxes, entries;
    for (int i = 0; i < kBoxes; ++i) {
      if (i) boxes += ",", entries += ",";
      boxes += quoted(boxText());
      entries += quoted(events ? everyPosition() : "");
    }
    std::ofstream(dir_ / "Text" / "Kelto English.json")
        << "{\"talk\": [" << boxes << "], \"talk-properties\": [" << entries << "]}";
    world_.log().setStderr(false);
    world_.setService(std::make_unique<Resources>(dir_.string(), world_.log()));
    SceneObject& o = world_.createObject("Dialogue", nullptr, false);
    o.add<UIText>();
    typer_ = o.add<KeltoTextTyper>();
    typer_->typingPrompt = "talk";
    typer_->textField = o.get<UIText>();
    typer_->charactersPerSecond = 60;
    typer_->textEvents.resize(1);
    typer_->textEvents[0].addListener([this](int32_t n) { sum_ += n; });
    world_.bringToLife(o);
    world_.step(kFrame);
  }
  ~TypingWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void frame() {
    if (typer_->isDoneTyping()) {
      typer_->AdvanceText();
      if (typer_->boxIndex == kBoxes - 1) typer_->boxIndex = 0;
    }
    world_.step(kFrame);
  }
  int64_t sum() const { return sum_; }

 private:
  static constexpr float kFrame = 1.0f / 60.0f;
  std::filesystem::path dir_;
  World world_;
  KeltoTextTyper* typer_ = nullptr;
  int64_t sum_ = 0;
};

void typingFrames(benchmark::State& state, bool events) {
  TypingWorld w(events);
  for (auto _ : state) w.frame();
  benchmark::DoNotOptimize(w.sum());
  state.counters["hooks"] = static_cast<double>(w.sum() > 0);
}

void BM_TypingFrameEventsOnEveryPosition(benchmark::State& state) { typingFrames(state, true); }
void BM_TypingFrameEventsEntryEmpty(benchmark::State& state) { typingFrames(state, false); }
BENCHMARK(BM_TypingFrameEventsOnEveryPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingFrameEventsEntryEmpty)->Unit(benchmark::kMicrosecond);

// Reading one box's entry (80 events) as a typing step would if it re-read it for every character.
void BM_ParseEventsEntryOfABox(benchmark::State& state) {
  std::string entry = everyPosition();
  for (auto _ : state) benchmark::DoNotOptimize(parseInlineEvents(entry).events.size());
}
BENCHMARK(BM_ParseEventsEntryOfABox)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
