// The banner and interstitial advertising service, as the game's glue calls
// it. Arrivals, presentations and failures come back as plain events of the
// types below, dispatched in a later frame than the call, never inside it.
#pragma once

#include <string>
#include <string_view>

#include "host/events/EventDispatcher.h"

namespace host::ext {

class BannerAdService : public events::EventDispatcher {
 public:
  static constexpr std::string_view INTERSTITIAL_RECEIVE = "onInterstitialReceive";
  static constexpr std::string_view INTERSTITIAL_FAILED_RECEIVE = "onInterstitialFailedReceive";
  static constexpr std::string_view INTERSTITIAL_PRESENT = "onInterstitialPresent";
  static constexpr std::string_view BANNER_RECEIVE = "onBannerReceive";
  static constexpr std::string_view BANNER_FAILED_RECEIVE = "onBannerFailedReceive";

  // The standard banner size, the only one the game asks for.
  static constexpr std::string_view BANNER = "banner";
  // Banner positions: 2 is top centre.
  static constexpr int TOP_CENTER = 2;

  static Ref<BannerAdService> getInstance();

  virtual bool supportDevice() const = 0;
  virtual void setKeys(const std::string& bannerKey, const std::string& interstitialKey) = 0;
  // Starts fetching an interstitial; `placement` may be empty.
  virtual void cacheInterstitial(const std::string& placement = {}) = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual void showBanner(std::string_view size, int position) = 0;
  virtual void hideBanner() = 0;
};

}  // namespace host::ext
