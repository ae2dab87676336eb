/*
 * Drives interstitials through the ad service's events. init() registers the handlers and fetches
 * the first ad, showInterstitial() shows a ready ad or requests one, and the present event fetches
 * the next. _isCaching links these steps: it decides whether an ad that arrives is kept or shown
 * at once. Failures are logged, counted and passed on to the video network.
 */
#include "com/quillmoth/bannerad/BannerAdMgr.h"

#include "com/quillmoth/utils/Logger.h"
#include "com/quillmoth/videoad/VideoAdMgr.h"
#include "host/events/Event.h"
#include "host/ext/AnalyticsService.h"
#include "host/ext/BannerAdService.h"
#include "host/ext/Services.h"

namespace com::quillmoth::bannerad {

using host::Value;
using host::ext::BannerAdService;
using utils::Logger;

namespace {

host::Ref<BannerAdMgr>& instance() {
  static host::Ref<BannerAdMgr> mgr;
  return mgr;
}

}  // namespace

BannerAdMgr& BannerAdMgr::get() {
  if (!instance()) instance() = host::make<BannerAdMgr>();
  return *instance();
}

BannerAdMgr::BannerAdMgr() = default;

// Looked up on first use and then kept, so showBanner() and hideBanner() reach the service even
// when init() has not run.
BannerAdService& BannerAdMgr::service() {
  if (!_service) _service = BannerAdService::getInstance();
  return *_service;
}

void BannerAdMgr::init() {
  if (_isInit) return;
  // Set before the device check, so an unsupported device is asked only once.
  _isInit = true;
  BannerAdService& ads = service();
  if (!ads.supportDevice()) return;
  const host::ext::ServiceSettings& settings = host::ext::Services::settings();
  ads.setKeys(settings.bannerUnit, settings.interstitialUnit);
  ads.addEventListener(BannerAdService::INTERSTITIAL_RECEIVE,
                       host::Function(this, &BannerAdMgr::onInterstitialReceived));
  ads.addEventListener(BannerAdService::INTERSTITIAL_FAILED_RECEIVE,
                       host::Function(this, &BannerAdMgr::onAdFailed));
  ads.addEventListener(BannerAdService::INTERSTITIAL_PRESENT,
                       host::Function(this, &BannerAdMgr::onInterstitialPresent));
  ads.addEventListener(BannerAdService::BANNER_RECEIVE,
                       host::Function(this, &BannerAdMgr::onBannerReceived));
  ads.addEventListener(BannerAdService::BANNER_FAILED_RECEIVE,
                       host::Function(this, &BannerAdMgr::onAdFailed));
  // Comes last, when the keys are set and the handlers can catch the result. _isCaching is still
  // true unless showInterstitial() ran earlier, so this first ad is kept for later.
  ads.cacheInterstitial();
}

void BannerAdMgr::showBanner() {
  service().showBanner(BannerAdService::BANNER, BannerAdService::TOP_CENTER);
}

void BannerAdMgr::hideBanner() { service().hideBanner(); }

void BannerAdMgr::showInterstitial() {
  // Cleared before the fetch below, so that onInterstitialReceived() shows the ad on arrival
  // instead of keeping it.
  _isCaching = false;
  host::ext::AnalyticsService::getInstance()->customEvent("bannerAdInterstitial",
                                                          {{"bannerAdInterstitial", "start"}});
  Logger::log({Value("bannerAd showInterstitial")});
  BannerAdService& ads = service();
  if (ads.isInterstitialReady()) {
    ads.showInterstitial();
  } else {
    ads.cacheInterstitial();
  }
}

void BannerAdMgr::onBannerReceived(host::events::Event* event) {
  Logger::log({Value(event->type())});
}

// Handles both the banner and the interstitial failure event, so either one leads to the video
// interstitial.
void BannerAdMgr::onAdFailed(host::events::Event* event) {
  host::ext::AnalyticsService::getInstance()->customEvent(
      "bannerAdInterstitialFail", {{"bannerAdInterstitialFail", "bannerAd dead moveTo videoad"}});
  Logger::log({Value(event->type())});
  videoad::VideoAdMgr::get().showInterstitial(videoad::VideoAdMgr::INTERSTITIAL_LOCATION);
}

void BannerAdMgr::onInterstitialReceived(host::events::Event* event) {
  Logger::log({Value(event->type())});
  if (event->type() == BannerAdService::INTERSTITIAL_RECEIVE && !_isCaching) {
    service().showInterstitial();
  }
}

void BannerAdMgr::onInterstitialPresent(host::events::Event*) {
  // Must precede the fetch: with the flag still false, the replacement would be shown on arrival,
  // straight after the ad now on screen.
  _isCaching = true;
  service().cacheInterstitial();
}

void BannerAdMgr::resetForTests() { instance() = nullptr; }

}  // namespace com::quillmoth::bannerad
