// The scriptable stand-in for the four services, for tests and demonstrations
// (--services fake). Each fetch, show or share takes the next outcome of its
// queue in the script, or the script's default when the queue is empty: by
// default videos pay 10 and everything else succeeds. While a simulated ad or
// share menu "plays", a plain native overlay names what it simulates. Every
// call is kept in calls(), one line each: "<service>.<call>(<arguments>)"
// with the services "video", "banner", "share" and "analytics"; credentials
// show by length only. Events arrive in later frames, as the real services'.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/core/Object.h"

namespace host::display {
class Stage;
class Sprite;
}  // namespace host::display

namespace host::ext {

class AnalyticsService;
class BannerAdService;
class ShareService;
class VideoAdService;

class FakeServices : public Object {
 public:
  // The panel of the overlay, over the dimmed screen.
  static constexpr uint32_t kPanelColor = 0x3A6EA5;

  enum class Outcome { Succeeds, Fails, NeverAnswers };
  enum class ShareOutcome { Completes, Cancels, Errs };

  struct Video {
    Outcome outcome = Outcome::Succeeds;
    // What a completed video pays.
    int32_t reward = 10;
  };
  struct Fetch {
    Outcome outcome = Outcome::Succeeds;
    // Frames until the interstitial (or its failure) arrives, at least 1.
    uint32_t frames = 1;
  };
  struct Script {
    std::deque<Video> videos;  // showRewardedVideo
    Video video;
    std::deque<Outcome> videoCaches;  // cacheRewardedVideo
    Outcome videoCache = Outcome::Succeeds;
    std::deque<Fetch> interstitials;  // interstitial fetches of both networks, and banners
    Fetch interstitial;
    std::deque<ShareOutcome> shares;
    ShareOutcome share = ShareOutcome::Completes;
    bool deviceSupported = true;
    // Frames a simulated ad or share menu stays on screen.
    uint32_t showFrames = 30;
  };

  explicit FakeServices(const Weak<display::Stage>& stage);
  ~FakeServices() override;

  Script& script() { return mScript; }
  const std::vector<std::string>& calls() const { return mCalls; }
  void clearCalls() { mCalls.clear(); }
  // What is simulated now (the overlay's text, shown when there is a stage); empty when
  // nothing plays.
  std::string overlayText() const;

  const Ref<VideoAdService>& videoAd() const { return mVideo; }
  const Ref<BannerAdService>& bannerAd() const { return mBanner; }
  const Ref<ShareService>& share() const { return mShare; }
  const Ref<AnalyticsService>& analytics() const { return mAnalytics; }

  // internal:
  void record(std::string line) { mCalls.push_back(std::move(line)); }
  Video nextVideo();
  Outcome nextVideoCache();
  Fetch nextFetch();
  ShareOutcome nextShare();
  // Shows the overlay with `text` for the script's showFrames, then calls `done`.
  void play(const std::string& text, std::function<void()> done);

 private:
  void hideOverlay(uint64_t id);

  Weak<display::Stage> mStage;
  Script mScript;
  std::vector<std::string> mCalls;
  Ref<display::Sprite> mOverlay;
  std::string mOverlayText;
  uint64_t mOverlayId = 0;
  Ref<VideoAdService> mVideo;
  Ref<BannerAdService> mBanner;
  Ref<ShareService> mShare;
  Ref<AnalyticsService> mAnalytics;
};

}  // namespace host::ext
