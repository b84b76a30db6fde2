#include "app/scene_script_player.h"

#include <filesystem>

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace kelto {

SceneScriptPlayer::SceneScriptPlayer(World& world, std::vector<SceneScript> legs, std::string inputDir)
    : world_(world), legs_(std::move(legs)), inputDir_(std::move(inputDir)) {
  Input& input = *world_.service<Input>();
  for (auto& a : input.axes()) axes_.push_back(a.name);
  input.addFeeder([this](Input& in) { feed(in); });
}

void SceneScriptPlayer::feed(Input& in) {
  auto* scenes = world_.service<SceneManager>();
  if (!scenes || !error_.empty()) return;
  // Scene changes happen at the end of a frame: the frame after one is the
  // new scene's first, and its input comes from the new scene's script.
  if (scenes->activeSceneName() != current_) begin(scenes->activeSceneName(), in);
  if (player_)
    player_->apply(world_.clock().frameCount() - baseFrame_, world_.clock().unscaledTime() - baseTime_, in, nullptr);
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
  if (leg.scene != scene) {
    error_ = fmt::format("leg {} expected the scene '{}', but '{}' came up", next_, leg.scene, scene);
    return;
  }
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
