/*
 * Drives the default ad, share and analytics services through their shared instances and checks
 * what a caller can observe: log lines, failure events and a log file in the data folder. The
 * fixture points the data folder at a temporary one and installs settings in which the analytics
 * id is the only value filled in. The ad and share tests make their calls, check that nothing has
 * been delivered yet, step the virtual clock and then compare the events. The analytics test needs
 * no clock step, because its lines are in the file once the calls return.
 */
#include "host/ext/DefaultServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/core/Trace.h"
#include "host/ext/Services.h"
#include "host/net/SharedObject.h"
#include "support/TempFolder.h"
#include "support/VirtualClock.h"

namespace host::ext {
namespace {

constexpr const char* kAnalyticsId = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

class DefaultServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    net::SharedObject::setDataFolder(data.path());
    ServiceSettings settings;
    settings.analyticsAppId = kAnalyticsId;
    settings.check();
    Services::install(settings, nullptr);
  }
  // The installed services and the data folder are set through static calls, so both outlive a
  // single test unless they are reset here. TearDown() runs before the members are destroyed, so
  // the temporary folder still exists during the reset.
  void TearDown() override {
    Services::resetForTests();
    net::SharedObject::resetForTests();
  }

  // Compares whole lines, so an expected text must be the complete log line including its
  // "services: " prefix; a part of a line does not match.
  bool traced(const std::string& line) const {
    for (const std::string& l : trace.lines()) {
      if (l == line) return true;
    }
    return false;
  }

  testsupport::TempFolder data;
  testsupport::VirtualClock clock;
  TraceCapture trace;
};

TEST_F(DefaultServicesTest, EveryAdFetchOrShowIsLoggedAndFailsInALaterFrame) {
  auto video = VideoAdService::getInstance();
  std::vector<std::string> events;
  for (const char* type : {"didFailToLoadInterstitial", "didFailToLoadRewardedVideo"}) {
    // The listener captures `events` by reference, so the clock has to be stepped while this test
    // body is still running.
    video->addDelegateEvent(type, Function([&](VideoAdEvent* e) {
                              events.push_back(e->type() + " " + e->location() + " " + e->error());
                            }));
  }
  EXPECT_FALSE(video->isAndroid() || video->isIOS());
  video->cacheInterstitial("Level Complete");
  video->cacheRewardedVideo("Default");
  video->showRewardedVideo("Default");
  // A failed show reports the same "didFailToLoad" type as a failed cache, so two event types
  // yield four events, in the order of the calls.
  video->showInterstitial("Level Complete");
  EXPECT_TRUE(events.empty());  // never inside the call
  clock.step();
  EXPECT_EQ(events,
            (std::vector<std::string>{"didFailToLoadInterstitial Level Complete not available",
                                      "didFailToLoadRewardedVideo Default not available",
                                      "didFailToLoadRewardedVideo Default not available",
                                      "didFailToLoadInterstitial Level Complete not available"}));
  EXPECT_TRUE(traced("services: video ad not available: showRewardedVideo(Default)"));

  auto banner = BannerAdService::getInstance();
  std::vector<std::string> bannerEvents;
  for (auto type :
       {BannerAdService::INTERSTITIAL_FAILED_RECEIVE, BannerAdService::BANNER_FAILED_RECEIVE}) {
    banner->addEventListener(
        type, Function([&](events::Event* e) { bannerEvents.push_back(e->type()); }));
  }
  EXPECT_FALSE(banner->supportDevice());
  EXPECT_FALSE(banner->isInterstitialReady());
  banner->cacheInterstitial();
  banner->showBanner(BannerAdService::BANNER, BannerAdService::TOP_CENTER);
  EXPECT_TRUE(bannerEvents.empty());
  clock.step();
  EXPECT_EQ(bannerEvents,
            (std::vector<std::string>{"onInterstitialFailedReceive", "onBannerFailedReceive"}));
}

TEST_F(DefaultServicesTest, AShareErrsAndNoSecretReachesTheLog) {
  auto share = ShareService::getInstance();
  std::vector<std::string> answers;
  // Each of the three callbacks pushes a different word, so an answer through the wrong one
  // changes the compared vector.
  share->setPlatformActionListener(
      Function([&](int32_t, std::string, Value) { answers.push_back("complete"); }),
      Function([&](int32_t p, std::string a, PlainObject* err) {
        answers.push_back("error " + std::to_string(p) + " " + a + " " +
                          err->get("message").toString());
      }),
      Function([&](int32_t, std::string) { answers.push_back("cancel"); }));
  share->open(kSecret, true);
  auto config = make<PlainObject>();
  config->set("app_secret", kSecret);
  share->setPlatformConfig(1, config);
  BannerAdService::getInstance()->setKeys(kSecret, kSecret);
  VideoAdService::getInstance()->startWith(kSecret, kSecret);
  // This is the one call that answers through the listener; open() and setPlatformConfig() only
  // leave log lines, hence a single entry in `answers`.
  share->showShareMenu(Value::null(), make<PlainObject>(), 320, 460, ShareService::ARROW_ANY);
  EXPECT_TRUE(answers.empty());
  clock.step();
  // The text joins platform number, action and message with single spaces, so the error came with
  // platform 0.
  EXPECT_EQ(answers, std::vector<std::string>{"error 0 share not available"});

  // A config object is logged by its key names alone, while a plain string argument such as the
  // one to open() is replaced by its length.
  EXPECT_TRUE(traced("services: share not available: setPlatformConfig(1, {app_secret})"));
  EXPECT_TRUE(traced("services: share not available: open((32 characters, hidden), true)"));
  // Scanning every captured line also covers setKeys() and startWith(), whose log lines are not
  // compared one by one.
  for (const std::string& line : trace.lines()) {
    EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
  }
}

TEST_F(DefaultServicesTest, AnalyticsIsAJsonLineLogInTheDataFolder) {
  auto analytics = AnalyticsService::getInstance();
  EXPECT_EQ(analytics->deviceId(), "");
  analytics->start(kAnalyticsId, "ios appstore");
  analytics->missionFailed("missionId:3", "有点难");
  analytics->customEvent("bannerAdInterstitial", {{"bannerAdInterstitial", "start"}});
  analytics->virtualCurrencyReward(10, "看视频得彩玉");
  // The file is read while the service is still installed, so each line must be written out by the
  // time its call returns and not at shutdown.
  std::ifstream in(data / "analytics.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One line per call, in call order: the application id is masked to its length, a map becomes a
  // nested object and the number 10 stays unquoted.
  EXPECT_EQ(
      lines,
      (std::vector<std::string>{
          R"j({"call":"start","args":["(32 characters, hidden)","ios appstore"]})j",
          R"j({"call":"missionFailed","args":["missionId:3","有点难"]})j",
          R"j({"call":"customEvent","args":["bannerAdInterstitial",{"bannerAdInterstitial":"start"}]})j",
          R"j({"call":"virtualCurrencyReward","args":[10,"看视频得彩玉"]})j"}));

  // Without a well-formed application id the service is unavailable: nothing is written.
  ServiceSettings bad;
  bad.analyticsAppId = "not an id";
  bad.fromFile = true;
  bad.check();
  Services::install(bad, nullptr);
  // The instance is fetched again because the pointer in `analytics` was obtained under the
  // settings just replaced.
  AnalyticsService::getInstance()->onPause();
  EXPECT_TRUE(traced("services: analytics.appId does not have its form"));
  EXPECT_TRUE(traced("services: analytics not available"));
  std::ifstream again(data / "analytics.log");
  size_t count = 0;
  for (std::string line; std::getline(again, line);) ++count;
  // Still the four lines from before: onPause() added none, and installing services again did not
  // empty the file.
  EXPECT_EQ(count, 4u);
}

}  // namespace
}  // namespace host::ext
