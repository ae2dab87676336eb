// The game's side of the banner and interstitial advertising service: the
// splash starts it and asks for a full-screen interstitial, and so does every
// result popup. Whatever this network fails to deliver is replaced by the
// video network's interstitial at "Level Complete" (VideoAdMgr). The single
// instance lives for the run.
#pragma once

#include "host/core/Object.h"

namespace host::events {
class Event;
}
namespace host::ext {
class BannerAdService;
}

namespace com::quillmoth::bannerad {

class BannerAdMgr : public host::Object {
 public:
  // The single instance, made on first use.
  static BannerAdMgr& get();

  // Sets the ad-unit keys, listens and starts fetching an interstitial; runs once, and
  // does nothing more on a device the service does not support.
  void init();
  // A banner at the top centre; the game's screens do not call these.
  void showBanner();
  void hideBanner();
  // Shows the interstitial when one is ready, else fetches one that shows when it arrives.
  void showInterstitial();

  // internal:
  BannerAdMgr();
  bool isCaching() const { return _isCaching; }
  static void resetForTests();

 private:
  void onBannerReceived(host::events::Event* event);
  void onAdFailed(host::events::Event* event);
  void onInterstitialReceived(host::events::Event* event);
  void onInterstitialPresent(host::events::Event* e);
  host::ext::BannerAdService& service();

  host::Ref<host::ext::BannerAdService> _service;
  bool _isInit = false;
  // An interstitial that arrives is only kept for later; while false it is shown at once.
  bool _isCaching = true;
};

}  // namespace com::quillmoth::bannerad
