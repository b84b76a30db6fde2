// UI costs paid every frame: colour tags, text layout with the real font,
// and the canvas walk behind hit testing and drawing.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/color_tags.h"
#include "engine/ui/font.h"
#include "engine/ui/fill_geometry.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selection.h"

namespace kelto {
namespace {

// Mixes named colours, a hex colour and a line break, so parsing and layout are measured on the
// same varied text.
const char* kMessage =
    "<color=magenta>Shard streak!</color>\n25 in a row. Keep to the shadows, avoid the <color=#ff8800>guards</color> "
    "and reach the <color=cyan>exit</color> before the lights come back on.";

void BM_ParseColorTags(benchmark::State& state) {
  // DoNotOptimize keeps the otherwise unused result alive, so the compiler cannot drop the parse
  // being timed.
  for (auto _ : state) benchmark::DoNotOptimize(parseColorTags(kMessage, {1, 1, 1, 1}));
}
BENCHMARK(BM_ParseColorTags);

void BM_LayoutMessage(benchmark::State& state) {
  Log log;
  log.setStderr(false);
  auto font = Font::load(std::string(KELTO_UI_BUILD_ASSETS) + "/Fonts/DejaVuSans.ttf", log);
  if (!font) {
    state.SkipWithError("DejaVuSans.ttf missing from the build's assets");
    return;
  }
  Font::Sized metrics(*font, 24);
  // Parsed once outside the timed loop, so the figure covers layout alone.
  auto runs = parseColorTags(kMessage, {1, 1, 1, 1});
  layoutText(runs, metrics, 400, 200, true, TextAlign::MiddleCenter);  // glyphs cached, as after the first frame
  for (auto _ : state) benchmark::DoNotOptimize(layoutText(runs, metrics, 400, 200, true, TextAlign::MiddleCenter));
}
BENCHMARK(BM_LayoutMessage);

void BM_RadialFill(benchmark::State& state) {
  UIImage img;
  float t = 0;
  for (auto _ : state) {
    // The amount sweeps upward and wraps, so the time averages over many angles instead of one.
    // The test comes before the step, so a sweep ends just past full: 77 steps of 0.013 give about
    // 1.001, and the next pass restarts at 0.
    t = t > 1 ? 0 : t + 0.013f;
    benchmark::DoNotOptimize(fillGeometry({0, 0, 128, 128}, {0, 0, 1, 1}, FillMethod::Radial, t));
  }
}
BENCHMARK(BM_RadialFill);

// A menu of N buttons in a grid under panels: pointer hit test and one move.
void BM_HitTestAndMove(benchmark::State& state) {
  World world;
  world.log().setStderr(false);
  SceneObject& canvas = world.createObject("Canvas");
  canvas.add<UICanvas>();
  auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject& b = world.createObject("B", &canvas.node());
    auto* r = b.add<UIRect>();
    // Ten buttons to a row. Button 37 is column 7, row 3, so it lands at (270, -150). Steps of 110
    // by 50 around a 100 by 40 size leave a gap of 10 both ways.
    r->anchoredPosition = {static_cast<float>((i % 10) * 110 - 500), static_cast<float>((i / 10) * 50 - 300)};
    r->sizeDelta = {100, 40};
    b.add<UIImage>();
    b.add<UIButton>();
  }
  UISelection& sel = UISelection::of(world);
  sel.move({1, 0});
  for (auto _ : state) {
    // One iteration is a hit test at a fixed point plus one move to the right, so the reported
    // time is the sum of both.
    benchmark::DoNotOptimize(sel.hitTest({640, 360}));
    sel.move({1, 0});
  }
}
// 20 buttons make 2 rows and 200 make 20, which shows how the cost grows with the menu.
BENCHMARK(BM_HitTestAndMove)->Arg(20)->Arg(200);

}  // namespace
}  // namespace kelto

BENCHMARK_MAIN();
