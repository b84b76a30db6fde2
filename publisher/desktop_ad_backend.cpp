#include "publisher/desktop_ad_backend.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace kelto {

DesktopAdBackend::~DesktopAdBackend() {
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
  text->text = "Advert: " + actionName + "\n(reward in a moment)";
  text->alignment = TextAlign::MiddleCenter;
  text->fontSize = 40;
  w->bringToLife(panel);
  videos_.push_back({std::move(onRewarded), w->clock().unscaledTime() + kVideoSeconds, Handle<SceneObject>(&panel)});
}

void DesktopAdBackend::tick() {
  if (!world_) return;
  double now = world_->clock().unscaledTime();
  for (size_t i = 0; i < videos_.size();) {
    if (now < videos_[i].endsAt) {
      ++i;
      continue;
    }
    Video v = std::move(videos_[i]);
    videos_.erase(videos_.begin() + static_cast<long>(i));
    if (SceneObject* p = v.panel.get()) p->destroy();
    if (v.onRewarded) v.onRewarded();
  }
}

}  // namespace kelto
