// The advertising service as the game calls it: show a placement by name, or a
// rewarded video whose completion callback grants the reward. What actually
// shows adverts is a back end: the desktop one logs and fakes a rewarded video
// with a placeholder panel; the recording one keeps requests for tests; a
// phone build would forward to the phone's application layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "publisher/singleton.h"

namespace kelto {

class AdBackend {
 public:
  virtual ~AdBackend() = default;
  virtual void showPlacement(const std::string& actionName, bool openBanner) = 0;
  virtual void showRewardedVideo(const std::string& actionName, std::function<void()> onRewarded) = 0;
  // Whether a rewarded video is on the screen now (its reward not yet given,
  // and the player has not closed it).
  virtual bool rewardedVideoShowing() const = 0;
};

class AdService : public Singleton<AdService> {
 public:
  void ShowPlacement(const std::string& actionName, bool openBanner);
  void ShowRewardedVideo(const std::string& actionName, std::function<void()> action);
  // A rewarded video covers the game now: what it pays for waits for it.
  bool rewardedVideoShowing() const { return backend_ && backend_->rewardedVideoShowing(); }

  // Replaces the back end (the desktop one is made on first use).
  void setBackend(std::unique_ptr<AdBackend> backend) { backend_ = std::move(backend); }
  AdBackend& backend();

 private:
  friend class Singleton<AdService>;
  AdService() = default;
  std::unique_ptr<AdBackend> backend_;
};

// Keeps every request in order; rewarded videos complete when a test says so.
class RecordingAdBackend : public AdBackend {
 public:
  struct Request {
    std::string name;
    bool rewarded = false;
    bool openBanner = false;
  };
  void showPlacement(const std::string& actionName, bool openBanner) override;
  void showRewardedVideo(const std::string& actionName, std::function<void()> onRewarded) override;
  bool rewardedVideoShowing() const override { return !pending_.empty(); }
  // Runs the oldest pending completion; false when none is pending.
  bool completeRewarded();
  // Drops the oldest pending video without reward (the player closed it).
  bool abandonRewarded();
  const std::vector<Request>& requests() const { return requests_; }
  std::vector<std::string> names() const;

 private:
  std::vector<Request> requests_;
  std::vector<std::function<void()>> pending_;
};

// Installs a recording back end for this run and returns it.
RecordingAdBackend& recordAdverts();

}  // namespace kelto
