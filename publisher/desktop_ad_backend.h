// Adverts on the desktop: each request is logged; a rewarded video shows a
// placeholder panel for a few seconds of real time, counting down to the
// reward in the player's words (text bank "ui-advert-placeholder"), then
// grants the reward.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "publisher/ad_service.h"

namespace kelto {

class SceneObject;
class UIText;
class World;

class DesktopAdBackend : public AdBackend {
 public:
  static constexpr float kVideoSeconds = 3.0f;

  ~DesktopAdBackend() override;
  void showPlacement(const std::string& actionName, bool openBanner) override;
  void showRewardedVideo(const std::string& actionName, std::function<void()> onRewarded) override;
  bool rewardedVideoShowing() const override { return !videos_.empty(); }

 private:
  struct Video {
    std::function<void()> onRewarded;
    double endsAt = 0;
    Handle<SceneObject> panel;
    Handle<UIText> label;
  };
  void showCountdown(Video& v, double now);
  void tick();
  World* world_ = nullptr;
  int hook_ = 0;
  std::vector<Video> videos_;
};

}  // namespace kelto
