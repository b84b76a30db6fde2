/*
 * Reads route files and plays their legs. The player hooks a feeder into Input; on each call it
 * compares the active scene's name with the one it last saw, and a change starts the next leg.
 * Starting a leg records the current frame and time, and the script is then fed with values
 * relative to those. The first error is kept and stops all further feeding. Reading a route tests
 * its scripts in advance, but the player loads each one again when its leg begins.
 */
#include "app/scene_script_player.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace kelto {

InputRoute readInputRoute(const std::string& path, const std::vector<std::string>& axes) {
  InputRoute r;
  r.folder = std::filesystem::path(path).parent_path().string();
  std::error_code ec;
  // On some platforms a folder opens as a stream and just yields no lines, which would end in the
  // misleading 'no legs' message. The error_code form doesn't throw, and a missing path goes on to
  // the open below.
  if (std::filesystem::is_directory(path, ec)) {
    r.errors.push_back(fmt::format("{}: cannot read the input route: it is a folder", path));
    return r;
  }
  std::ifstream in(path);
  if (!in) {
    r.errors.push_back(fmt::format("{}: cannot read the input route", path));
    return r;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The cut applies anywhere in the line, so no name can contain '#'. Skipped lines still
    // advance `number`, which keeps error positions true to the file.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    SceneScript leg;
    std::string extra;
    if (!(words >> leg.scene)) continue;
    words >> leg.script;
    if (words >> extra) {
      r.errors.push_back(fmt::format("{}:{}: a leg is a scene and at most one script, not '{}'", path, number, extra));
      continue;
    }
    if (!leg.script.empty()) {
      std::string scriptPath = (std::filesystem::path(r.folder) / leg.script).string();
      // Loaded only for its errors. One without a line of its own is reported at the route's line
      // instead.
      InputScript s = InputScript::load(scriptPath, &axes);
      for (auto& e : s.errors())
        r.errors.push_back(e.line > 0 ? fmt::format("{}:{}: {}", scriptPath, e.line, e.message)
                                      : fmt::format("{}:{}: {}: {}", path, number, scriptPath, e.message));
    }
    r.legs.push_back(std::move(leg));
  }
  if (r.legs.empty() && r.errors.empty()) r.errors.push_back(fmt::format("{}: the input route has no legs", path));
  return r;
}

SceneScriptPlayer::SceneScriptPlayer(World& world, std::vector<SceneScript> legs, std::string inputDir)
    : world_(world), legs_(std::move(legs)), inputDir_(std::move(inputDir)) {
  // The axis names are copied once here and used to load every script, so Input needs its axes set
  // before the player is built.
  Input& input = *world_.service<Input>();
  for (auto& a : input.axes()) axes_.push_back(a.name);
  input.addFeeder([this](Input& in) { feed(in); });
}

// A reload under the same scene name starts no new leg: the script and its base frame carry on.
void SceneScriptPlayer::feed(Input& in) {
  auto* scenes = world_.service<SceneManager>();
  if (!scenes || !error_.empty()) return;
  // Scene changes happen at the end of a frame: the frame after one is the
  // new scene's first, and its input comes from the new scene's script.
  if (scenes->activeSceneName() != current_) begin(scenes->activeSceneName(), in);
  if (player_ && error_.empty())
    player_->apply(world_.clock().frameCount() - baseFrame_, world_.clock().unscaledTime() - baseTime_, in, nullptr);
  // An error from begin() has to be acted on in this same call, as later calls return at the top.
  if (quitWhenDone_ && (done() || !error_.empty())) world_.requestQuit();
}

void SceneScriptPlayer::begin(const std::string& scene, Input& in) {
  current_ = scene;
  player_.reset();
  // Keys the last script held down stay down otherwise.
  for (size_t k = 1; k < static_cast<size_t>(Key::Count); ++k) in.setKey(KeyId(static_cast<Key>(k)), false);
  if (next_ >= legs_.size()) {
    error_ = fmt::format("the scene '{}' came up after the last leg", scene);
    return;
  }
  const SceneScript& leg = legs_[next_++];
  // next_ has already moved on, so it doubles as a one-based number: a mismatch on the first leg
  // reads 'leg 1'.
  if (leg.scene != scene) {
    error_ = fmt::format("leg {} expected the scene '{}', but '{}' came up", next_, leg.scene, scene);
    return;
  }
  // If the scene is first seen at frame 300, its script gets 0 in that call and 1 on frame 301.
  baseFrame_ = world_.clock().frameCount();
  baseTime_ = world_.clock().unscaledTime();
  if (leg.script.empty()) return;
  std::string path = (std::filesystem::path(inputDir_) / leg.script).string();
  InputScript s = InputScript::load(path, &axes_);
  if (!s.ok()) {
    error_ = fmt::format("{} does not read", path);
    return;
  }
  player_.emplace(std::move(s));
}

}  // namespace kelto
