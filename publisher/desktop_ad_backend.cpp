/*
 * Logs placements and stands in for rewarded videos with a panel that counts down. Each video
 * request builds its own panel and adds an entry to videos_; an end-of-frame hook then updates the
 * labels and, once an entry's time is up, removes the entry, destroys its panel and runs the
 * reward. Requests made without a current world are dropped, without a reward.
 */
#include "publisher/desktop_ad_backend.h"

#include <algorithm>
#include <cmath>

#include "dialogue/kelto_text_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/text_format.h"

namespace kelto {

DesktopAdBackend::~DesktopAdBackend() {
  // The hook captures this, so it must go before the object does; world_ is used only while it is
  // still the current world.
  if (world_ && hook_ && World::current() == world_) world_->removePhaseHook(hook_);
}

void DesktopAdBackend::showPlacement(const std::string& actionName, bool openBanner) {
  if (World* w = World::current())
    w->log().info("Advert placement '" + actionName + "'" + (openBanner ? " with banner" : ""));
}

void DesktopAdBackend::showRewardedVideo(const std::string& actionName, std::function<void()> onRewarded) {
  World* w = World::current();
  if (!w) return;
  w->log().info("Advert rewarded video '" + actionName + "'");
  // One hook serves all videos in a world, so it is added only when the world changes.
  if (world_ != w) {
    world_ = w;
    hook_ = w->addPhaseHook(FramePhase::EndOfFrame, [this] { tick(); });
  }
  // A full-screen panel standing in for the video.
  SceneObject& panel = w->createObject("AdvertPlaceholder", nullptr, false);
  panel.markPersistent();
  auto* canvas = panel.add<UICanvas>();
  canvas->sortOrder = 1000;
  SceneObject& back = w->createObject("Backdrop", &panel.node(), false);
  auto* rect = back.add<UIRect>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  back.add<UIImage>()->color = {0.05f, 0.05f, 0.1f, 0.92f};
  SceneObject& label = w->createObject("Label", &back.node(), false);
  auto* lrect = label.add<UIRect>();
  lrect->anchorMin = {0, 0};
  lrect->anchorMax = {1, 1};
  lrect->sizeDelta = {0, 0};
  auto* text = label.add<UIText>();
  text->alignment = TextAlign::MiddleCenter;
  text->fontSize = 40;
  w->bringToLife(panel);
  // Unscaled time keeps the countdown running while game time is slowed or stopped.
  double now = w->clock().unscaledTime();
  videos_.push_back({std::move(onRewarded), now + kVideoSeconds, Handle<SceneObject>(&panel), Handle<UIText>(text)});
  showCountdown(videos_.back(), now);
}

void DesktopAdBackend::showCountdown(Video& v, double now) {
  UIText* text = v.label.get();
  if (!text) return;
  // The player's words, never the placement's name.
  std::vector<std::string> bank = KeltoTextLoader::GetTextBank("ui-advert-placeholder");
  std::string title = bank.size() > 0 ? bank[0] : "An advert would play here";
  std::string wait = bank.size() > 1 ? bank[1] : "Your reward in {0}";
  // Rounds up: 2.3 seconds left shows 3, and the display does not fall below 1.
  int seconds = std::max(1, static_cast<int>(std::ceil(v.endsAt - now)));
  text->text = title + "\n" + formatPlaceholders(wait, {std::to_string(seconds)});
}

void DesktopAdBackend::tick() {
  if (!world_) return;
  double now = world_->clock().unscaledTime();
  for (size_t i = 0; i < videos_.size();) {
    if (now < videos_[i].endsAt) {
      showCountdown(videos_[i], now);
      ++i;
      continue;
    }
    // Moved out and erased before the callback runs, because a callback that requests another
    // video grows videos_. The index stays put, as the next entry has moved into this slot.
    Video v = std::move(videos_[i]);
    videos_.erase(videos_.begin() + static_cast<long>(i));
    if (SceneObject* p = v.panel.get()) p->destroy();
    if (v.onRewarded) v.onRewarded();
  }
}

}  // namespace kelto
