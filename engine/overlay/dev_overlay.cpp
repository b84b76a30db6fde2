/*
 * Shows the developer windows over the game with Dear ImGui and handles their two keys. A
 * frame-start hook times frames and reads the keys whether or not anything can be drawn. ImGui
 * starts separately, in the constructor or when the overlay is shown, as soon as a renderer
 * exists, and then registers an overlay pass. That pass calls drawPass, which wraps drawWindows in
 * one ImGui frame while the overlay is visible. The scene tree and the inspector share the
 * selection through a handle.
 */
#include "engine/overlay/dev_overlay.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/overlay/inspector.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gl/renderer.h"

namespace kelto {

namespace {

// SDL delivers events to the platform's pump; a watch sees each one too, so
// the overlay needs nothing from the platform layer.
int feedImgui(void* /*user*/, SDL_Event* e) {
  if (ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(e);
  // SDL ignores what an event watch returns, so the event still reaches the game.
  return 0;
}

}  // namespace

// The ImGui context and its SDL and GL back ends, alive while there is a window.
struct DevOverlay::Gui {
  ImGuiContext* context = nullptr;
  // Which back ends came up, so the destructor shuts down just those after a failed start.
  bool sdl = false, gl = false;

  // Needs the game's GL context current on the calling thread, since window and context are taken
  // from there. After false the object may be half started; destroying it cleans up.
  bool start(Log& log) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext glContext = SDL_GL_GetCurrentContext();
    if (!window || !glContext) {
      log.warning("Developer overlay: no GL window, so nothing will be drawn");
      return false;
    }
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    sdl = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    gl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!sdl || !gl) {
      log.error("Developer overlay: Dear ImGui could not start its SDL or OpenGL back end");
      return false;
    }
    SDL_AddEventWatch(feedImgui, nullptr);
    return true;
  }

  ~Gui() {
    if (!context) return;
    // The watch goes first, so no event reaches a back end that is shutting down. The context goes
    // last, because the back ends keep their state in it.
    SDL_DelEventWatch(feedImgui, nullptr);
    if (gl) ImGui_ImplOpenGL3_Shutdown();
    if (sdl) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
  }
};

DevOverlay::DevOverlay(World& world) : world_(world) {
  // Hooked before ImGui is tried, so the keys work even when no renderer is there.
  keysHook_ = world_.addPhaseHook(FramePhase::BeforeStart, [this] { readKeys(); });
  startGui();
}

void DevOverlay::startGui() {
  if (guiTried_) return;
  auto* r = world_.service<Renderer>();
  if (!r) return;  // headless, or the window comes later: try again when shown
  // Set only once a renderer was found: a missing renderer is tried again, a failed ImGui start is
  // not.
  guiTried_ = true;
  auto gui = std::make_unique<Gui>();
  if (gui->start(world_.log())) {
    gui_ = std::move(gui);
    // Over the game's own display, which may be set up after the overlay.
    pass_ = r->addOverlayPass([this](int w, int h) { drawPass(w, h); }, Renderer::kDeveloperLayer);
  }
}

void DevOverlay::setVisible(bool on) {
  visible_ = on;
  if (on) startGui();
}

DevOverlay::~DevOverlay() {
  // Both callbacks hold `this`, so they are removed before the members go. pass_ is still 0 when
  // no pass was added.
  world_.removePhaseHook(keysHook_);
  if (auto* r = world_.service<Renderer>(); r && pass_) r->removeOverlayPass(pass_);
}

DevOverlay& DevOverlay::install(World& world) {
  if (auto* o = world.service<DevOverlay>()) return *o;
  return world.setService(std::make_unique<DevOverlay>(world));
}

bool DevOverlay::debugLines() const {
  auto* d = world_.service<DebugDraw>();
  // A world without a DebugDraw service counts as off.
  return d && d->enabled();
}

void DevOverlay::setDebugLines(bool on) { DebugDraw::of(world_).setEnabled(on); }

void DevOverlay::readKeys() {
  double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // -1 means no frame has been seen yet, so the first call only notes its time.
  if (lastFrameStart_ >= 0) {
    frameMs_[frameIndex_] = static_cast<float>((now - lastFrameStart_) * 1000.0);
    // The times form a ring of 120: after slot 119 the next one written is slot 0 again.
    frameIndex_ = (frameIndex_ + 1) % static_cast<int>(std::size(frameMs_));
  }
  lastFrameStart_ = now;
  auto* input = world_.service<Input>();
  if (!input) return;
  if (input->pressed(kToggleKey)) toggle();
  if (input->pressed(kDebugLinesKey)) setDebugLines(!debugLines());
}

void DevOverlay::drawPass(int, int) {
  if (!visible_ || !gui_) return;
  // ImGui works on whichever context is current, and that may be another one, such as a test's.
  ImGui::SetCurrentContext(gui_->context);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  drawWindows();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

namespace {

// Keeps the current window on the screen, whatever the window size the game
// runs at or where the developer dragged it: shrunk to the display, then
// moved inside it.
void keepInside(bool resizable) {
  ImVec2 display = ImGui::GetIO().DisplaySize;
  ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  // Shrinking comes first because the position below is worked out from the new size.
  if (resizable && (size.x > display.x || size.y > display.y)) {
    size = ImVec2(std::min(size.x, display.x), std::min(size.y, display.y));
    ImGui::SetWindowSize(size);
  }
  // A 300 wide window at x = 1100 on a 1280 wide display moves to 980. The inner max keeps the
  // upper bound from falling below 0, which std::clamp does not allow, when the window is larger
  // than the display.
  ImVec2 inside(std::clamp(pos.x, 0.0f, std::max(0.0f, display.x - size.x)),
                std::clamp(pos.y, 0.0f, std::max(0.0f, display.y - size.y)));
  if (inside.x != pos.x || inside.y != pos.y) ImGui::SetWindowPos(inside);
}

}  // namespace

// End is called for each window even when Begin returns false, as ImGui requires; only the
// contents are skipped.
void DevOverlay::drawWindows() {
  const float margin = 8;
  ImVec2 display = ImGui::GetIO().DisplaySize;
  // A 720 high display gives 396, a 1080 high one the full 420. The Frame window's first position
  // is derived from this too.
  float sceneH = std::min(420.0f, display.y * 0.55f);
  // Applies only the first time the window appears, so a developer's own placing is kept
  // afterwards.
  ImGui::SetNextWindowPos(ImVec2(margin, margin), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, sceneH), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Scene")) {
    SceneObject* sel = selected_.get();
    drawSceneTree(world_, sel);
    // Stored before the inspector is drawn below, which reads the selection again in the same
    // frame.
    selected_.reset(sel);
  }
  keepInside(true);
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(300 + 2 * margin + 24, margin), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, std::min(520.0f, display.y - 2 * margin)), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    if (SceneObject* o = selected_.get()) drawObjectInspector(*o);
    else ImGui::TextDisabled("Select an object in the scene tree.");
  }
  keepInside(true);
  ImGui::End();

  // Sized to its lines, so no figure is cut off at its edge.
  ImGui::SetNextWindowPos(ImVec2(margin, sceneH + 2 * margin), ImGuiCond_FirstUseEver);
  bool frameOpen = ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  if (frameOpen) {
    const FrameClock& clock = world_.clock();
    float sum = 0, worst = 0;
    for (float ms : frameMs_) {
      sum += ms;
      worst = ms > worst ? ms : worst;
    }
    float avg = sum / static_cast<float>(std::size(frameMs_));
    // frameIndex_ is the slot to be written next, so the newest time is one before it. Adding 119
    // instead of subtracting 1 avoids a negative index: 0 gives 119.
    int last = (frameIndex_ + static_cast<int>(std::size(frameMs_)) - 1) % static_cast<int>(std::size(frameMs_));
    ImGui::Text("frame %.2f ms (avg %.2f, worst %.2f)", static_cast<double>(frameMs_[last]),
                static_cast<double>(avg), static_cast<double>(worst));
    ImGui::Text("game delta %.2f ms", static_cast<double>(clock.deltaTime() * 1000.0f));
    // Passing frameIndex_ as the offset starts the plot at the oldest time. The scale is fixed at
    // 0 to 50 ms, so the curve does not rescale with each spike.
    ImGui::PlotLines("##ms", frameMs_, static_cast<int>(std::size(frameMs_)), frameIndex_, nullptr, 0.0f, 50.0f,
                     ImVec2(300, 40));
    ImGui::Text("frame %llu, time scale %.2f", static_cast<unsigned long long>(clock.frameCount()),
                static_cast<double>(clock.timeScale()));
    ImGui::Text("%zu objects, %zu active components", world_.objectCount(), world_.activeComponents().size());
    // The last finished frame's, this panel's own drawing not counted.
    if (auto* r = world_.service<Renderer>()) ImGui::Text("draw calls %d", r->lastFrameDrawCalls());
    // A copy taken anew each frame, so the box also follows a switch made with the key.
    bool lines = debugLines();
    if (ImGui::Checkbox("debug lines (F2)", &lines)) setDebugLines(lines);
  }
  keepInside(false);
  ImGui::End();
}

}  // namespace kelto
