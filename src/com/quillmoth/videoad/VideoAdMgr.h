// The game's side of the rewarded-video and interstitial advertising service:
// it starts the service (once, at the splash's start tap), asks for rewarded
// videos (the shop, the premium-currency shortage popup) and interstitials
// (the banner glue's fallback), and pays what a completed video reports. The
// single instance lives for the run.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace host::ext {
class VideoAdService;
class VideoAdEvent;
}  // namespace host::ext

namespace com::quillmoth::videoad {

class VideoAdMgr : public host::Object {
 public:
  static constexpr const char* INTERSTITIAL_LOCATION = "Level Complete";
  static constexpr const char* REWARDED_LOCATION = "Default";

  // The single instance, made on first use.
  static VideoAdMgr& get();

  // Shows an interstitial at the placement; nothing before init.
  void showInterstitial(const std::string& location);
  // Asks for a rewarded video at "Default"; nothing before init. A failure to load
  // one is then shown once ("没有可播放的视频"); a completed one pays its reward.
  void showRewardedVideo();
  // Starts the service and caches an interstitial and a rewarded video; runs once.
  void init();
  // Registers the handlers of the service's 24 events.
  void addDelegateMethods();

  host::Ref<host::ext::VideoAdService> videoad;
  // A video was asked for, so a load failure is shown.
  bool showError = false;

  // internal:
  VideoAdMgr();
  bool isInit() const { return _isInit; }
  static void resetForTests();

 private:
  void onLogged(host::ext::VideoAdEvent* e);
  void onLoggedWithReason(host::ext::VideoAdEvent* e);
  void onFailToLoadInterstitial(host::ext::VideoAdEvent* e);
  void onFailToLoadRewardedVideo(host::ext::VideoAdEvent* e);
  void onCompleteRewardedVideo(host::ext::VideoAdEvent* e);

  bool _isInit = false;
};

}  // namespace com::quillmoth::videoad
