/*
 * Connects the game to the video ad service through one lazily created object. After init has
 * started the service, requested the first ads and registered the handlers, control comes back
 * through those handlers. Most of them only log; a failed rewarded video may raise an alert, and a
 * completed one goes through the net manager before the player is told. The flag showError links a
 * request to the failure that may follow it.
 */
#include "com/quillmoth/videoad/VideoAdMgr.h"

#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/AlertMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/Event.h"
#include "host/core/Error.h"
#include "host/ext/AnalyticsService.h"
#include "host/ext/Services.h"
#include "host/ext/VideoAdService.h"

namespace com::quillmoth::videoad {

using host::Value;
using host::ext::VideoAdEvent;
using utils::Logger;

namespace {

// Stays null until get() is called. After resetForTests the next get() makes a fresh object, on
// which init has to run again.
host::Ref<VideoAdMgr>& instance() {
  static host::Ref<VideoAdMgr> mgr;
  return mgr;
}

}  // namespace

VideoAdMgr& VideoAdMgr::get() {
  if (!instance()) instance() = host::make<VideoAdMgr>();
  return *instance();
}

VideoAdMgr::VideoAdMgr() = default;

void VideoAdMgr::init() {
  if (_isInit) return;
  // Set before the work begins, so a second call neither starts the service again nor registers
  // the handlers twice.
  _isInit = true;
  videoad = host::ext::VideoAdService::getInstance();
  const host::ext::ServiceSettings& settings = host::ext::Services::settings();
  // On a platform that is neither of the two, startWith is not called, but the cache requests and
  // the handler registration still take place.
  if (videoad->isAndroid()) {
    videoad->startWith(settings.videoAndroid.appId, settings.videoAndroid.appSignature);
  } else if (videoad->isIOS()) {
    videoad->startWith(settings.videoIos.appId, settings.videoIos.appSignature);
  }
  videoad->cacheInterstitial(INTERSTITIAL_LOCATION);
  videoad->cacheRewardedVideo(REWARDED_LOCATION);
  addDelegateMethods();
}

void VideoAdMgr::addDelegateMethods() {
  using Handler = void (VideoAdMgr::*)(VideoAdEvent*);
  const Handler logged = &VideoAdMgr::onLogged;
  const Handler withReason = &VideoAdMgr::onLoggedWithReason;
  // Pairs each event name with a member function. The names have to match the service's own
  // spelling, because they are the only link between an event and its handler.
  const std::pair<const char*, Handler> events[] = {
      {"didFailToLoadInterstitial", &VideoAdMgr::onFailToLoadInterstitial},
      {"didClickInterstitial", logged},
      {"didCloseInterstitial", logged},
      {"didDismissInterstitial", logged},
      {"didCacheInterstitial", logged},
      {"didDisplayInterstitial", logged},
      {"didFailToLoadMoreApps", withReason},
      {"didClickMoreApps", logged},
      {"didCloseMoreApps", logged},
      {"didDismissMoreApps", logged},
      {"didCacheMoreApps", logged},
      {"didDisplayMoreApps", logged},
      {"didFailToRecordClick", withReason},
      {"didFailToLoadRewardedVideo", &VideoAdMgr::onFailToLoadRewardedVideo},
      {"didClickRewardedVideo", logged},
      {"didCloseRewardedVideo", logged},
      {"didCompleteRewardedVideo", &VideoAdMgr::onCompleteRewardedVideo},
      {"didCacheRewardedVideo", logged},
      {"didDismissRewardedVideo", logged},
      {"didDisplayRewardedVideo", logged},
      {"didCompleteAppStoreSheetFlow", logged},
      {"willDisplayVideo", logged},
      {"didCacheInPlay", logged},
      {"didFailToLoadInPlay", withReason},
  };
  for (const auto& [name, handler] : events) {
    videoad->addDelegateEvent(name, host::Function(this, handler));
  }
}

void VideoAdMgr::showRewardedVideo() {
  if (!_isInit) return;
  // Raised before the request, so that a failure reported while the call is still running is shown
  // as well.
  showError = true;
  videoad->showRewardedVideo(REWARDED_LOCATION);
}

void VideoAdMgr::showInterstitial(const std::string& location) {
  if (!_isInit) return;
  Logger::log({Value("showInterstitial"), Value(location)});
  videoad->showInterstitial(location);
  host::ext::AnalyticsService::getInstance()->customEvent("videoAdInterstitial",
                                                          {{"videoAdInterstitial", "show"}});
}

void VideoAdMgr::onLogged(VideoAdEvent* e) {
  Logger::log({Value(e->type()), Value(e->location())});
}

void VideoAdMgr::onLoggedWithReason(VideoAdEvent* e) {
  Logger::log({Value(e->type()), Value(e->location()), Value(e->error())});
}

void VideoAdMgr::onFailToLoadInterstitial(VideoAdEvent* e) {
  onLoggedWithReason(e);
  host::ext::AnalyticsService::getInstance()->customEvent(
      "videoAdInterstitialFail", {{"videoAdInterstitialFail", e->error()}});
}

void VideoAdMgr::onFailToLoadRewardedVideo(VideoAdEvent* e) {
  Logger::log({Value(e->type()), Value(e->location()), Value(e->error()), Value(showError)});
  if (!showError) return;  // a failure while caching in the background
  manager::AlertMgr::showText("没有可播放的视频", 0xFF0000, true);
  // One request gives at most one alert: later failures are only logged until showRewardedVideo
  // raises the flag again.
  showError = false;
}

void VideoAdMgr::onCompleteRewardedVideo(VideoAdEvent* e) {
  const int32_t reward = e->reward();
  Logger::log({Value(e->type()), Value(e->location()), Value(reward)});
  const int32_t maximum = host::ext::Services::settings().videoRewardMax;
  bool paid = false;
  // The lambda writes to a local variable by reference and the result is read straight after, so
  // the callback has to run before videoReward returns. If it reports false or does not run, paid
  // stays false and the reward counts as refused.
  manager::NetManager::get().videoReward(reward, maximum,
                                         host::Function([&paid](bool ok) { paid = ok; }));
  if (!paid) {
    // The amount comes from outside the game: only one in the configured range pays.
    Logger::error({Value("rewarded video reward out of range"), Value(reward),
                   Value("1-" + std::to_string(maximum))});
    return;
  }
  // Reached only after a successful payment, so listeners, the alert and the analytics record
  // never report a refused reward.
  game::S_GameInfo::dispatcher()->dispatchEventWith(game::S_GameInfo::INFO_UPDATE);
  manager::AlertMgr::showText("获得" + std::to_string(reward) + "彩玉", 0xFF0000, true);
  host::ext::AnalyticsService::getInstance()->virtualCurrencyReward(reward, "看视频得彩玉");
}

void VideoAdMgr::resetForTests() { instance() = nullptr; }

}  // namespace com::quillmoth::videoad
