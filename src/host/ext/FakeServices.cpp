/*
 * Plays the video, banner, share and analytics services from a script. A fake records its call
 * with FakeServices, takes the next scripted outcome from it where one is needed, and answers
 * through Services::later with events or reports. Whatever would cover the screen goes through
 * FakeServices::play, which draws one shared overlay and runs a callback when the time is up. The
 * fakes refer to their owner weakly, so they do not keep it alive, and once it is gone they start
 * no new simulation.
 */
#include "host/ext/FakeServices.h"

#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/ext/AnalyticsService.h"
#include "host/ext/BannerAdService.h"
#include "host/ext/ServiceSettings.h"
#include "host/ext/Services.h"
#include "host/ext/ShareService.h"
#include "host/ext/VideoAdService.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"

namespace host::ext {

namespace {

using Outcome = FakeServices::Outcome;

// Interstitials are remembered by location in mReady once fetched. Rewarded videos are not
// tracked, so showing one does not depend on an earlier cache call.
class FakeVideo : public VideoAdService {
 public:
  explicit FakeVideo(FakeServices* owner) : mOwner(owner) {}

  void startWith(const std::string& appId, const std::string& appSignature) override {
    record("startWith(" + maskSecret(appId) + ", " + maskSecret(appSignature) + ")");
  }

  void cacheInterstitial(const std::string& location) override {
    record("cacheInterstitial(" + location + ")");
    fetch(location, false);
  }

  void cacheRewardedVideo(const std::string& location) override {
    record("cacheRewardedVideo(" + location + ")");
    auto owner = mOwner.lock();
    // With the owner gone there is no script to ask, so the call is treated as one that gets no
    // answer.
    const Outcome outcome = owner ? owner->nextVideoCache() : Outcome::NeverAnswers;
    if (outcome == Outcome::Succeeds) {
      later(1, "didCacheRewardedVideo", location);
    } else if (outcome == Outcome::Fails) {
      later(1, "didFailToLoadRewardedVideo", location, "simulated: no video to cache");
    }
  }

  void showRewardedVideo(const std::string& location) override {
    record("showRewardedVideo(" + location + ")");
    auto owner = mOwner.lock();
    if (!owner) return;
    const FakeServices::Video video = owner->nextVideo();
    if (video.outcome == Outcome::Fails) {
      later(1, "didFailToLoadRewardedVideo", location, "simulated: no video to show");
    } else if (video.outcome == Outcome::Succeeds) {
      // Queued ahead of play()'s own callback. With showFrames at 1, both are due after one frame.
      later(1, "didDisplayRewardedVideo", location);
      // The reward is copied now, so later changes to the script do not affect a video already
      // playing.
      owner->play("Rewarded video (simulated)\n" + location, [self = Weak<FakeVideo>(this),
                                                              location, reward = video.reward] {
        auto s = self.lock();
        if (!s) return;
        // Completion comes first and is the one event carrying the reward; dismissal and closing
        // follow. The strong reference `s` keeps this object alive through all three, even if a
        // listener drops the service.
        s->dispatchEvent(make<VideoAdEvent>("didCompleteRewardedVideo", location, "", reward));
        s->dispatchEvent(make<VideoAdEvent>("didDismissRewardedVideo", location));
        s->dispatchEvent(make<VideoAdEvent>("didCloseRewardedVideo", location));
      });
    }
  }

  void showInterstitial(const std::string& location) override {
    record("showInterstitial(" + location + ")");
    // erase() returns 1 if the location was ready and uses it up in the same step. After caching
    // "menu", the first show presents at once and a second has to fetch again.
    if (mReady.erase(location)) {
      present(location);
    } else {
      fetch(location, true);
    }
  }

 private:
  void record(const std::string& call) {
    if (auto owner = mOwner.lock()) owner->record("video." + call);
  }

  void later(uint32_t frames, const char* type, const std::string& location,
             const std::string& error = {}) {
    Services::later(frames, [self = Weak<FakeVideo>(this), type, location, error] {
      if (auto s = self.lock()) s->dispatchEvent(make<VideoAdEvent>(type, location, error));
    });
  }

  // An interstitial fetched for `location`: kept ready, or shown at once when asked for.
  void fetch(const std::string& location, bool show) {
    auto owner = mOwner.lock();
    if (!owner) return;
    // The outcome is taken when the fetch starts, so overlapping fetches use up the script in call
    // order, whatever their delays.
    const FakeServices::Fetch f = owner->nextFetch();
    if (f.outcome == Outcome::Fails) {
      later(f.frames, "didFailToLoadInterstitial", location, "simulated: no interstitial");
    } else if (f.outcome == Outcome::Succeeds) {
      // The location becomes ready when the fetch lands, not when it is asked for. A
      // showInterstitial() in between finds nothing ready and starts a second fetch, which takes
      // another scripted outcome.
      Services::later(f.frames, [self = Weak<FakeVideo>(this), location, show] {
        auto s = self.lock();
        if (!s) return;
        if (show) {
          s->present(location);
        } else {
          // Marked ready before the event goes out, so a listener that calls showInterstitial()
          // straight away finds it.
          s->mReady.insert(location);
          s->dispatchEvent(make<VideoAdEvent>("didCacheInterstitial", location));
        }
      });
    }
  }

  // Shared by a show that finds its interstitial ready and one that had to fetch first, so both
  // send the same events: display after one frame, then dismissal and closing when the overlay's
  // time is up.
  void present(const std::string& location) {
    auto owner = mOwner.lock();
    if (!owner) return;
    later(1, "didDisplayInterstitial", location);
    owner->play("Interstitial (simulated)\n" + location, [self = Weak<FakeVideo>(this), location] {
      auto s = self.lock();
      if (!s) return;
      s->dispatchEvent(make<VideoAdEvent>("didDismissInterstitial", location));
      s->dispatchEvent(make<VideoAdEvent>("didCloseInterstitial", location));
    });
  }

  Weak<FakeServices> mOwner;
  std::set<std::string> mReady;
};

// Holds at most one ready interstitial, with no locations. mFetching and mReady guard against a
// second fetch, and showing clears mReady.
class FakeBanner : public BannerAdService {
 public:
  explicit FakeBanner(FakeServices* owner) : mOwner(owner) {}

  bool supportDevice() const override {
    auto owner = mOwner.lock();
    const bool supported = owner && owner->script().deviceSupported;
    if (owner)
      owner->record(std::string("banner.supportDevice() = ") + (supported ? "true" : "false"));
    return supported;
  }

  void setKeys(const std::string& bannerKey, const std::string& interstitialKey) override {
    record("setKeys(" + maskSecret(bannerKey) + ", " + maskSecret(interstitialKey) + ")");
  }

  void cacheInterstitial(const std::string&) override {
    record("cacheInterstitial()");
    auto owner = mOwner.lock();
    // One fetch at a time, and none while one is ready, as a network does.
    if (!owner || mFetching || mReady) return;
    const FakeServices::Fetch f = owner->nextFetch();
    // Returns before mFetching is set; otherwise a fetch that never answers would block every
    // later one.
    if (f.outcome == Outcome::NeverAnswers) return;
    mFetching = true;
    Services::later(f.frames, [self = Weak<FakeBanner>(this), ok = f.outcome == Outcome::Succeeds] {
      auto s = self.lock();
      if (!s) return;
      // Both flags are settled before the event goes out, so a listener may show the interstitial
      // or start a new fetch from inside its handler.
      s->mFetching = false;
      if (ok) s->mReady = true;
      s->dispatchEvent(make<events::Event>(
          std::string(ok ? INTERSTITIAL_RECEIVE : INTERSTITIAL_FAILED_RECEIVE)));
    });
  }

  bool isInterstitialReady() const override {
    auto owner = mOwner.lock();
    if (owner)
      owner->record(std::string("banner.isInterstitialReady() = ") + (mReady ? "true" : "false"));
    return mReady;
  }

  void showInterstitial() override {
    record("showInterstitial()");
    auto owner = mOwner.lock();
    // Showing with nothing ready sends no event at all, so callers should check
    // isInterstitialReady() first.
    if (!owner || !mReady) return;
    mReady = false;
    Services::later(1, [self = Weak<FakeBanner>(this)] {
      if (auto s = self.lock())
        s->dispatchEvent(make<events::Event>(std::string(INTERSTITIAL_PRESENT)));
    });
    // The callback is empty because nothing is sent when the interstitial ends, but play() still
    // needs something it can call.
    owner->play("Interstitial (simulated)", [] {});
  }

  void showBanner(std::string_view size, int position) override {
    record("showBanner(" + std::string(size) + ", " + std::to_string(position) + ")");
    auto owner = mOwner.lock();
    if (!owner) return;
    // Banners draw from the same queue as interstitials, so a script must list their outcomes in
    // the order the calls are made, both kinds together.
    const FakeServices::Fetch f = owner->nextFetch();
    if (f.outcome == Outcome::NeverAnswers) return;
    Services::later(f.frames, [self = Weak<FakeBanner>(this), ok = f.outcome == Outcome::Succeeds] {
      if (auto s = self.lock())
        s->dispatchEvent(
            make<events::Event>(std::string(ok ? BANNER_RECEIVE : BANNER_FAILED_RECEIVE)));
    });
  }

  void hideBanner() override { record("hideBanner()"); }

 private:
  void record(const std::string& call) {
    if (auto owner = mOwner.lock()) owner->record("banner." + call);
  }

  Weak<FakeServices> mOwner;
  bool mReady = false;
  bool mFetching = false;
};

// Needs no earlier call to open(). Platforms are remembered in the order they were configured,
// because the share menu picks the first.
class FakeShare : public ShareService {
 public:
  explicit FakeShare(FakeServices* owner) : mOwner(owner) {}

  void open(const std::string& appKey, bool statistics) override {
    record("open(" + maskSecret(appKey) + ", " + (statistics ? "true" : "false") + ")");
  }

  void setPlatformConfig(int32_t platform, const Ref<PlainObject>& config) override {
    std::string keys;
    if (config) {
      for (const std::string& key : config->keys()) keys += (keys.empty() ? "" : ", ") + key;
    }
    record("setPlatformConfig(" + std::to_string(platform) + ", {" + keys + "})");
    // Configuring a platform twice adds it twice, which does no harm: only the front entry is
    // read.
    mPlatforms.push_back(platform);
  }

  void showShareMenu(const Value&, const Ref<PlainObject>&, double x, double y, int) override {
    record("showShareMenu(" + Value(x).toString() + ", " + Value(y).toString() + ")");
    // The player picks the first platform configured.
    share(mPlatforms.empty() ? 0 : mPlatforms.front(), "Share menu (simulated)");
  }

  void shareContent(int32_t platform, const Ref<PlainObject>&) override {
    record("shareContent(" + std::to_string(platform) + ")");
    share(platform, "Sharing (simulated)");
  }

 private:
  void record(const std::string& call) {
    if (auto owner = mOwner.lock()) owner->record("share." + call);
  }

  // The outcome is fixed when sharing starts but reported when the overlay's time is up, so a
  // listener hears nothing while the overlay shows.
  void share(int32_t platform, const std::string& text) {
    auto owner = mOwner.lock();
    if (!owner) return;
    const FakeServices::ShareOutcome outcome = owner->nextShare();
    owner->play(text, [self = Weak<FakeShare>(this), platform, outcome] {
      auto s = self.lock();
      if (!s) return;
      switch (outcome) {
        case FakeServices::ShareOutcome::Completes:
          s->reportComplete(platform, "share", make<PlainObject>());
          break;
        case FakeServices::ShareOutcome::Cancels:
          s->reportCancel(platform, "share");
          break;
        case FakeServices::ShareOutcome::Errs: {
          auto error = make<PlainObject>();
          error->set("message", "simulated error");
          s->reportError(platform, "share", error);
          break;
        }
      }
    });
  }

  Weak<FakeServices> mOwner;
  std::vector<int32_t> mPlatforms;
};

// Turns each call into one line of text for the owner's record and takes nothing from the script,
// as analytics has no outcomes.
class FakeAnalytics : public AnalyticsService {
 public:
  explicit FakeAnalytics(FakeServices* owner) : mOwner(owner) {}

  void start(const std::string& appId, const std::string& channel) override {
    record("start(" + maskSecret(appId) + ", " + channel + ")");
  }
  void setAccount(const std::string& accountId, std::string_view accountType) override {
    record("setAccount(" + accountId + ", " + std::string(accountType) + ")");
  }
  std::string deviceId() const override { return "fake-device"; }
  void onPause() override { record("onPause()"); }
  void missionBegin(const std::string& mission) override {
    record("missionBegin(" + mission + ")");
  }
  void missionCompleted(const std::string& mission) override {
    record("missionCompleted(" + mission + ")");
  }
  void missionFailed(const std::string& mission, const std::string& cause) override {
    record("missionFailed(" + mission + ", " + cause + ")");
  }
  void customEvent(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& data) override {
    // Pairs level/3 and mode/hard are recorded as "{level: 3, mode: hard}". A repeated key appears
    // each time it is given.
    std::string entries;
    for (const auto& [key, value] : data)
      entries += (entries.empty() ? "" : ", ") + key + ": " + value;
    record("customEvent(" + name + ", {" + entries + "})");
  }
  void virtualCurrencyReward(int32_t amount, const std::string& reason) override {
    record("virtualCurrencyReward(" + std::to_string(amount) + ", " + reason + ")");
  }

 private:
  void record(const std::string& call) {
    if (auto owner = mOwner.lock()) owner->record("analytics." + call);
  }

  Weak<FakeServices> mOwner;
};

}  // namespace

// The stage is held weakly and looked up again on each play(), so it may go away before this
// object does.
FakeServices::FakeServices(const Weak<display::Stage>& stage) : mStage(stage) {
  mVideo = make<FakeVideo>(this);
  mBanner = make<FakeBanner>(this);
  mShare = make<FakeShare>(this);
  mAnalytics = make<FakeAnalytics>(this);
}

// The stage would keep showing the overlay after this object is gone, so it is taken off here.
FakeServices::~FakeServices() {
  if (mOverlay && mOverlay->parent()) mOverlay->parent()->removeChild(mOverlay);
}

// Set by play() even when there is no stage, so it tells what is being simulated without anything
// drawn. Empty while nothing plays.
std::string FakeServices::overlayText() const { return mOverlayText; }

namespace {

// The next scripted outcome of a queue, or the default once it is empty.
template <class T>
T takeNext(std::deque<T>& queue, const T& fallback) {
  // With one failing entry queued, the first call fails and later calls get the default, which is
  // not used up.
  if (queue.empty()) return fallback;
  T next = queue.front();
  queue.pop_front();
  return next;
}

}  // namespace

FakeServices::Video FakeServices::nextVideo() { return takeNext(mScript.videos, mScript.video); }

// Caching has a queue of its own, so a scripted cache failure does not use up an outcome meant for
// showing a video.
FakeServices::Outcome FakeServices::nextVideoCache() {
  return takeNext(mScript.videoCaches, mScript.videoCache);
}

FakeServices::Fetch FakeServices::nextFetch() {
  return takeNext(mScript.interstitials, mScript.interstitial);
}

FakeServices::ShareOutcome FakeServices::nextShare() {
  return takeNext(mScript.shares, mScript.share);
}

void FakeServices::play(const std::string& text, std::function<void()> done) {
  // Each play gets a new number so that an old timer cannot hide a newer overlay. If play 1 is
  // still running when play 2 starts, its timer calls hideOverlay(1), finds mOverlayId at 2 and
  // leaves the overlay alone.
  const uint64_t id = ++mOverlayId;
  mOverlayText = text;
  if (auto stage = mStage.lock()) {
    if (!mOverlay) {
      mOverlay = make<display::Sprite>();
      mOverlay->setName("fakeServiceOverlay");
    }
    // The one sprite is reused, so the last label and drawing must go before new ones are added.
    mOverlay->removeChildren();
    mOverlay->graphics().clear();
    const double w = stage->stageWidth();
    const double h = stage->stageHeight();
    // The screen dimmed, and a plain panel with the name of what is simulated.
    mOverlay->graphics().beginFill(0x000000, 0.8);
    mOverlay->graphics().drawRect(0, 0, w, h);
    mOverlay->graphics().endFill();
    mOverlay->graphics().beginFill(kPanelColor);
    // The panel leaves 8% of the width free on each side. On a 640 by 960 stage it starts at
    // (51.2, 384) and measures 537.6 by 172.8, with the label's top at 432.
    mOverlay->graphics().drawRect(w * 0.08, h * 0.4, w * 0.84, h * 0.18);
    mOverlay->graphics().endFill();
    auto label = make<text::TextField>();
    label->setDefaultTextFormat(make<text::TextFormat>("sans", 28.0, 0xFFFFFF));
    label->setMultiline(true);
    label->setWidth(w);
    label->setAutoSize("center");
    label->setText(text);
    label->setY(h * 0.45);
    label->setSelectable(false);
    mOverlay->addChild(label);
    stage->addChild(mOverlay);  // on top of everything else
  }
  // A scripted 0 is raised to 1, so the simulation lasts at least one frame.
  const uint32_t frames = std::max<uint32_t>(mScript.showFrames, 1);
  Services::later(frames, [self = Weak<FakeServices>(this), id, done = std::move(done)] {
    // The overlay is hidden before done() runs, because done() may lead a listener to start
    // another play, whose overlay must stay up.
    if (auto s = self.lock()) s->hideOverlay(id);
    // Runs even if this object is gone or a newer play took the overlay, so each caller must check
    // its own weak reference. An empty std::function would throw here.
    done();
  });
}

void FakeServices::hideOverlay(uint64_t id) {
  if (id != mOverlayId) return;  // a later simulation took the overlay over
  // Only the text and the place on the stage are cleared; the sprite itself is kept for the next
  // play.
  mOverlayText.clear();
  if (mOverlay && mOverlay->parent()) mOverlay->parent()->removeChild(mOverlay);
}

}  // namespace host::ext
