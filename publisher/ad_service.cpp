/*
 * Forwards the game's advert requests to whichever back end is installed, making the desktop one
 * on the first request if none was set. The recording back end keeps requests in a list and
 * rewarded callbacks in a queue, so a test decides when the oldest one is granted or dropped.
 */
#include "publisher/ad_service.h"

#include "publisher/desktop_ad_backend.h"

namespace kelto {

AdBackend& AdService::backend() {
  if (!backend_) backend_ = std::make_unique<DesktopAdBackend>();
  return *backend_;
}

void AdService::ShowPlacement(const std::string& actionName, bool openBanner) {
  backend().showPlacement(actionName, openBanner);
}

void AdService::ShowRewardedVideo(const std::string& actionName, std::function<void()> action) {
  backend().showRewardedVideo(actionName, std::move(action));
}

void RecordingAdBackend::showPlacement(const std::string& actionName, bool openBanner) {
  requests_.push_back({actionName, false, openBanner});
}

void RecordingAdBackend::showRewardedVideo(const std::string& actionName, std::function<void()> onRewarded) {
  requests_.push_back({actionName, true, false});
  pending_.push_back(std::move(onRewarded));
}

bool RecordingAdBackend::completeRewarded() {
  if (pending_.empty()) return false;
  auto f = std::move(pending_.front());
  // Taken off the queue before it runs, so a callback that requests another video finds this one
  // no longer pending.
  pending_.erase(pending_.begin());
  if (f) f();
  return true;
}

bool RecordingAdBackend::abandonRewarded() {
  if (pending_.empty()) return false;
  pending_.erase(pending_.begin());
  return true;
}

std::vector<std::string> RecordingAdBackend::names() const {
  std::vector<std::string> n;
  for (auto& r : requests_) n.push_back(r.name);
  return n;
}

RecordingAdBackend& recordAdverts() {
  auto b = std::make_unique<RecordingAdBackend>();
  // Taken before the move empties b; it stays valid until another back end is set.
  RecordingAdBackend& ref = *b;
  AdService::Instance().setBackend(std::move(b));
  return ref;
}

}  // namespace kelto
