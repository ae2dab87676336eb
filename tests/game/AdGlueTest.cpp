// The advertising and sharing glue on the fake services and the virtual clock: the calls each
// manager makes, the events it acts on, and the store, hub and analytics after each.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "com/quillmoth/bannerad/BannerAdMgr.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/share/ShareMgr.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "engine/core/Engine.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/text/TextField.h"
#include "host/core/Trace.h"
#include "host/display/GpuSurface.h"
#include "host/ext/BannerAdService.h"
#include "host/ext/VideoAdService.h"
#include "support/VirtualClock.h"

namespace playertest {
namespace {

using com::quillmoth::bannerad::BannerAdMgr;
using com::quillmoth::game::S_GameInfo;
using com::quillmoth::manager::AlertMgr;
using com::quillmoth::share::ShareMgr;
using com::quillmoth::videoad::VideoAdMgr;
using Fake = host::ext::FakeServices;
using Strings = std::vector<std::string>;

// Adds to the player fixture an engine, an alert layer and a record of hub events. Tests script
// the answers of the fake services, call a manager, step the frames so that the answers arrive,
// and then compare the call log, overlay text, store and events.
class AdGlueTest : public PlayerTest {
 protected:
  // The order matters: the engine needs the surface, its context arrives only with a frame, and
  // start() comes last so that the calls logged during login are wiped.
  void SetUp() override {
    // Floating messages are engine text fields: they need an engine with a context.
    surface = host::make<host::display::GpuSurface>();
    engine =
        host::make<engine::core::Engine>(surface, host::geom::Rectangle(0, 0, 64, 64), "standard");
    frames.step(1);  // the context arrives
    ASSERT_TRUE(engine->contextValid());
    engine->start();
    login();
    start();
  }
  // Releases the layer and resets the game's shared state while the engine still exists, then
  // disposes of the engine and clears the engine's own statics, so that the next test begins with
  // managers that are not started.
  void TearDown() override {
    layer = nullptr;
    com::quillmoth::resetForTests();
    engine->dispose();
    engine = nullptr;
    surface = nullptr;
    engine::core::Engine::resetForTests();
    engine::events::Event::resetForTests();
  }

  // What the run-time parts of a test see: the alert layer and the hub.
  void start() {
    layer = host::make<engine::display::Sprite>();
    AlertMgr::init(layer, 640, 1136);
    for (const char* type : {S_GameInfo::INFO_UPDATE, S_GameInfo::INFO_SHARE_COUNT}) {
      // The listener captures this fixture and may only fire while it is alive. It stores the type
      // alone, so tests can compare both the number and the order of events.
      S_GameInfo::dispatcher()->addEventListener(
          type, host::Function([this](engine::events::Event* e) { hub.push_back(e->type()); }));
    }
    // From here on the log holds only what the test itself causes.
    services->clearCalls();
  }

  // The floating messages shown so far.
  Strings floating() const {
    Strings texts;
    // Messages are listed in child order, so the last entry is the topmost child's text.
    for (int i = 0; i < layer->numChildren(); ++i) {
      collectTexts(layer->getChildAt(i).get(), texts);
    }
    return texts;
  }
  // Walks the tree depth first. The two casts are separate checks, not alternatives, because one
  // object may be both a text field and a container.
  static void collectTexts(engine::display::DisplayObject* o, Strings& out) {
    if (auto* text = dynamic_cast<engine::text::TextField*>(o)) out.push_back(text->text());
    if (auto* c = dynamic_cast<engine::display::DisplayObjectContainer*>(o)) {
      for (int i = 0; i < c->numChildren(); ++i) collectTexts(c->getChildAt(i).get(), out);
    }
  }

  // The calls of one service, without its name.
  Strings callsOf(const std::string& service) const {
    Strings out;
    for (const std::string& call : services->calls()) {
      // The dot belongs to the prefix, so a service whose name merely begins with the same letters
      // does not match. "banner.cacheInterstitial()" comes back as "cacheInterstitial()".
      if (call.starts_with(service + ".")) out.push_back(call.substr(service.size() + 1));
    }
    return out;
  }

  // Sets the stored and the in-memory balance together, since tests expect the two to agree. The
  // hub is cleared last, which drops any event that the change itself raised.
  void setDiamond(int32_t value) {
    LSOManager::put("diamond", value);
    data().userData()->setDiamond(value);
    hub.clear();
  }

  // Moves the services' answers and the animations forward; nothing that takes frames happens
  // until a test calls step().
  testsupport::VirtualClock frames;
  host::Ref<host::display::GpuSurface> surface;
  host::Ref<engine::core::Engine> engine;
  host::Ref<engine::display::Sprite> layer;
  Strings hub;
};

// --- rewarded video and the video network's interstitials ------------------

TEST_F(AdGlueTest, VideoInitStartsOnceAndEverythingBeforeItIsIgnored) {
  VideoAdMgr& ads = VideoAdMgr::get();
  // Calls made before init() return without reaching the service, so the log stays empty.
  ads.showRewardedVideo();
  ads.showInterstitial("Level Complete");
  EXPECT_TRUE(services->calls().empty());

  ads.init();
  // The second call must do nothing: the log below holds each cache request once.
  ads.init();
  // Neither platform test holds here: no credentials are sent.
  EXPECT_EQ(callsOf("video"),
            (Strings{"cacheInterstitial(Level Complete)", "cacheRewardedVideo(Default)"}));
  // One event from each group the manager listens to: interstitials, rewarded videos, the store
  // sheet and in-play ads.
  for (const char* event : {"didFailToLoadInterstitial", "didCompleteRewardedVideo",
                            "didCompleteAppStoreSheetFlow", "didFailToLoadInPlay"}) {
    EXPECT_TRUE(ads.videoad->hasEventListener(event)) << event;
  }
  frames.step(2);
  EXPECT_TRUE(floating().empty());
}

// A reward pays when it lies in 1..max. Both edges are tried: 0 and max + 1 leave the balance
// alone, while max itself is added.
TEST_F(AdGlueTest, ACompletedVideoPaysOnlyARewardWithinTheConfiguredMaximum) {
  struct Case {
    int32_t before, reward;
    // For the last case INT_MAX - 5 plus 10 would overflow, so the balance stops at INT_MAX. The
    // message and the analytics call still name the full reward of 10, not the 5 that fitted.
    int32_t after;  // stored and in memory
    bool paid;
  };
  const int32_t max = host::ext::Services::settings().videoRewardMax;
  const Case cases[] = {
      {25, 10, 35, true},       {25, -5, 25, false},
      {25, 0, 25, false},       {25, max, 25 + max, true},
      {25, max + 1, 25, false}, {INT_MAX - 5, 10, INT_MAX, true},  // no overflow
  };
  VideoAdMgr::get().init();
  // Lets the cache requests made by init() be answered before the first case begins.
  frames.step(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    setDiamond(c.before);
    // Needed in each round, as the analytics check below compares the whole log and not just its
    // end.
    services->clearCalls();
    // Queues the answer for the next video request, so it has to be pushed before the show call.
    services->script().videos.push_back({Fake::Outcome::Succeeds, c.reward});
    VideoAdMgr::get().showRewardedVideo();
    frames.step(1);
    EXPECT_EQ(services->overlayText(), "Rewarded video (simulated)\nDefault");
    // The reward is checked only after the overlay has gone.
    frames.step(services->script().showFrames);
    EXPECT_EQ(services->overlayText(), "");
    EXPECT_EQ(stored("diamond"), c.after);
    EXPECT_EQ(data().userData()->diamond(), c.after);
    if (c.paid) {
      // A paid reward raises the update event twice; one that is refused raises none.
      EXPECT_EQ(hub, (Strings{"infoUpdate", "infoUpdate"}));
      // Must stop the test when the list is empty, because back() on an empty vector is undefined.
      ASSERT_FALSE(floating().empty());
      EXPECT_EQ(floating().back(), "获得" + std::to_string(c.reward) + "彩玉");
      EXPECT_EQ(callsOf("analytics"),
                Strings{"virtualCurrencyReward(" + std::to_string(c.reward) + ", 看视频得彩玉)"});
    } else {
      EXPECT_TRUE(hub.empty());
      EXPECT_TRUE(callsOf("analytics").empty());
    }
    frames.step(40);  // the message floats away
  }
}

// showError marks that the player asked for a video and has not yet been told of a failure. A
// request raises it, and the first failure shown lowers it again.
TEST_F(AdGlueTest, ALoadFailureIsShownOnceAfterARequestAndNeverWhileCaching) {
  Fake::Script& script = services->script();
  script.videoCaches.push_back(Fake::Outcome::Fails);
  VideoAdMgr::get().init();
  frames.step(2);
  EXPECT_TRUE(floating().empty());  // the background cache failed: nothing shown
  EXPECT_FALSE(VideoAdMgr::get().showError);

  // The first request stays unanswered and the second fails, so two requests lead to a single
  // message.
  script.videos.push_back({Fake::Outcome::NeverAnswers, 0});
  script.videos.push_back({Fake::Outcome::Fails, 0});
  VideoAdMgr::get().showRewardedVideo();
  VideoAdMgr::get().showRewardedVideo();
  frames.step(2);
  EXPECT_EQ(floating(), Strings{"没有可播放的视频"});
  EXPECT_FALSE(VideoAdMgr::get().showError);
  // A second failure with no request in between shows nothing more.
  host::ext::Services::videoAd()->dispatchEvent(
      host::make<host::ext::VideoAdEvent>("didFailToLoadRewardedVideo", "Default", "no fill"));
  // The event above was sent directly, without a request, so the list still holds just the one
  // message.
  EXPECT_EQ(floating(), Strings{"没有可播放的视频"});
}

TEST_F(AdGlueTest, VideoInterstitialsReportTheirShowAndTheirFailure) {
  // The first answer fills the cache for init(); the second makes the following fetch fail, which
  // leaves nothing for the second show.
  services->script().interstitials = {{Fake::Outcome::Succeeds, 1}, {Fake::Outcome::Fails, 1}};
  VideoAdMgr::get().init();
  frames.step(2);
  services->clearCalls();
  VideoAdMgr::get().showInterstitial("Level Complete");
  frames.step(2);
  EXPECT_EQ(services->overlayText(), "Interstitial (simulated)\nLevel Complete");
  frames.step(services->script().showFrames);
  VideoAdMgr::get().showInterstitial("Level Complete");  // nothing cached now: it fails
  frames.step(2);
  // "show" is reported per request, not per ad seen: the second one is followed by the failure
  // event.
  EXPECT_EQ(callsOf("analytics"),
            (Strings{"customEvent(videoAdInterstitial, {videoAdInterstitial: show})",
                     "customEvent(videoAdInterstitial, {videoAdInterstitial: show})",
                     "customEvent(videoAdInterstitialFail, {videoAdInterstitialFail: simulated: "
                     "no interstitial})"}));
}

// --- banner network ----------------------------------------------------------

TEST_F(AdGlueTest, AReadyInterstitialShowsAtOnceAndOneFetchedAfterAShowWaitsForARequest) {
  BannerAdMgr& banner = BannerAdMgr::get();
  banner.init();
  // Keys and the first fetch must not be repeated, so the log below has each call once.
  banner.init();
  EXPECT_EQ(callsOf("banner"),
            (Strings{"supportDevice() = true", "setKeys((none), (none))", "cacheInterstitial()"}));
  frames.step(1);  // it arrives, and is kept
  EXPECT_EQ(services->overlayText(), "");
  services->clearCalls();
  // An ad is already there, so the overlay is up at once, without a frame in between.
  banner.showInterstitial();
  EXPECT_EQ(callsOf("banner"), (Strings{"isInterstitialReady() = true", "showInterstitial()"}));
  EXPECT_EQ(services->overlayText(), "Interstitial (simulated)");
  frames.step(2);  // presented: the next one is fetched and waits
  // Still true while the next ad is held back: no request is waiting for it, so its arrival must
  // not open it.
  EXPECT_TRUE(banner.isCaching());
  frames.step(services->script().showFrames);
  // Exactly one new fetch follows the show.
  EXPECT_EQ(callsOf("banner"),
            (Strings{"isInterstitialReady() = true", "showInterstitial()", "cacheInterstitial()"}));
  EXPECT_EQ(services->overlayText(), "");
  // Uses the ad fetched during the first show, again without a frame step.
  banner.showInterstitial();
  EXPECT_EQ(services->overlayText(), "Interstitial (simulated)");
  // "start" is logged for each of the two requests; fetching in advance logs nothing.
  EXPECT_EQ(callsOf("analytics"),
            (Strings{"customEvent(bannerAdInterstitial, {bannerAdInterstitial: start})",
                     "customEvent(bannerAdInterstitial, {bannerAdInterstitial: start})"}));
}

// A request that finds no ad ready is remembered, and the running fetch then shows its ad on
// arrival. With five frames set, the overlay is still empty after four and appears on the fifth.
TEST_F(AdGlueTest, WithNoneReadyTheNextToArriveIsShown) {
  services->script().interstitial.frames = 5;
  BannerAdMgr::get().init();
  BannerAdMgr::get().showInterstitial();
  frames.step(4);
  EXPECT_EQ(services->overlayText(), "");
  frames.step(1);
  EXPECT_EQ(services->overlayText(), "Interstitial (simulated)");
}

TEST_F(AdGlueTest, EveryBannerFailureFallsBackToTheVideoNetworkOnceThatIsStarted) {
  // A single failing answer, used up by the fetch that init() starts.
  services->script().interstitials = {{Fake::Outcome::Fails, 1}};
  BannerAdMgr::get().init();
  frames.step(1);  // the prefetch fails before the video glue starts: no ad at all
  const std::string failed =
      "customEvent(bannerAdInterstitialFail, {bannerAdInterstitialFail: bannerAd dead moveTo "
      "videoad})";
  EXPECT_EQ(callsOf("analytics"), Strings{failed});
  // The fallback went to a video manager that was not started and ignored it, yet the failure was
  // still reported.
  EXPECT_TRUE(callsOf("video").empty());

  VideoAdMgr::get().init();  // caches an interstitial at "Level Complete"
  frames.step(1);
  services->clearCalls();
  // No banner ad is ready, so the request below starts a fetch of its own, which takes this
  // failure.
  services->script().interstitials = {{Fake::Outcome::Fails, 1}};
  BannerAdMgr::get().showInterstitial();
  frames.step(1);
  EXPECT_EQ(callsOf("video"), Strings{"showInterstitial(Level Complete)"});
  EXPECT_EQ(services->overlayText(), "Interstitial (simulated)\nLevel Complete");
  // The order shows the path: the banner request, its failure, then the handover to the video
  // network.
  EXPECT_EQ(callsOf("analytics"),
            (Strings{"customEvent(bannerAdInterstitial, {bannerAdInterstitial: start})", failed,
                     "customEvent(videoAdInterstitial, {videoAdInterstitial: show})"}));
}

TEST_F(AdGlueTest, OnAnUnsupportedDeviceOnlyTheRequestsReachTheService) {
  services->script().deviceSupported = false;
  BannerAdMgr::get().init();
  // init() stops after the device check: no keys are set and nothing is fetched.
  EXPECT_EQ(callsOf("banner"), Strings{"supportDevice() = false"});
  BannerAdMgr::get().showInterstitial();
  // A request is not held back by the device check; it asks for a ready ad and then fetches one.
  EXPECT_EQ(callsOf("banner"), (Strings{"supportDevice() = false", "isInterstitialReady() = false",
                                        "cacheInterstitial()"}));
  EXPECT_EQ(callsOf("analytics"),
            Strings{"customEvent(bannerAdInterstitial, {bannerAdInterstitial: start})"});
  frames.step(2);  // nobody listens to what arrives
  EXPECT_EQ(services->overlayText(), "");
}

// --- sharing -----------------------------------------------------------------

TEST_F(AdGlueTest, TheShareServiceIsOpenedAndConfiguredOnceWithTheFixedMessage) {
  ShareMgr& share = ShareMgr::get();
  // The second get() returns the existing manager, so opening and configuring are logged once.
  ShareMgr::get();
  EXPECT_EQ(callsOf("share"), (Strings{"open((none), true)",
                                       "setPlatformConfig(1, {app_key, app_secret, redirect_uri})",
                                       "setPlatformConfig(23, {app_id, app_secret})",
                                       "setPlatformConfig(6, {app_id, app_key})"}));
  auto content = share.content();
  EXPECT_EQ(content->get("title").toString(), "我在玩marrowick");
  // Description and text must stay the same string.
  EXPECT_EQ(content->get("description").toString(), content->get("text").toString());
  EXPECT_EQ(content->get("type").toInt32(), 2);
  share.shareMenuShow();
  // The menu is opened at a fixed position.
  EXPECT_EQ(callsOf("share").back(), "showShareMenu(320, 460)");
  EXPECT_EQ(services->overlayText(), "Share menu (simulated)");
}

// Each paid share adds 50, and three are paid per counted day. The steps build on one another:
// balance, count and clock carry over from row to row, so a row cannot be moved or removed without
// changing those after it.
TEST_F(AdGlueTest, ThreeSharesADayPayAndOnlyALaterDayStartsANewCount) {
  struct Step {
    const char* what;
    // Added to the wall clock, not set. A negative value turns it back, and that must not open a
    // new day: the count goes from 2 left to 1, not back up to 3.
    double moveSeconds;  // the wall clock moves first
    Fake::ShareOutcome outcome;
    int32_t diamond;  // after
    int32_t left;     // shares that still pay today, after
    bool events;
  };
  using S = Fake::ShareOutcome;
  const Step steps[] = {
      {"first of the day", 0, S::Completes, 50, 2, true},
      {"a cancel", 60, S::Cancels, 50, 2, false},
      {"an error", 60, S::Errs, 50, 2, false},
      {"second", 60, S::Completes, 100, 1, true},
      {"third", 60, S::Completes, 150, 0, true},
      {"fourth pays nothing", 60, S::Completes, 150, 0, false},
      {"after midnight", 15 * 3600, S::Completes, 200, 2, true},
      {"clock set back a day: the count goes on", -kDay, S::Completes, 250, 1, true},
      {"still the same count", 0, S::Completes, 300, 0, true},
      {"and stops at three", 0, S::Completes, 300, 0, false},
      {"a week later", 8 * kDay, S::Completes, 350, 2, true},
  };
  EXPECT_EQ(ShareMgr::sharesLeftToday(), 3);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The clock has to move before the share, as the day is judged when the share is paid.
    clock->wallSeconds += s.moveSeconds;
    // Clears the events of the row before, so that each row is compared with its own alone.
    hub.clear();
    services->script().shares.push_back(s.outcome);
    ShareMgr::get().shareMenuShow();
    frames.step(services->script().showFrames);
    EXPECT_EQ(stored("diamond"), s.diamond);
    EXPECT_EQ(data().userData()->diamond(), s.diamond);
    EXPECT_EQ(ShareMgr::sharesLeftToday(), s.left);
    // The share count event comes between two balance updates. A cancel, an error or a share past
    // the third raises nothing.
    const Strings paid = {"infoUpdate", "infoShareCount", "infoUpdate"};
    EXPECT_EQ(hub, s.events ? paid : Strings{});
  }
  // The count and its day survive the run.
  relogin();
  // The last step left 2; a count that was lost on logging in again would read 3.
  EXPECT_EQ(ShareMgr::sharesLeftToday(), 2);
}

}  // namespace
}  // namespace playertest
